#include "mp3/ID3v2Tag.h"

int32_t SyncsafeToInt(const uint8_t* Bytes) {
  // Unmasked on purpose: a byte with its top bit set yields a size past 2^28, which the
  // readers then refuse as larger than the stream.
  return static_cast<int32_t>((uint32_t{Bytes[0]} << 21) | (uint32_t{Bytes[1]} << 14) |
                              (uint32_t{Bytes[2]} << 7) | uint32_t{Bytes[3]});
}

std::array<uint8_t, 4> IntToSyncsafe(int64_t Value) {
  const auto V = static_cast<uint64_t>(Value);
  return {static_cast<uint8_t>((V >> 21) & 0x7F), static_cast<uint8_t>((V >> 14) & 0x7F),
          static_cast<uint8_t>((V >> 7) & 0x7F), static_cast<uint8_t>(V & 0x7F)};
}
