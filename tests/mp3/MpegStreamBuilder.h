#pragma once
// Builds MPEG audio byte streams in code for the reader's tests: frame headers, whole frames,
// Xing headers.

#include "mp3/MpegInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mpegtest {

using TBytes = std::vector<uint8_t>;

struct TFrameKind {
  int Version = 1; // 1, 2, 3 (MPEG-2.5), 0 reserved
  int Layer = 3;   // 1..3, 4 reserved
  int BitrateIndex = 9;
  int SampleIndex = 0;
  bool Padding = false;
  int Mode = 0; // 3 mono
  bool Crc = false;
  bool Private = false;
};

inline std::array<uint8_t, 4> HeaderBytes(const TFrameKind& S) {
  static constexpr uint8_t VersionBits[4] = {1, 3, 2, 0};
  const auto B1 = static_cast<uint8_t>(0xE0 | VersionBits[S.Version] << 3 | (4 - S.Layer) << 1 |
                                       (S.Crc ? 0 : 1));
  const auto B2 = static_cast<uint8_t>(S.BitrateIndex << 4 | S.SampleIndex << 2 |
                                       (S.Padding ? 2 : 0) | (S.Private ? 1 : 0));
  return {0xFF, B1, B2, static_cast<uint8_t>(S.Mode << 6)};
}

inline int FrameLengthOf(const TFrameKind& S) {
  const auto H = HeaderBytes(S);
  return TMpegInfo::GetFrameHeader(H, 0).FrameLength;
}

// One whole frame: the header, then Fill up to the frame length. A free-format frame, whose
// length is only its padding, still gets its whole header.
inline TBytes Frame(const TFrameKind& S, uint8_t Fill = 0) {
  const auto H = HeaderBytes(S);
  TBytes F(static_cast<std::size_t>(std::max(FrameLengthOf(S), 4)), Fill);
  std::copy(H.begin(), H.end(), F.begin());
  return F;
}

// "Xing" at Offset, with the frame count when Count is given.
inline void PutXing(TBytes& F, std::size_t Offset, std::optional<uint32_t> Count) {
  const uint8_t Tag[12] = {'X',
                           'i',
                           'n',
                           'g',
                           0,
                           0,
                           0,
                           static_cast<uint8_t>(Count ? 1 : 0),
                           static_cast<uint8_t>(Count.value_or(0) >> 24),
                           static_cast<uint8_t>(Count.value_or(0) >> 16),
                           static_cast<uint8_t>(Count.value_or(0) >> 8),
                           static_cast<uint8_t>(Count.value_or(0))};
  if (F.size() < Offset + 12)
    F.resize(Offset + 12);
  std::copy(std::begin(Tag), std::end(Tag), F.begin() + static_cast<std::ptrdiff_t>(Offset));
}

inline void Append(TBytes& To, const TBytes& From, int Times = 1) {
  for (int I = 0; I < Times; ++I)
    To.insert(To.end(), From.begin(), From.end());
}

inline TBytes Repeat(const TFrameKind& S, int Times) {
  TBytes Out;
  Append(Out, Frame(S), Times);
  return Out;
}

} // namespace mpegtest
