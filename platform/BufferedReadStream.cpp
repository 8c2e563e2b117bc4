/*
 * Serves reads from one buffered block of the source. It keeps its own position, so Seek only
 * records an offset. The source is seeked only when its position differs at the next refill.
 */
#include "platform/BufferedReadStream.h"

#include <algorithm>
#include <cstring>

TBufferedReadStream::TBufferedReadStream(TStream& Source, std::size_t BufferSize)
    : Source(Source), Buffer(std::max<std::size_t>(BufferSize, 16)), Pos(Source.Position()),
      SourceSize(Source.Size()) {}

std::size_t TBufferedReadStream::Read(void* Out, std::size_t Count) {
  auto* Dest = static_cast<uint8_t*>(Out);
  std::size_t Done = 0;
  while (Done < Count) {
    // A hit copies from the block. A read that crosses the block's end loops and refills.
    if (Pos >= BufferStart && Pos < BufferStart + static_cast<int64_t>(BufferLength)) {
      const auto Offset = static_cast<std::size_t>(Pos - BufferStart);
      const std::size_t N = std::min(Count - Done, BufferLength - Offset);
      std::memcpy(Dest + Done, Buffer.data() + Offset, N);
      Done += N;
      Pos += static_cast<int64_t>(N);
      continue;
    }
    if (Source.Position() != Pos)
      Source.Seek(Pos);
    const std::size_t Left = Count - Done;
    // A read at least one buffer long bypasses the buffer, and the old block stays cached.
    if (Left >= Buffer.size()) { // a big block goes straight to the caller
      const std::size_t N = Source.Read(Dest + Done, Left);
      Done += N;
      Pos += static_cast<int64_t>(N);
      break;
    }
    BufferStart = Pos;
    BufferLength = Source.Read(Buffer.data(), Buffer.size());
    // An empty source read ends the loop, so the caller gets fewer bytes than asked at the end of
    // the stream.
    if (BufferLength == 0)
      break;
  }
  return Done;
}

std::size_t TBufferedReadStream::Write(const void*, std::size_t) {
  throw EWriteError("Stream is read-only");
}

void TBufferedReadStream::Seek(int64_t Offset) {
  if (Offset < 0)
    throw EStreamError("Invalid stream position");
  Pos = Offset;
}

void TBufferedReadStream::Truncate() {
  throw EWriteError("Stream is read-only");
}
