#pragma once
#include "platform/FileIdentity.h"
#include "platform/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

enum class TFileMode {
  fmOpenRead,      // existing file, read only; other writers denied where the system can
  fmOpenReadWrite, // existing file, read and write; other writers denied where the system can
  fmCreateNew,     // a new file, created exclusively: fails when the name exists
  fmCreateBuffer,  // as fmCreateNew, for a buffer: the system deletes it when it is closed or the
                   // process dies (Windows); on Linux its name is removed at once
};

// A stream over an open file of the operating system. File names are UTF-16; the platform
// converts them to what its file functions take.
class TFileStream : public TStream {
public:
  // Throws EFOpenError (open modes) or EFCreateError (create modes; EFNameTaken when the name
  // exists) on failure.
  TFileStream(const std::u16string& FileName, TFileMode Mode);
  ~TFileStream() override;

  // A new file without a name in Folder (Linux O_TMPFILE): whatever ends the process, nothing is
  // left of it unless LinkAs named it. Null where the system or the file system cannot make one,
  // or, with Linkable, where it could not name it later. Throws EFCreateError on other failures.
  static std::unique_ptr<TFileStream> CreateUnnamed(const std::u16string& Folder, bool Linkable);
  // Names an unnamed file; Name must not exist (EFNameTaken). Throws EFCreateError on failure.
  void LinkAs(const std::u16string& Name);
  // Gives this file the owner, group and permission bits (set-ID and sticky bits included) of
  // the open file Song, as far as the system lets the caller. true only when this file has all of
  // them now: false when one could not be given (another user as owner, a group the caller is
  // not in), when Song has more (an access list, attributes of its own) or could not be read.
  // No-op (true) where files have no such bits.
  bool TakeOwnerAndPermissions(const TFileStream& Song);
  // How many names (hard links) the file has. Throws EStreamError when the system cannot tell.
  uint32_t LinkCount() const;

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  void Seek(int64_t Offset) override;
  int64_t Position() const override { return Pos; }
  int64_t Size() override;
  void Truncate() override;

  // The open file's identity, size and modification time now. Throws EReadError when the system
  // cannot tell.
  TFileIdentity Identity() const;

  // Makes everything written so far durable on disk. Throws EWriteError on failure.
  void Flush();
  // Closes now; later calls fail. Throws EWriteError when the system reports a failed close.
  void Close();

private:
  TFileStream() : Handle(-1) {}
  intptr_t Handle;
  int64_t Pos = 0;
};
