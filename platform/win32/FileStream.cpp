// File streams on the Win32 API. Open files deny other writers (FILE_SHARE_READ), so nobody can
// change a song while its tag is read or rewritten; only regular files on disk are accepted.
#include "platform/FileStream.h"

#include "platform/FaultInjection.h"
#include "platform/LastError.h"
#include "platform/Text.h"
#include "platform/win32/WinApi.h"

#include <algorithm>

using platform::ShouldFail;
using platform::TFaultPoint;
using platform::win32::SystemErrorText;
using platform::win32::Wide;

namespace {

constexpr intptr_t NoHandle = -1; // INVALID_HANDLE_VALUE

HANDLE H(intptr_t Handle) {
  return reinterpret_cast<HANDLE>(Handle);
}

// The system's reason, kept for the caller's message.
std::string ErrorText(const char* What, const std::u16string& FileName, DWORD Code) {
  return std::string(What) + " \"" + platform::WideToSystem(FileName) +
         "\": " + platform::RecordLastError(SystemErrorText(Code));
}

std::string ErrorText(const char* What) {
  return std::string(What) + ": " + platform::RecordLastError(SystemErrorText(::GetLastError()));
}

// A handle to a regular file: no folder, console, pipe or other device.
bool IsRegularFile(HANDLE File) {
  if (::GetFileType(File) != FILE_TYPE_DISK)
    return false;
  BY_HANDLE_FILE_INFORMATION Info{};
  return ::GetFileInformationByHandle(File, &Info) &&
         (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Largest piece one ReadFile or WriteFile call is given.
constexpr std::size_t MaxChunk = 1u << 30;

} // namespace

TFileStream::TFileStream(const std::u16string& FileName, TFileMode Mode) : Handle(NoHandle) {
  const bool Buffer = Mode == TFileMode::fmCreateBuffer;
  const bool Create = Mode == TFileMode::fmCreateNew || Buffer;
  if (ShouldFail(Create ? TFaultPoint::fpCreate : TFaultPoint::fpOpen)) {
    if (Create)
      throw EFCreateError(ErrorText("Cannot create file", FileName, ERROR_WRITE_FAULT));
    throw EFOpenError(ErrorText("Cannot open file", FileName, ERROR_READ_FAULT));
  }
  if (!platform::win32::UsableName(FileName)) {
    if (Create)
      throw EFCreateError(ErrorText("Cannot create file", FileName, ERROR_INVALID_NAME));
    throw EFOpenError(ErrorText("Cannot open file", FileName, ERROR_INVALID_NAME));
  }
  const DWORD Access =
      Mode == TFileMode::fmOpenRead ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
  // A buffer is the system's to delete once closed, also when the process is killed.
  const DWORD Flags =
      Buffer ? (FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE) : FILE_ATTRIBUTE_NORMAL;
  const HANDLE File = ::CreateFileW(Wide(FileName), Access, FILE_SHARE_READ, nullptr,
                                    Create ? CREATE_NEW : OPEN_EXISTING, Flags, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Code = ::GetLastError();
    if (Create && (Code == ERROR_FILE_EXISTS || Code == ERROR_ALREADY_EXISTS))
      throw EFNameTaken(ErrorText("Cannot create file", FileName, Code));
    if (Create && Code == ERROR_ACCESS_DENIED)
      throw EFNoPermission(ErrorText("Cannot create file", FileName, Code));
    if (Create)
      throw EFCreateError(ErrorText("Cannot create file", FileName, Code));
    throw EFOpenError(ErrorText("Cannot open file", FileName, Code));
  }
  if (!IsRegularFile(File)) {
    ::CloseHandle(File);
    throw EFOpenError(ErrorText("Not a regular file", FileName, ERROR_INVALID_FUNCTION));
  }
  Handle = reinterpret_cast<intptr_t>(File);
}

// Windows has no unnamed files; its buffers are named files deleted on close (fmCreateBuffer).
std::unique_ptr<TFileStream> TFileStream::CreateUnnamed(const std::u16string&, bool) {
  return nullptr;
}

void TFileStream::LinkAs(const std::u16string& FileName) {
  throw EFCreateError(ErrorText("Cannot name file", FileName, ERROR_NOT_SUPPORTED));
}

// Attributes are given by name (platform::CopyPermissions); owners come from the folder.
bool TFileStream::TakeOwnerAndPermissions(const TFileStream&) {
  return true;
}

uint32_t TFileStream::LinkCount() const {
  BY_HANDLE_FILE_INFORMATION Info{};
  if (Handle == NoHandle || !::GetFileInformationByHandle(H(Handle), &Info))
    throw EStreamError(ErrorText("Cannot count the file's names"));
  return Info.nNumberOfLinks;
}

TFileStream::~TFileStream() {
  if (Handle != NoHandle)
    ::CloseHandle(H(Handle));
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
  if (Handle == NoHandle || ShouldFail(TFaultPoint::fpRead))
    throw EReadError();
  std::size_t Done = 0;
  auto* Out = static_cast<char*>(Buffer);
  while (Done < Count) {
    DWORD N = 0;
    const auto Want = static_cast<DWORD>(std::min(Count - Done, MaxChunk));
    if (!::ReadFile(H(Handle), Out + Done, Want, &N, nullptr))
      throw EReadError(ErrorText("Stream read error"));
    if (N == 0)
      break;
    Done += N;
  }
  Pos += static_cast<int64_t>(Done);
  return Done;
}

std::size_t TFileStream::Write(const void* Buffer, std::size_t Count) {
  if (Handle == NoHandle || ShouldFail(TFaultPoint::fpWrite))
    throw EWriteError();
  std::size_t Done = 0;
  const auto* In = static_cast<const char*>(Buffer);
  while (Done < Count) {
    DWORD N = 0;
    const auto Want = static_cast<DWORD>(std::min(Count - Done, MaxChunk));
    if (!::WriteFile(H(Handle), In + Done, Want, &N, nullptr))
      throw EWriteError(ErrorText("Stream write error"));
    if (N == 0)
      break;
    Done += N;
  }
  Pos += static_cast<int64_t>(Done);
  return Done;
}

void TFileStream::Seek(int64_t Offset) {
  LARGE_INTEGER To{};
  To.QuadPart = Offset;
  if (Handle == NoHandle || Offset < 0 || ShouldFail(TFaultPoint::fpSeek) ||
      !::SetFilePointerEx(H(Handle), To, nullptr, FILE_BEGIN))
    throw EStreamError("Invalid stream position");
  Pos = Offset;
}

int64_t TFileStream::Size() {
  LARGE_INTEGER Bytes{};
  if (Handle == NoHandle || !::GetFileSizeEx(H(Handle), &Bytes))
    throw EStreamError(ErrorText("Cannot get the file size"));
  return Bytes.QuadPart;
}

void TFileStream::Truncate() {
  // SetEndOfFile cuts at the system's file pointer; a failed read may have left it past Pos.
  LARGE_INTEGER At{};
  At.QuadPart = Pos;
  if (Handle == NoHandle || ShouldFail(TFaultPoint::fpTruncate) ||
      !::SetFilePointerEx(H(Handle), At, nullptr, FILE_BEGIN) || !::SetEndOfFile(H(Handle)))
    throw EWriteError(ErrorText("Cannot truncate the file"));
}

void TFileStream::Flush() {
  if (Handle == NoHandle || ShouldFail(TFaultPoint::fpFlush) || !::FlushFileBuffers(H(Handle)))
    throw EWriteError(ErrorText("Cannot flush the file"));
}

void TFileStream::Close() {
  if (Handle == NoHandle)
    return;
  const HANDLE File = H(Handle);
  Handle = NoHandle;
  if (!::CloseHandle(File))
    throw EWriteError(ErrorText("Cannot close the file"));
}
