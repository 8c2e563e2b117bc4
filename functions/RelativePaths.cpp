/*
 * Builds the path lines a playlist writes for its songs, either relative to the playlist's folder
 * or absolute. WayToSource splits both folders after their drive or root into folder names and
 * counts the common leading names. It then forms one ".." per remaining destination name, followed
 * by the remaining source names. RelativePathLines puts that prefix before each song's name, or
 * falls back to the songs as given. AbsolutePathLines keeps the songs of an absolute source and
 * otherwise puts ResolvedFolder's real path before each name. Windows style compares drives and
 * folder names ignoring case.
 */
#include "functions/RelativePaths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

char Separator(TPathStyle Style) {
  return Style == TPathStyle::psWindows ? '\\' : '/';
}

std::string WithTrailingSeparator(std::string Folder, char Sep) {
  if (Folder.empty() || Folder.back() != Sep)
    Folder += Sep;
  return Folder;
}

// "C:" for a drive-letter path, "\\server\share" for a network path, "" otherwise.
std::string WindowsDrive(const std::string& Path) {
  // A ':' as the second character marks a drive letter: "D:\Music\" gives "D:".
  if (Path.size() >= 2 && Path[1] == ':')
    return Path.substr(0, 2);
  // "\\srv\music\pop\" gives "\\srv\music"; without a separator after the server or the share, the
  // whole text stands as the drive.
  if (Path.rfind("\\\\", 0) == 0) {
    const auto ServerEnd = Path.find('\\', 2);
    if (ServerEnd == std::string::npos)
      return Path;
    const auto ShareEnd = Path.find('\\', ServerEnd + 1);
    return ShareEnd == std::string::npos ? Path : Path.substr(0, ShareEnd);
  }
  return {};
}

bool SameIgnoringCase(const std::string& A, const std::string& B) {
  // The comparison goes byte by byte through std::tolower; the cast to unsigned char keeps
  // negative char values out of tolower.
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

// Folder names of a remainder that ends with the separator. On Linux "a//b" is "a/b", so empty
// names are dropped there; the Windows steps keep every name as written.
std::vector<std::string> FolderNames(const std::string& Remainder, char Sep, bool DropEmpty) {
  std::vector<std::string> Names;
  std::string::size_type Start = 0;
  // Only text before a separator counts, so the trailing separator the caller adds closes the last
  // name: "a/b/" gives "a" and "b".
  for (auto End = Remainder.find(Sep); End != std::string::npos;
       Start = End + 1, End = Remainder.find(Sep, Start)) {
    std::string Name = Remainder.substr(Start, End - Start);
    if (!(DropEmpty && Name.empty()))
      Names.push_back(std::move(Name));
  }
  return Names;
}

} // namespace

TPathStyle NativePathStyle() {
#ifdef _WIN32
  return TPathStyle::psWindows;
#else
  return TPathStyle::psLinux;
#endif
}

std::string FileNamePart(const std::string& Path, TPathStyle Style) {
  // Windows style also cuts at ":", so "C:song.mp3" gives "song.mp3"; a path with no separator is
  // its own file name.
  const auto Cut = Style == TPathStyle::psWindows ? Path.find_last_of("\\:") : Path.rfind('/');
  return Cut == std::string::npos ? Path : Path.substr(Cut + 1);
}

