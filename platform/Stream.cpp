/*
 * Builds exact-count reads, writes and copies on top of each stream's own Read and Write.
 */
#include "platform/Stream.h"

#include <algorithm>
#include <vector>

void TStream::ReadBuffer(void* Buffer, std::size_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count)
    throw EReadError();
}

void TStream::WriteBuffer(const void* Buffer, std::size_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count)
    throw EWriteError();
}

void TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count < 0)
    throw EReadError();
  constexpr int64_t Chunk = 1 << 20;
  // Sized once to at most 1 MiB: Count 2.5 MiB copies 1, 1 and 0.5 MiB, and Count 0 allocates
  // nothing and loops zero times.
  std::vector<uint8_t> Buffer(static_cast<std::size_t>(std::min(Count, Chunk)));
  while (Count > 0) {
    const auto N = static_cast<std::size_t>(std::min(Count, Chunk));
    Source.ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Count -= static_cast<int64_t>(N);
  }
}

int64_t TStream::Remaining() {
  return std::max<int64_t>(0, Size() - Position());
}
