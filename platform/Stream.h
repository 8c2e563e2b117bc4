#pragma once
// A minimal byte stream: the one abstraction the MP3 library reads and writes through, so that
// every operation works the same on a file and on memory.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Stream failures. They never leave the MP3 library: its entry points turn them into result codes.
class EStreamError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
class EReadError : public EStreamError { // fewer bytes than needed
public:
  EReadError() : EStreamError("Stream read error") {}
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError { // fewer bytes written than asked
public:
  EWriteError() : EStreamError("Stream write error") {}
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError { // an existing file could not be opened
public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError { // a new file could not be created
public:
  using EStreamError::EStreamError;
};
class EFNameTaken : public EFCreateError { // ... because its name exists
public:
  using EFCreateError::EFCreateError;
};
class EFNoPermission : public EFCreateError { // ... because the folder takes no new file from us
public:
  using EFCreateError::EFCreateError;
};

class TStream {
public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Reads up to Count bytes; returns how many came (0 at the end). Throws EReadError on an I/O
  // failure.
  virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
  // Writes up to Count bytes; returns how many were written. Throws EWriteError on failure.
  virtual std::size_t Write(const void* Buffer, std::size_t Count) = 0;
  // Moves to an absolute offset (past the end is allowed; a later write fills the gap with zeros).
  virtual void Seek(int64_t Offset) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() = 0;
  // Ends the stream at the current position.
  virtual void Truncate() = 0;

  // Checked versions: anything short throws EReadError / EWriteError.
  void ReadBuffer(void* Buffer, std::size_t Count);
  void WriteBuffer(const void* Buffer, std::size_t Count);
  // Copies exactly Count bytes from Source's position to this stream's position, in bounded
  // chunks. Throws EReadError when Source runs dry, EWriteError when this stream refuses.
  void CopyFrom(TStream& Source, int64_t Count);
  // Bytes from the position to the end (0 when the position is past the end).
  int64_t Remaining();
};
