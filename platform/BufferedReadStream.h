#pragma once
#include "platform/Stream.h"

#include <vector>

// Reads another stream through a buffer, so that the many small reads of a tag cost a few system
// calls instead of several per frame. Read-only; the source must not change while it is read.
class TBufferedReadStream : public TStream {
public:
  explicit TBufferedReadStream(TStream& Source, std::size_t BufferSize = 32 * 1024);

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  void Seek(int64_t Offset) override;
  int64_t Position() const override { return Pos; }
  int64_t Size() override { return SourceSize; }
  void Truncate() override;

private:
  TStream& Source;
  std::vector<uint8_t> Buffer;
  int64_t BufferStart = 0;
  std::size_t BufferLength = 0;
  int64_t Pos;
  int64_t SourceSize;
};
