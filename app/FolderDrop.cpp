#include "app/FolderDrop.h"

#include <QMimeData>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

bool HasMp3Name(const std::string& Path) {
  const std::string Name = Path.substr(Path.find_last_of('/') + 1);
  if (Name.size() < 4)
    return false;
  std::string Extension = Name.substr(Name.size() - 4);
  std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Extension == ".mp3";
}

// The path without trailing separators; the root stays "/".
std::string WithoutTrailingSeparators(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  return Path;
}

std::string FolderOf(const std::string& File) {
  const auto Slash = File.find_last_of('/');
  return Slash == 0 ? std::string("/") : File.substr(0, Slash);
}

// The folder one dragged item names, if it names one.
std::optional<std::string> ItemFolder(const QUrl& Url) {
  const std::optional<std::string> Path = LocalPathBytes(Url);
  if (!Path)
    return std::nullopt;
  // The folder box holds text: bytes that do not survive the trip would name another folder.
  if (QString::fromStdString(*Path).toStdString() != *Path)
    return std::nullopt;
  std::error_code Error;
  const auto Status = std::filesystem::status(std::filesystem::path(*Path), Error);
  if (Error)
    return std::nullopt;
  if (std::filesystem::is_directory(Status))
    return WithoutTrailingSeparators(*Path);
  if (std::filesystem::is_regular_file(Status) && HasMp3Name(*Path))
    return FolderOf(*Path);
  return std::nullopt;
}

} // namespace

std::optional<std::string> LocalPathBytes(const QUrl& Url) {
  if (!Url.isValid() || !Url.isLocalFile() || Url.hasQuery() || Url.hasFragment())
    return std::nullopt;
  const QString Host = Url.host();
  if (!Host.isEmpty() && Host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  // Decoding to QString first would turn bytes that are not UTF-8 into replacement characters.
  const QByteArray Bytes = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1());
  if (Bytes.isEmpty() || Bytes.front() != '/' || Bytes.contains('\0'))
    return std::nullopt;
  return Bytes.toStdString();
}

std::optional<std::string> DroppedFolder(const QMimeData* Data) {
  if (Data == nullptr || !Data->hasUrls())
    return std::nullopt;
  std::optional<std::string> Folder;
  for (const QUrl& Url : Data->urls()) {
    const std::optional<std::string> Item = ItemFolder(Url);
    if (!Item || (Folder && *Folder != *Item))
      return std::nullopt;
    Folder = Item;
  }
  return Folder;
}
