#include "mp3/TempFiles.h"

#include "mp3/ID3v2Tag.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

namespace {

// Creations that lose the race for a name to another writer before the search gives up.
constexpr int MaxRaces = 1000;
// Hidden names tried beside one song.
constexpr uint64_t MaxSiblings = 100000;

std::u16string Hex(uint64_t Value, int MinDigits) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%0*llX", MinDigits, static_cast<unsigned long long>(Value));
  return std::u16string(Text, Text + std::char_traits<char>::length(Text));
}

std::u16string Decimal(uint64_t Value) {
  const std::string Text = std::to_string(Value);
  return std::u16string(Text.begin(), Text.end());
}

// Keeps a long song name from pushing the temporary name past the system's limit.
std::u16string ShortBaseName(const std::u16string& Name) {
  constexpr std::size_t MaxUnits = 64;
  if (Name.size() <= MaxUnits)
    return Name;
  std::size_t Cut = MaxUnits;
  if (Name[Cut - 1] >= 0xD800 && Name[Cut - 1] <= 0xDBFF)
    --Cut; // never split a surrogate pair
  return Name.substr(0, Cut);
}

std::u16string TempFolderOrThrow() {
  std::u16string Folder = platform::TempFolder();
  if (Folder.empty())
    throw EFCreateError("The system has no temporary folder");
  return Folder;
}

// Runs Create on the first free name of the temporary folder; when another writer takes that
// name first, on the next one. Any other failure ends it.
template <class TCreate> void OnFreeTempName(std::u16string& Name, TCreate&& Create) {
  TempFolderOrThrow();
  for (int Race = 0; Race < MaxRaces; ++Race) {
    const std::u16string Free = GetTempTagFileName();
    if (Free.empty())
      throw EFCreateError("The names of the temporary folder cannot be checked");
    try {
      Create(Free);
      Name = Free; // only a name we made is ever ours to delete
      return;
    } catch (const EFNameTaken&) {
    }
  }
  throw EFCreateError("No free name in the temporary folder");
}

// The same beside a song, with hidden names of its own.
// Check: ask for each name's state first (a creation that would fail on a taken name anyway, as
// a link does, saves the question).
template <class TCreate>
void OnFreeSiblingName(const std::u16string& SongFile, std::u16string& Name, bool Check,
                       TCreate&& Create) {
  const std::u16string Folder = platform::FolderOf(SongFile);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about u"." + std::u16string.
  std::u16string Base(u".");
  Base.append(ShortBaseName(SongFile.substr(Folder.size()))).append(u".tamboril-tmp-");
  for (uint64_t Counter = 0; Counter < MaxSiblings; ++Counter) {
    const std::u16string Free = Folder + Base + Decimal(Counter);
    const TNameState State = Check ? NameState(Free) : TNameState::nsFree;
    if (State == TNameState::nsTaken)
      continue;
    if (State == TNameState::nsUnknown)
      throw EFCreateError("The names beside the song cannot be checked");
    try {
      Create(Free);
      Name = Free;
      return;
    } catch (const EFNameTaken&) {
    }
  }
  throw EFCreateError("No free temporary name beside the song");
}

} // namespace

TNameState NameState(const std::u16string& Name) {
  std::error_code Error;
  try {
    const auto Status = std::filesystem::symlink_status(platform::PathFromWide(Name), Error);
    if (Status.type() == std::filesystem::file_type::not_found)
      return TNameState::nsFree;
    if (Error)
      return TNameState::nsUnknown;
    return TNameState::nsTaken;
  } catch (const std::exception&) {
    return TNameState::nsUnknown; // a name the system cannot even spell
  }
}

bool NameTaken(const std::u16string& Name) {
  return NameState(Name) != TNameState::nsFree;
}

// Empty when a name's state cannot be known: counting on past such a name would never end (every
// name of a folder we may not search looks the same), and nothing must be created over it.
std::u16string GetTempTagFileName() {
  const std::u16string Folder = platform::TempFolder();
  for (uint64_t Counter = 0;; ++Counter) {
    std::u16string Name = Folder;
    Name.append(u"TagTemp.t").append(Hex(Counter, 2));
    switch (NameState(Name)) {
    case TNameState::nsFree:
      return Name;
    case TNameState::nsTaken:
      break;
    case TNameState::nsUnknown:
      return {};
    }
  }
}

std::unique_ptr<TFileStream> CreateTempTagFile(std::u16string& Name, TFileMode Mode) {
  std::unique_ptr<TFileStream> File;
  OnFreeTempName(
      Name, [&](const std::u16string& Free) { File = std::make_unique<TFileStream>(Free, Mode); });
  return File;
}

std::unique_ptr<TFileStream> CreateTempBuffer(std::u16string& Name) {
  Name.clear();
  if (auto File = TFileStream::CreateUnnamed(TempFolderOrThrow(), false))
    return File;
  auto File = CreateTempTagFile(Name, TFileMode::fmCreateBuffer);
  Name.clear(); // the system removes it: nothing to delete by name
  return File;
}

std::unique_ptr<TFileStream> CreateTempKeepable(std::u16string& Name) {
  Name.clear();
  if (auto File = TFileStream::CreateUnnamed(TempFolderOrThrow(), true))
    return File;
  return CreateTempTagFile(Name);
}

void NameTempFile(TFileStream& File, std::u16string& Name) {
  OnFreeTempName(Name, [&](const std::u16string& Free) { File.LinkAs(Free); });
}

std::unique_ptr<TFileStream> CreateSiblingTempFile(const std::u16string& SongFile,
                                                   std::u16string& Name) {
  Name.clear();
  if (auto File = TFileStream::CreateUnnamed(platform::FolderOf(SongFile), true))
    return File;
  std::unique_ptr<TFileStream> File;
  OnFreeSiblingName(SongFile, Name, true, [&](const std::u16string& Free) {
    File = std::make_unique<TFileStream>(Free, TFileMode::fmCreateNew);
  });
  return File;
}

void NameSiblingFile(TFileStream& File, const std::u16string& SongFile, std::u16string& Name) {
  OnFreeSiblingName(SongFile, Name, false, [&](const std::u16string& Free) { File.LinkAs(Free); });
}

bool TTempFile::Discard() noexcept {
  try {
    Stream.reset();
  } catch (...) {
  }
  const bool Removed = Name.empty() || platform::DeleteFile(Name);
  Name.clear();
  return Removed;
}
