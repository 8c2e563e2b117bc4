/*
 * Implements the file stream on Linux over a raw descriptor in Handle, -1 when closed or not
 * opened. Each failure keeps errno's text through RecordLastError and throws from the stream
 * hierarchy; a ShouldFail fault point forces a failure with errno set to EIO. Pos follows the
 * descriptor's offset, moved only by Read, Write and Seek.
 */
#include "platform/FileStream.h"

#include "platform/FaultInjection.h"
#include "platform/LastError.h"
#include "platform/Text.h"
#include "platform/posix/Ownership.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::ShouldFail;
using platform::TFaultPoint;

namespace {

// errno's reason, kept for the caller's message.
const std::string& Reason() {
  // Must run while errno still holds the failure: any later system call may overwrite it.
  return platform::RecordLastError(std::strerror(errno));
}

std::string ErrorText(const char* What, const std::u16string& FileName) {
  return std::string(What) + " \"" + platform::WideToSystem(FileName) + "\": " + Reason();
}

int Fd(intptr_t Handle) {
  return static_cast<int>(Handle);
}

// Sorts errno into the create errors: EEXIST is EFNameTaken, EACCES and EPERM are EFNoPermission,
// anything else plain EFCreateError.
[[noreturn]] void ThrowCreateError(const char* What, const std::u16string& FileName) {
  if (errno == EEXIST)
    throw EFNameTaken(ErrorText(What, FileName));
  // A folder we may not write in, or one made immutable.
  if (errno == EACCES || errno == EPERM)
    throw EFNoPermission(ErrorText(What, FileName));
  throw EFCreateError(ErrorText(What, FileName));
}

} // namespace

