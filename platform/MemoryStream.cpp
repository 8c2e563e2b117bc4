/*
 * Implements the memory stream over a byte vector; the position may lie past the end, where reads
 * return nothing and writes zero-fill the gap.
 */
#include "platform/MemoryStream.h"

#include <algorithm>
#include <cstring>

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count) {
  // Clamped at 0 for a position past the end. Example: size 10, Pos 8, Count 5 gives N 2 and Pos
  // 10.
  const int64_t Available = std::max<int64_t>(0, Size() - Pos);
  const auto N =
      static_cast<std::size_t>(std::min<int64_t>(Available, static_cast<int64_t>(Count)));
  if (N > 0)
    std::memcpy(Buffer, Bytes.data() + Pos, N);
  Pos += static_cast<int64_t>(N);
  return N;
}

std::size_t TMemoryStream::Write(const void* Buffer, std::size_t Count) {
  if (Count == 0)
    return 0;
  const auto End = static_cast<std::size_t>(Pos) + Count;
  // Pos 12 on 10 bytes with Count 3: the vector grows to 15 and bytes 10 and 11 become zeros.
  if (End > Bytes.size())
    Bytes.resize(End);
  std::memcpy(Bytes.data() + Pos, Buffer, Count);
  Pos += static_cast<int64_t>(Count);
  return Count;
}

void TMemoryStream::Seek(int64_t Offset) {
  if (Offset < 0)
    throw EStreamError("Invalid stream position");
  Pos = Offset;
}

void TMemoryStream::Truncate() {
  Bytes.resize(static_cast<std::size_t>(Pos));
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0)
    throw EStreamError("Invalid stream size");
  Bytes.resize(static_cast<std::size_t>(NewSize));
  Pos = std::min(Pos, NewSize);
}

void TMemoryStream::Clear() {
  Bytes.clear();
  Pos = 0;
}
