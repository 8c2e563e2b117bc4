// The identity of an open file on Windows: volume serial number, file index, size and last write
// time from the handle.
#include "platform/FileStream.h"

#include "platform/win32/WinApi.h"

TFileIdentity TFileStream::Identity() const {
  BY_HANDLE_FILE_INFORMATION Info{};
  if (Handle == -1 || !::GetFileInformationByHandle(reinterpret_cast<HANDLE>(Handle), &Info))
    throw EReadError("Cannot tell the file's identity");
  const auto Join = [](DWORD High, DWORD Low) { return uint64_t{High} << 32 | Low; };
  TFileIdentity Id;
  Id.Volume = Info.dwVolumeSerialNumber;
  Id.Index = Join(Info.nFileIndexHigh, Info.nFileIndexLow);
  Id.Size = static_cast<int64_t>(Join(Info.nFileSizeHigh, Info.nFileSizeLow));
  Id.Modified = static_cast<int64_t>(
      Join(Info.ftLastWriteTime.dwHighDateTime, Info.ftLastWriteTime.dwLowDateTime));
  return Id;
}
