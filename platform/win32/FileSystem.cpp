// Files and folders on the Win32 API: wide-character calls throughout, so that every name opens,
// also those the ANSI code page cannot spell.
#include "platform/FileSystem.h"

#include "platform/FaultInjection.h"
#include "platform/LastError.h"
#include "platform/Mp3Names.h"
#include "platform/win32/WinApi.h"

#include <vector>

namespace platform {

const char16_t PathSeparator = u'\\';

using win32::UsableName;
using win32::Wide;

namespace {

std::u16string FromWide(const wchar_t* Text, std::size_t Length) {
  return std::u16string(reinterpret_cast<const char16_t*>(Text), Length);
}

std::u16string FromWide(const wchar_t* Text) {
  return FromWide(Text, std::char_traits<wchar_t>::length(Text));
}

bool IsSeparator(char16_t C) {
  return C == u'\\' || C == u'/';
}

// Follows links: true for a regular file on disk (not a folder, console, pipe or device).
bool IsRegularFileTarget(const std::u16string& Name) {
  const HANDLE File =
      ::CreateFileW(Wide(Name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (File == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION Info{};
  const bool Regular = ::GetFileType(File) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(File, &Info) &&
                       (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(File);
  return Regular;
}

// "C:\" or "\\server\share\" of a name; empty for a relative name.
std::u16string DrivePart(const std::u16string& Name) {
  if (Name.size() >= 2 && Name[1] == u':')
    return Name.substr(0, 2) + PathSeparator;
  if (Name.size() > 2 && IsSeparator(Name[0]) && IsSeparator(Name[1])) {
    const auto Server = Name.find_first_of(u"\\/", 2);
    if (Server == std::u16string::npos)
      return {};
    const auto Share = Name.find_first_of(u"\\/", Server + 1);
    return Share == std::u16string::npos ? Name + PathSeparator : Name.substr(0, Share + 1);
  }
  return {};
}

} // namespace

bool FileExists(const std::u16string& FileName) {
  if (!UsableName(FileName))
    return false;
  const DWORD Attributes = ::GetFileAttributesW(Wide(FileName));
  if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  // Devices ("NUL", "COM1") and links need a look at what the name really opens.
  return IsRegularFileTarget(FileName);
}

bool DirectoryExists(const std::u16string& Folder) {
  if (!UsableName(Folder))
    return false;
  const DWORD Attributes = ::GetFileAttributesW(Wide(Folder));
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(const std::u16string& Folder) {
  return UsableName(Folder) && ::CreateDirectoryW(Wide(Folder), nullptr);
}

bool DeleteFile(const std::u16string& FileName) {
  return UsableName(FileName) && ::DeleteFileW(Wide(FileName));
}

bool RenameNoReplace(const std::u16string& From, const std::u16string& To) {
  if (ShouldFail(TFaultPoint::fpRename) || !UsableName(From) || !UsableName(To)) {
    RecordLastError(win32::SystemErrorText(ERROR_INVALID_NAME));
    return false;
  }
  if (::MoveFileW(Wide(From), Wide(To))) // fails when To exists
    return true;
  RecordLastError(win32::SystemErrorText(::GetLastError()));
  return false;
}

bool ReplaceFile(const std::u16string& Source, const std::u16string& Target, bool* Durable) {
  if (ShouldFail(TFaultPoint::fpRename) || !UsableName(Source) || !UsableName(Target))
    return false;
  // One step for whoever looks at Target; WRITE_THROUGH returns once the move is on disk.
  if (!::MoveFileExW(Wide(Source), Wide(Target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    RecordLastError(win32::SystemErrorText(::GetLastError()));
    return false;
  }
  if (Durable != nullptr)
    *Durable = true;
  return true;
}

// Names reach the disk with the calls that change them (WRITE_THROUGH above).
bool SyncFolder(const std::u16string&) {
  return true;
}

bool CopyPermissions(const std::u16string& From, const std::u16string& To) {
  // No permission bits here; what the user set on the song is its attributes (a hidden song stays
  // hidden). Read-only is left off: the new file must stay deletable until it replaces the song,
  // and a read-only song is never opened for writing anyway. Access lists come from the folder.
  constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (!UsableName(From) || !UsableName(To))
    return false;
  const DWORD Song = ::GetFileAttributesW(Wide(From));
  const DWORD Copy = ::GetFileAttributesW(Wide(To));
  if (Song == INVALID_FILE_ATTRIBUTES || Copy == INVALID_FILE_ATTRIBUTES)
    return false;
  // Set even when they look equal: Wine shows a name that starts with a dot as hidden without
  // storing the attribute, and the name changes with the rename.
  const DWORD Wanted = (Copy & ~Kept) | (Song & Kept);
  return ::SetFileAttributesW(Wide(To), Wanted == 0 ? FILE_ATTRIBUTE_NORMAL : Wanted);
}

std::u16string TempFolder() {
  wchar_t Buffer[MAX_PATH + 2];
  const DWORD N = ::GetTempPathW(MAX_PATH + 2, Buffer);
  if (N == 0 || N > MAX_PATH + 1)
    return {};
  std::u16string Folder = FromWide(Buffer, N);
  while (!Folder.empty() && (Folder.back() == u' ' || Folder.back() == u'\t'))
    Folder.pop_back();
  if (Folder.empty())
    return {};
  if (!IsSeparator(Folder.back()))
    Folder += PathSeparator;
  return Folder;
}

std::u16string FolderOf(const std::u16string& FileName) {
  const auto Slash = FileName.find_last_of(u"\\/");
  if (Slash != std::u16string::npos)
    return FileName.substr(0, Slash + 1);
  // "C:name" is a name in drive C's current folder.
  if (FileName.size() >= 2 && FileName[1] == u':')
    return FileName.substr(0, 2);
  return {};
}

uint32_t ClusterSize(const std::u16string& FileName) {
  if (!UsableName(FileName))
    return 0;
  // The volume's root, which may be a folder a volume is mounted on; where the system cannot tell
  // (Wine and some network shares), the drive or share the name begins with.
  std::vector<wchar_t> Buffer(FileName.size() + MAX_PATH + 1);
  std::u16string Root =
      ::GetVolumePathNameW(Wide(FileName), Buffer.data(), static_cast<DWORD>(Buffer.size()))
          ? FromWide(Buffer.data())
          : DrivePart(FileName);
  DWORD SectorsPerCluster = 0, BytesPerSector = 0, FreeClusters = 0, Clusters = 0;
  if (Root.empty() || !::GetDiskFreeSpaceW(Wide(Root), &SectorsPerCluster, &BytesPerSector,
                                           &FreeClusters, &Clusters))
    return 0;
  const uint64_t Size = uint64_t{SectorsPerCluster} * BytesPerSector;
  return Size > 0 && Size <= (uint64_t{1} << 30) ? static_cast<uint32_t>(Size) : 0;
}

std::u16string ProgramFolder() {
  std::vector<wchar_t> Buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD N = ::GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    if (N == 0)
      return u".\\";
    if (N < Buffer.size())
      return FolderOf(FromWide(Buffer.data(), N));
    Buffer.resize(Buffer.size() * 2); // cut off: try again with more room
  }
}

std::vector<std::u16string> ListMp3Files(const std::u16string& Folder) {
  std::vector<std::u16string> Names;
  if (Folder.find(u'\0') != std::u16string::npos)
    return Names;
  std::u16string Base = Folder;
  if (!Base.empty() && !IsSeparator(Base.back()))
    Base += PathSeparator;
  WIN32_FIND_DATAW Found{};
  const HANDLE Find = ::FindFirstFileExW(Wide(Base + u"*.mp3"), FindExInfoBasic, &Found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (Find == INVALID_HANDLE_VALUE)
    return Names;
  do {
    std::u16string Name = FromWide(Found.cFileName);
    // "*.mp3" also matches 8.3 short names and longer extensions: only real ".mp3" names count.
    if (!HasMp3Extension(Name) ||
        (Found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
      continue;
    // A link counts when it leads to a regular file.
    if ((Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        !IsRegularFileTarget(Base + Name))
      continue;
    Names.push_back(std::move(Name));
  } while (::FindNextFileW(Find, &Found));
  ::FindClose(Find);
  return Names;
}

bool ListSubFolders(const std::u16string& Folder, std::vector<std::u16string>& Names,
                    std::string& Reason) {
  Names.clear();
  if (Folder.find(u'\0') != std::u16string::npos) {
    Reason = win32::SystemErrorText(ERROR_INVALID_NAME);
    return false;
  }
  std::u16string Base = Folder;
  if (!Base.empty() && !IsSeparator(Base.back()))
    Base += PathSeparator;
  WIN32_FIND_DATAW Found{};
  const HANDLE Find = ::FindFirstFileExW(Wide(Base + u"*"), FindExInfoBasic, &Found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (Find == INVALID_HANDLE_VALUE) {
    Reason = win32::SystemErrorText(::GetLastError());
    return false;
  }
  do {
    std::u16string Name = FromWide(Found.cFileName);
    if (Name == u"." || Name == u".." || (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      continue;
    Names.push_back(std::move(Name));
  } while (::FindNextFileW(Find, &Found));
  const DWORD Error = ::GetLastError();
  ::FindClose(Find);
  if (Error != ERROR_NO_MORE_FILES) {
    Reason = win32::SystemErrorText(Error);
    return false;
  }
  return true;
}

bool FolderIdentity(const std::u16string& Folder, TFolderId& Id, std::string& Reason) {
  if (!UsableName(Folder)) {
    Reason = win32::SystemErrorText(ERROR_INVALID_NAME);
    return false;
  }
  const HANDLE File =
      ::CreateFileW(Wide(Folder), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    Reason = win32::SystemErrorText(::GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION Info{};
  const bool Ok = ::GetFileInformationByHandle(File, &Info) != 0;
  const DWORD Error = Ok ? ERROR_SUCCESS : ::GetLastError();
  ::CloseHandle(File);
  if (!Ok || (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    Reason = win32::SystemErrorText(Ok ? ERROR_DIRECTORY : Error);
    return false;
  }
  Id.Volume = Info.dwVolumeSerialNumber;
  Id.Index = (static_cast<uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
  return true;
}

} // namespace platform
