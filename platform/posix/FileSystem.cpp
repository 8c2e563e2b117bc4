/*
 * Implements the file-system functions on POSIX calls. Each function converts its UTF-16 name to
 * the system's 8-bit text through Native, then calls stat, open, rename, link or readdir on it.
 * Failures come back as false, an empty result or zero. The rename functions also record errno's
 * text through Failed, and the listing and identity functions put the system's message into
 * Reason. ReplaceFile uses FolderOf and SyncFolder to report whether its rename is durable.
 */
#include "platform/FileSystem.h"

#include "platform/FaultInjection.h"
#include "platform/LastError.h"
#include "platform/Mp3Names.h"
#include "platform/Text.h"
#include "platform/posix/Ownership.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace platform {

const char16_t PathSeparator = u'/';

namespace {

// Keeps errno's reason for the caller's message; false.
bool Failed() {
  RecordLastError(std::strerror(errno));
  return false;
}

std::string Native(const std::u16string& Name) {
  return WideToSystem(Name);
}

} // namespace

bool FileExists(const std::u16string& FileName) {
  struct stat St {};
  // stat follows links, so a link to a regular file counts. An empty name is refused before any
  // call.
  return !FileName.empty() && ::stat(Native(FileName).c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool DirectoryExists(const std::u16string& Folder) {
  struct stat St {};
  return !Folder.empty() && ::stat(Native(Folder).c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool CreateFolder(const std::u16string& Folder) {
  // The mode 0777 is further reduced by the process umask.
  return ::mkdir(Native(Folder).c_str(), 0777) == 0;
}

bool DeleteFile(const std::u16string& FileName) {
  return ::unlink(Native(FileName).c_str()) == 0;
}

bool RenameNoReplace(const std::u16string& From, const std::u16string& To) {
  if (ShouldFail(TFaultPoint::fpRename)) {
    // Fault injection sets errno so that Failed records a reason, as a real failure would.
    errno = EIO;
    return Failed();
  }
  const std::string Src = Native(From);
  const std::string Dst = Native(To);
#ifdef SYS_renameat2
  // With the no-replace flag, renameat2 fails with EEXIST when To exists, in one atomic step.
  // ENOSYS or EINVAL means the kernel or the file system lacks the call, so the link fallback is
  // tried.
  if (::syscall(SYS_renameat2, AT_FDCWD, Src.c_str(), AT_FDCWD, Dst.c_str(), 1 /*NOREPLACE*/) == 0)
    return true;
  if (errno != ENOSYS && errno != EINVAL)
    return Failed();
#endif
  // File systems without renameat2: a hard link fails when the target exists.
  if (::link(Src.c_str(), Dst.c_str()) != 0)
    return Failed();
  ::unlink(Src.c_str());
  return true;
}

bool ReplaceFile(const std::u16string& Source, const std::u16string& Target, bool* Durable) {
  if (ShouldFail(TFaultPoint::fpRename)) {
    errno = EIO;
    return Failed();
  }
  // rename replaces an existing Target in one step.
  if (::rename(Native(Source).c_str(), Native(Target).c_str()) != 0)
    return Failed();
  // The rename is done; without the folder's sync it may not survive a power cut.
  const bool Synced = SyncFolder(FolderOf(Target));
  // Returning true with Durable false means the rename happened but the folder sync failed.
  if (Durable != nullptr)
    *Durable = Synced;
  return true;
}

bool SyncFolder(const std::u16string& Folder) {
  if (ShouldFail(TFaultPoint::fpSyncFolder))
    return false;
  const std::string Name = Native(Folder);
  // An empty name stands for the current folder. FolderOf gives an empty name for a bare file
  // name, so ReplaceFile("a", "b") syncs ".".
  const int F = ::open(Name.empty() ? "." : Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (F < 0)
    return false;
  const bool Ok = ::fsync(F) == 0;
  ::close(F);
  return Ok;
}

bool CopyPermissions(const std::u16string& From, const std::u16string& To) {
  struct stat Song {};
  const int S = ::open(Native(From).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (S < 0)
    return false;
  // The song must have no extended attributes beyond a security label. Otherwise To is left
  // untouched and the call returns false.
  const bool Plain = ::fstat(S, &Song) == 0 && !posix::HasOwnAttributes(S);
  ::close(S);
  if (!Plain)
    return false;
  // Through a descriptor, so that a link put in To's place meanwhile is never followed.
  const int F = ::open(Native(To).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (F < 0)
    return false;
  const bool Given = posix::GiveOwnerAndMode(F, Song);
  ::close(F);
  return Given;
}

std::u16string TempFolder() {
  const char* Env = std::getenv("TMPDIR");
  std::string Folder = (Env != nullptr && *Env != '\0') ? Env : "/tmp";
  // A TMPDIR of only blanks trims to empty and returns empty; it does not fall back to /tmp.
  while (!Folder.empty() && (Folder.back() == ' ' || Folder.back() == '\t'))
    Folder.pop_back();
  if (Folder.empty())
    return {};
  // For example, "/tmp" becomes "/tmp/".
  if (Folder.back() != '/')
    Folder += '/';
  return SystemToWide(Folder);
}

std::u16string FolderOf(const std::u16string& FileName) {
  const auto Slash = FileName.find_last_of(u'/');
  // The trailing slash is kept: "/music/a.mp3" gives "/music/", and "a.mp3" gives "".
  return Slash == std::u16string::npos ? std::u16string() : FileName.substr(0, Slash + 1);
}

uint32_t ClusterSize(const std::u16string& FileName) {
  struct statvfs Vfs {};
  if (::statvfs(Native(FileName).c_str(), &Vfs) != 0)
    return 0;
  // f_frsize is the fundamental block size, with f_bsize used when it is zero. Sizes above 1 GiB,
  // like failures, give 0.
  const unsigned long Size = Vfs.f_frsize != 0 ? Vfs.f_frsize : Vfs.f_bsize;
  return Size > 0 && Size <= (1UL << 30) ? static_cast<uint32_t>(Size) : 0;
}

std::u16string ProgramFolder() {
  char Buffer[PATH_MAX + 1];
  // readlink does not add a terminator, so only N bytes are used. A failure gives "./".
  const ssize_t N = ::readlink("/proc/self/exe", Buffer, PATH_MAX);
  if (N <= 0)
    return u"./";
  return FolderOf(SystemToWide(std::string_view(Buffer, static_cast<std::size_t>(N))));
}

std::vector<std::u16string> ListMp3Files(const std::u16string& Folder) {
  std::vector<std::u16string> Names;
  std::string Base = Native(Folder);
  DIR* Dir = ::opendir(Base.empty() ? "." : Base.c_str());
  if (Dir == nullptr)
    return Names;
  // The trailing slash lets entry names be appended directly for stat.
  if (!Base.empty() && Base.back() != '/')
    Base += '/';
  while (const dirent* Entry = ::readdir(Dir)) {
    std::u16string Name = SystemToWide(Entry->d_name);
    if (!HasMp3Extension(Name))
      continue;
    struct stat St {};
    // stat follows links, so a link to a regular file is listed. A folder named "x.mp3" is
    // skipped.
    if (::stat((Base + Entry->d_name).c_str(), &St) == 0 && S_ISREG(St.st_mode))
      Names.push_back(std::move(Name));
  }
  ::closedir(Dir);
  // readdir's order is arbitrary, so the names are sorted for a stable result.
  std::sort(Names.begin(), Names.end(), NameLess);
  return Names;
}

bool ListSubFolders(const std::u16string& Folder, std::vector<std::u16string>& Names,
                    std::string& Reason) {
  Names.clear();
  std::string Base = Native(Folder);
  DIR* Dir = ::opendir(Base.empty() ? "." : Base.c_str());
  if (Dir == nullptr) {
    Reason = std::system_category().message(errno);
    return false;
  }
  if (!Base.empty() && Base.back() != '/')
    Base += '/';
  // readdir returns null both at the end and on error. Only errno, reset before every call, tells
  // the two apart.
  errno = 0;
  while (const dirent* Entry = ::readdir(Dir)) {
    const std::string_view Name = Entry->d_name;
    if (Name == "." || Name == "..")
      continue;
    // Only links and file systems that do not say the type cost a stat.
    bool Folder = Entry->d_type == DT_DIR;
    if (Entry->d_type == DT_LNK || Entry->d_type == DT_UNKNOWN) {
      struct stat St {};
      Folder = ::stat((Base + Entry->d_name).c_str(), &St) == 0 && S_ISDIR(St.st_mode);
    }
    if (Folder)
      Names.push_back(SystemToWide(Name));
    errno = 0;
  }
  // errno is saved before closedir can change it.
  const int Error = errno;
  ::closedir(Dir);
  if (Error != 0) {
    Reason = std::system_category().message(Error);
    return false;
  }
  std::sort(Names.begin(), Names.end(), NameLess);
  return true;
}

bool FolderIdentity(const std::u16string& Folder, TFolderId& Id, std::string& Reason) {
  struct stat St {};
  const std::string Name = Native(Folder);
  if (::stat(Name.empty() ? "." : Name.c_str(), &St) != 0) {
    Reason = std::system_category().message(errno);
    return false;
  }
  if (!S_ISDIR(St.st_mode)) {
    Reason = std::system_category().message(ENOTDIR);
    return false;
  }
  // The device and inode numbers together identify the folder, whichever path names it.
  Id.Volume = static_cast<uint64_t>(St.st_dev);
  Id.Index = static_cast<uint64_t>(St.st_ino);
  return true;
}

} // namespace platform
