#pragma once
#include "platform/Stream.h"

#include <cstdint>
#include <string>

enum class TFileMode {
  fmOpenRead,      // existing file, read only; other writers denied where the system can
  fmOpenReadWrite, // existing file, read and write; other writers denied where the system can
  fmCreateNew,     // a new file, created exclusively: fails when the name exists
};

// A stream over an open file of the operating system. File names are UTF-16; the platform
// converts them to what its file functions take.
class TFileStream : public TStream {
public:
  // Throws EFOpenError (open modes) or EFCreateError (fmCreateNew) on failure.
  TFileStream(const std::u16string& FileName, TFileMode Mode);
  ~TFileStream() override;

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  void Seek(int64_t Offset) override;
  int64_t Position() const override { return Pos; }
  int64_t Size() override;
  void Truncate() override;

  // Makes everything written so far durable on disk. Throws EWriteError on failure.
  void Flush();
  // Closes now; later calls fail. Throws EWriteError when the system reports a failed close.
  void Close();

private:
  intptr_t Handle;
  int64_t Pos = 0;
};
