#include "mp3/TempFiles.h"

#include "mp3/ID3v2Tag.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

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

} // namespace

bool NameTaken(const std::u16string& Name) {
  std::error_code Error;
  try {
    const auto Status = std::filesystem::symlink_status(platform::PathFromWide(Name), Error);
    // An error other than "not found" (say, a folder we may not search) counts as taken, so
    // that nothing is ever created over it.
    if (Error)
      return Status.type() != std::filesystem::file_type::not_found;
    return std::filesystem::exists(Status);
  } catch (const std::exception&) {
    return true; // a name the system cannot even spell is never ours to create
  }
}

std::u16string GetTempTagFileName() {
  const std::u16string Folder = platform::TempFolder();
  for (uint64_t Counter = 0;; ++Counter) {
    std::u16string Name = Folder;
    Name.append(u"TagTemp.t").append(Hex(Counter, 2));
    if (!NameTaken(Name))
      return Name;
  }
}

std::unique_ptr<TFileStream> CreateTempTagFile(std::u16string& Name) {
  if (platform::TempFolder().empty())
    throw EFCreateError("The system has no temporary folder");
  for (;;) {
    Name = GetTempTagFileName();
    try {
      return std::make_unique<TFileStream>(Name, TFileMode::fmCreateNew);
    } catch (const EFCreateError&) {
      if (!NameTaken(Name))
        throw; // not a race with another creator: a real failure
    }
  }
}

std::unique_ptr<TFileStream> CreateSiblingTempFile(const std::u16string& SongFile,
                                                   std::u16string& Name) {
  const std::u16string Folder = platform::FolderOf(SongFile);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about u"." + std::u16string.
  std::u16string Base(u".");
  Base.append(ShortBaseName(SongFile.substr(Folder.size()))).append(u".tamboril-tmp-");
  constexpr uint64_t MaxTries = 100000;
  for (uint64_t Counter = 0; Counter < MaxTries; ++Counter) {
    Name = Folder + Base + Decimal(Counter);
    if (NameTaken(Name))
      continue;
    try {
      return std::make_unique<TFileStream>(Name, TFileMode::fmCreateNew);
    } catch (const EFCreateError&) {
      if (!NameTaken(Name))
        throw;
    }
  }
  throw EFCreateError("No free temporary name beside the song");
}