namespace {

// The way from DestinationFolder to SourceFolder with a closing separator; nothing when the two
// share no drive (or root).
std::optional<std::string> WayToSource(const std::string& SourceFolder,
                                       const std::string& DestinationFolder, TPathStyle Style) {
  const char Sep = Separator(Style);
  const bool Windows = Style == TPathStyle::psWindows;
  std::string S = WithTrailingSeparator(SourceFolder, Sep);
  std::string D = WithTrailingSeparator(DestinationFolder, Sep);

  // S and D end in a separator, so S[0] always exists; on Linux only a leading "/" counts as the
  // root.
  const std::string DriveS = Windows ? WindowsDrive(S) : (S[0] == '/' ? "/" : "");
  const std::string DriveD = Windows ? WindowsDrive(D) : (D[0] == '/' ? "/" : "");
  const bool SameDrive = Windows ? SameIgnoringCase(DriveS, DriveD) : DriveS == DriveD;
  // A relative folder or two different drives give no way, and the caller then keeps the songs'
  // own paths.
  if (DriveD.empty() || DriveS.empty() || !SameDrive)
    return std::nullopt;

  // Past the drive: the letter, the colon and the first "\" (or the root "/").
  const std::size_t Skip = Windows ? 3 : 1;
  const auto NamesS = FolderNames(S.size() > Skip ? S.substr(Skip) : "", Sep, !Windows);
  const auto NamesD = FolderNames(D.size() > Skip ? D.substr(Skip) : "", Sep, !Windows);

  std::size_t Common = 0;
  // For example, on Linux the source /m/pop/a/ and the destination /m/lists/ give the names
  // m,pop,a and m,lists; Common is 1, so the prefix is "../pop/a/".
  while (Common < NamesS.size() && Common < NamesD.size() &&
         (Windows ? SameIgnoringCase(NamesS[Common], NamesD[Common])
                  : NamesS[Common] == NamesD[Common]))
    ++Common;

  std::string Prefix;
  for (std::size_t i = Common; i < NamesD.size(); ++i)
    Prefix += std::string("..") + Sep;
  for (std::size_t i = Common; i < NamesS.size(); ++i)
    Prefix += NamesS[i] + Sep;
  return Prefix;
}

std::vector<std::string> Prefixed(const std::string& Prefix,
                                  const std::vector<std::string>& Names) {
  std::vector<std::string> Lines;
  Lines.reserve(Names.size());
  for (const std::string& Name : Names)
    Lines.push_back(Prefix + Name);
  return Lines;
}

std::vector<std::string> FileNameParts(const std::vector<std::string>& Songs, TPathStyle Style) {
  std::vector<std::string> Names;
  Names.reserve(Songs.size());
  for (const std::string& Song : Songs)
    Names.push_back(FileNamePart(Song, Style));
  return Names;
}

} // namespace

std::vector<std::string> RelativePathLines(const std::string& SourceFolder,
                                           const std::string& DestinationFolder,
                                           const std::vector<std::string>& Songs,
                                           TPathStyle Style) {
  return RelativePathLines(SourceFolder, DestinationFolder, Songs, FileNameParts(Songs, Style),
                           Style);
}

std::vector<std::string> RelativePathLines(const std::string& SourceFolder,
                                           const std::string& DestinationFolder,
                                           const std::vector<std::string>& Songs,
                                           const std::vector<std::string>& Names,
                                           TPathStyle Style) {
  const std::optional<std::string> Way = WayToSource(SourceFolder, DestinationFolder, Style);
  return Way ? Prefixed(*Way, Names) : Songs;
}

bool IsAbsoluteFolder(const std::string& Folder) {
  return !Folder.empty() && std::filesystem::path(Folder).is_absolute();
}

std::string ResolvedFolder(const std::string& Folder) {
  namespace fs = std::filesystem;
  std::error_code Error;
  // An error from current_path or absolute returns the folder text unchanged.
  fs::path Path = Folder.empty() ? fs::current_path(Error) : fs::absolute(fs::path(Folder), Error);
  if (Error)
    return Folder;
  // canonical fails for a folder that does not exist; the absolute path, unresolved, is kept then.
  if (const fs::path Real = fs::canonical(Path, Error); !Error)
    Path = Real;
  std::string Text = Path.string();
  const char Sep = static_cast<char>(fs::path::preferred_separator);
  // Trailing separators are dropped, but a root such as "/" keeps its own, because the loop stops
  // once the text equals root_path().
  while (Text.size() > 1 && Text.back() == Sep && Path.root_path().string() != Text)
    Text.pop_back();
  return Text;
}

std::vector<std::string> AbsolutePathLines(const std::string& SourceFolder,
                                           const std::vector<std::string>& Songs,
                                           TPathStyle Style) {
  return AbsolutePathLines(SourceFolder, Songs, FileNameParts(Songs, Style), Style);
}

std::vector<std::string> AbsolutePathLines(const std::string& SourceFolder,
                                           const std::vector<std::string>& Songs,
                                           const std::vector<std::string>& Names,
                                           TPathStyle Style) {
  // An absolute folder text means the songs were joined onto it, so their paths are already
  // absolute.
  if (IsAbsoluteFolder(SourceFolder))
    return Songs;
  return Prefixed(WithTrailingSeparator(ResolvedFolder(SourceFolder), Separator(Style)), Names);
}