TFileStream::TFileStream(const std::u16string& FileName, TFileMode Mode) : Handle(-1) {
  const std::string Name = platform::WideToSystem(FileName);
  if (Mode == TFileMode::fmCreateNew || Mode == TFileMode::fmCreateBuffer) {
    if (ShouldFail(TFaultPoint::fpCreate)) {
      errno = EIO;
      throw EFCreateError(ErrorText("Cannot create file", FileName));
    }
    // O_EXCL makes creation fail with EEXIST whenever the name exists; the mode 0666 is narrowed
    // by the umask.
    const int F = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (F < 0)
      ThrowCreateError("Cannot create file", FileName);
    Handle = F;
    // A buffer needs no name once open: without it, nothing is left when the process dies.
    if (Mode == TFileMode::fmCreateBuffer)
      ::unlink(Name.c_str());
    return;
  }
  if (ShouldFail(TFaultPoint::fpOpen)) {
    errno = EIO;
    throw EFOpenError(ErrorText("Cannot open file", FileName));
  }
  // Non-blocking open so that a fifo put in a file's place can never hang us; anything but a
  // regular file is refused before it is read.
  const int Flags = (Mode == TFileMode::fmOpenRead ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
  const int F = ::open(Name.c_str(), Flags);
  if (F < 0)
    throw EFOpenError(ErrorText("Cannot open file", FileName));
  struct stat St {};
  if (::fstat(F, &St) != 0 || !S_ISREG(St.st_mode)) {
    ::close(F);
    errno = EINVAL;
    throw EFOpenError(ErrorText("Not a regular file", FileName));
  }
  ::fcntl(F, F_SETFL, Flags & ~O_NONBLOCK);
  Handle = F;
}

std::unique_ptr<TFileStream> TFileStream::CreateUnnamed(const std::u16string& Folder,
                                                        bool Linkable) {
  // Naming it later goes through /proc (linkat with AT_EMPTY_PATH needs a privilege).
  if ((Linkable && ::access("/proc/self/fd", X_OK) != 0) || ShouldFail(TFaultPoint::fpUnnamed))
    return nullptr;
  if (ShouldFail(TFaultPoint::fpCreate)) {
    errno = EIO;
    throw EFCreateError(ErrorText("Cannot create a file in", Folder));
  }
  const std::string Name = Folder.empty() ? "." : platform::WideToSystem(Folder);
  const int F = ::open(Name.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (F < 0) {
    // Kernels and file systems without unnamed files (EISDIR from kernels that do not know the
    // flag): the caller falls back to a named file.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOSYS)
      return nullptr;
    ThrowCreateError("Cannot create a file in", Folder);
  }
  // The private constructor is used since there is no name to open; Handle is set only once open
  // succeeded.
  auto Stream = std::unique_ptr<TFileStream>(new TFileStream());
  Stream->Handle = F;
  return Stream;
}

void TFileStream::LinkAs(const std::u16string& FileName) {
  if (Handle < 0 || ShouldFail(TFaultPoint::fpCreate)) {
    errno = EIO;
    throw EFCreateError(ErrorText("Cannot name file", FileName));
  }
  const std::string Name = platform::WideToSystem(FileName);
  char Proc[64];
  std::snprintf(Proc, sizeof Proc, "/proc/self/fd/%d", Fd(Handle));
  // AT_SYMLINK_FOLLOW follows the /proc link to the open file itself, which needs no privilege.
  if (::linkat(AT_FDCWD, Proc, AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return;
  // Not tried when the name exists, so the throw below reports EFNameTaken.
  if (errno != EEXIST && ::linkat(Fd(Handle), "", AT_FDCWD, Name.c_str(), AT_EMPTY_PATH) == 0)
    return;
  ThrowCreateError("Cannot name file", FileName);
}

bool TFileStream::TakeOwnerAndPermissions(const TFileStream& Song) {
  struct stat Wanted {};
  // Short-circuits: both descriptors open, Song's fstat succeeded, Song has nothing of its own
  // beyond owner and mode, and only then the change itself decides the result.
  return Handle >= 0 && Song.Handle >= 0 && ::fstat(Fd(Song.Handle), &Wanted) == 0 &&
         !platform::posix::HasOwnAttributes(Fd(Song.Handle)) &&
         platform::posix::GiveOwnerAndMode(Fd(Handle), Wanted);
}

uint32_t TFileStream::LinkCount() const {
  struct stat St {};
  if (Handle < 0 || ::fstat(Fd(Handle), &St) != 0)
    throw EStreamError(std::string("Cannot count the file's names: ") + std::strerror(errno));
  // An unnamed file not yet linked, or an unlinked buffer, counts 0.
  return static_cast<uint32_t>(St.st_nlink);
}

TFileStream::~TFileStream() {
  if (Handle >= 0)
    ::close(Fd(Handle));
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
  if (Handle < 0 || ShouldFail(TFaultPoint::fpRead)) {
    Reason();
    throw EReadError();
  }
  std::size_t Done = 0;
  auto* Out = static_cast<char*>(Buffer);
  // Loops until Count bytes or end of file, so a short result means only that the end was reached;
  // EINTR retries.
  while (Done < Count) {
    const ssize_t N = ::read(Fd(Handle), Out + Done, Count - Done);
    if (N < 0) {
      if (errno == EINTR)
        continue;
      throw EReadError(std::string("Stream read error: ") + Reason());
    }
    if (N == 0)
      break;
    Done += static_cast<std::size_t>(N);
  }
  Pos += static_cast<int64_t>(Done);
  return Done;
}

std::size_t TFileStream::Write(const void* Buffer, std::size_t Count) {
  if (Handle < 0 || ShouldFail(TFaultPoint::fpWrite)) {
    Reason();
    throw EWriteError();
  }
  std::size_t Done = 0;
  const auto* In = static_cast<const char*>(Buffer);
  // Partial writes continue where the system stopped and any error throws, so a return is always
  // Count.
  while (Done < Count) {
    const ssize_t N = ::write(Fd(Handle), In + Done, Count - Done);
    if (N < 0) {
      if (errno == EINTR)
        continue;
      throw EWriteError(std::string("Stream write error: ") + Reason());
    }
    Done += static_cast<std::size_t>(N);
  }
  Pos += static_cast<int64_t>(Done);
  return Done;
}

void TFileStream::Seek(int64_t Offset) {
  // Pos changes only after lseek succeeded; an offset past the end is accepted.
  if (Handle < 0 || Offset < 0 || ShouldFail(TFaultPoint::fpSeek) ||
      ::lseek(Fd(Handle), static_cast<off_t>(Offset), SEEK_SET) < 0)
    throw EStreamError("Invalid stream position");
  Pos = Offset;
}

int64_t TFileStream::Size() {
  struct stat St {};
  // Asks the system each time, so it ignores Pos and sees writes through other descriptors.
  if (Handle < 0 || ::fstat(Fd(Handle), &St) != 0)
    throw EStreamError(std::string("Cannot get the file size: ") + Reason());
  return static_cast<int64_t>(St.st_size);
}

void TFileStream::Truncate() {
  // Cuts or extends the file to Pos; Pos itself is unchanged.
  if (Handle < 0 || ShouldFail(TFaultPoint::fpTruncate) ||
      ::ftruncate(Fd(Handle), static_cast<off_t>(Pos)) != 0)
    throw EWriteError(std::string("Cannot truncate the file: ") + Reason());
}

void TFileStream::Flush() {
  if (Handle < 0 || ShouldFail(TFaultPoint::fpFlush) || ::fsync(Fd(Handle)) != 0)
    throw EWriteError(std::string("Cannot flush the file: ") + Reason());
}

void TFileStream::Close() {
  if (Handle < 0)
    return;
  const int F = Fd(Handle);
  // Cleared before close so that, even when close fails, neither the destructor nor a later call
  // uses a descriptor number that may already belong to another file.
  Handle = -1;
  if (::close(F) != 0)
    throw EWriteError(std::string("Cannot close the file: ") + Reason());
}
