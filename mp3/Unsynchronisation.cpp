/*
 * Applies and undoes unsynchronisation on whole byte ranges held in memory, and guards counts read
 * from a file before they size a buffer.
 */
#include "mp3/Unsynchronisation.h"

#include "mp3/ID3v2Frames.h"

#include <algorithm>

bool AppendUnsynced(const uint8_t* Source, std::size_t Count, std::vector<uint8_t>& Dest) {
  bool Inserted = false;
  // Reserves room for about one inserted byte per 64; the vector grows further if more are needed.
  Dest.reserve(Dest.size() + Count + Count / 64 + 1);
  std::size_t Start = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    if (Source[i] != 0xFF)
      continue;
    if (i + 1 == Count || Source[i + 1] == 0x00 || Source[i + 1] >= 0xE0) {
      // Copies the untouched run up to and including this FF, then the inserted 00.
      Dest.insert(Dest.end(), Source + Start, Source + i + 1);
      Dest.push_back(0x00);
      Start = i + 1;
      Inserted = true;
    }
  }
  Dest.insert(Dest.end(), Source + Start, Source + Count);
  return Inserted;
}

std::size_t RemoveUnsyncInPlace(uint8_t* Bytes, std::size_t Count) {
  // Bytes before the first FF are already in place, so compaction starts there.
  const auto First = std::find(Bytes, Bytes + Count, uint8_t{0xFF});
  std::size_t Out = static_cast<std::size_t>(First - Bytes);
  for (std::size_t i = Out; i < Count; ++i) {
    Bytes[Out++] = Bytes[i];
    // The byte after a removed 00 is always kept: FF 00 00 becomes FF 00.
    if (Bytes[i] == 0xFF && i + 1 < Count && Bytes[i + 1] == 0x00)
      ++i;
  }
  return Out;
}

void EnsureAvailable(TStream& Stream, int64_t Count) {
  constexpr int64_t CheapToTry = 64 * 1024;
  // Above 64 KiB, the stream's remaining size is checked before anything is allocated. Smaller
  // counts rely on the checked read failing.
  if (Count < 0 || (Count > CheapToTry && Count > Stream.Remaining()))
    throw EReadError();
}

bool UnsyncStream(TStream& Source, TStream& Dest) {
  // Reads everything left in Source into memory at once.
  TBuffer In(static_cast<std::size_t>(Source.Remaining()));
  Source.ReadBuffer(In.data(), In.size());
  TBuffer Out;
  const bool Inserted = AppendUnsynced(In.data(), In.size(), Out);
  Dest.WriteBuffer(Out.data(), Out.size());
  return Inserted;
}

void RemoveUnsynchronisation(TStream& Source, TStream& Dest, int64_t Count) {
  EnsureAvailable(Source, Count);
  TBuffer Buffer(static_cast<std::size_t>(Count));
  Source.ReadBuffer(Buffer.data(), Buffer.size());
  Dest.WriteBuffer(Buffer.data(), RemoveUnsyncInPlace(Buffer.data(), Buffer.size()));
  // Cuts Dest at the end of the written bytes, so older and longer content goes.
  TruncateStreamAtPosition(Dest);
}

void TruncateStreamAtPosition(TStream& Stream) {
  Stream.Truncate();
}
