// The scan reads through a large window for speed; its results must equal those of the plain
// scan through a 512-byte window, re-read at its last four bytes, with separate reads for the
// second frame and the third sync beyond it. That plain scan is written out here as the oracle
// and both run on the same generated streams.
#include "mp3/MpegInfo.h"
#include "mp3/MpegStreamBuilder.h"
#include "mp3/ResultCodes.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <random>

using namespace mpegtest;

namespace {

#ifdef __SIZEOF_INT128__
__extension__ typedef __int128 TWide;
#else
// A 32-bit target has no 128-bit integer; the streams made here are small enough for 64 bits
// (sample rate times bytes, and 144000 times a 32-bit frame count, stay far below 2^63).
typedef int64_t TWide;
#endif

TBytes ReadAt(const TBytes& File, int64_t Pos, int64_t Count) {
  const int64_t Size = static_cast<int64_t>(File.size());
  const int64_t From = std::min(Pos, Size);
  const int64_t To = std::min(Pos + Count, Size);
  return TBytes(File.begin() + From, File.begin() + To);
}

uint8_t PlainScan(TMpegInfo& I, const TBytes& File, int64_t Start) {
  const int64_t Size = static_cast<int64_t>(File.size());
  I.Valid = false;
  I.FirstHeaderPosition = -1;
  I.FileSize = Size;
  TBytes Window = ReadAt(File, Start, 512);
  int64_t W = Start;
  for (int64_t P = Start; P + 3 < Size; ++P) {
    auto Idx = static_cast<std::size_t>(P - W);
    if (Idx == Window.size() - 4) {
      Window = ReadAt(File, P, static_cast<int64_t>(Window.size()));
      W = P;
      Idx = 0;
    }
    const TMpegHeader H1 = TMpegInfo::GetFrameHeader(Window, Idx);
    if (!H1.Valid)
      continue;
    const int64_t Q = P + H1.FrameLength;
    if (Q + 3 >= Size)
      continue;
    TXingHeader X;
    TMpegHeader H2;
    const int64_t WindowEnd = W + static_cast<int64_t>(Window.size());
    if (Q + 4 <= WindowEnd) {
      X = TMpegInfo::GetXingHeader(H1, Window, Idx);
      H2 = TMpegInfo::GetFrameHeader(Window, Idx + H1.FrameLength);
    } else {
      const TBytes B = ReadAt(File, P, H1.FrameLength + 4);
      X = TMpegInfo::GetXingHeader(H1, B, 0);
      H2 = TMpegInfo::GetFrameHeader(B, H1.FrameLength);
    }
    if (!H2.Valid)
      continue;
    const int64_t R = Q + H2.FrameLength;
    if (R + 3 >= Size)
      continue;
    const TBytes Third = R + 4 <= WindowEnd ? ReadAt(Window, R - W, 4) : ReadAt(File, R, 4);
    if (Third[0] != 0xFF || Third[1] < 0xE0)
      continue;

    I.Version = H1.Version;
    I.Layer = H1.Layer;
    I.Protection = H1.Protection;
    I.Samplerate = H1.Samplerate;
    I.ChannelMode = H1.ChannelMode;
    I.Extension = H1.Extension;
    I.Copyright = H1.Copyright;
    I.Original = H1.Original;
    I.Emphasis = H1.Emphasis;
    if (X.Found) {
      const int64_t Bytes = Size - P - X.FrameLength;
      const int Factor = H1.Layer == 1 ? 48 : (H1.Layer == 3 && H1.Version != 1 ? 72 : 144);
      if (X.Frames <= 0)
        continue;
      I.Bitrate =
          static_cast<uint16_t>(TWide{I.Samplerate} * Bytes / (TWide{1000} * Factor * X.Frames));
      I.Vbr = true;
      if (I.Bitrate == 0)
        continue;
      I.Duration = static_cast<int32_t>(TWide{X.Frames} * Factor * 8 / I.Samplerate);
      I.Frames = X.Frames;
    } else {
      const int64_t Bytes = Size - P;
      I.Frames = static_cast<int32_t>(Bytes / H1.FrameLength);
      I.Bitrate = static_cast<uint16_t>(H1.Bitrate);
      I.Vbr = false;
      if (I.Bitrate == 0)
        continue;
      I.Duration = static_cast<int32_t>(TWide{Bytes} * 8 / (TWide{I.Bitrate} * 1000));
    }
    I.Valid = true;
    I.FirstHeaderPosition = P;
    return rcOk;
  }
  return rcNoMpegFrame;
}

void ExpectSame(const TMpegInfo& A, const TMpegInfo& B, const std::string& What) {
  EXPECT_EQ(A.FileSize, B.FileSize) << What;
  EXPECT_EQ(A.Version, B.Version) << What;
  EXPECT_EQ(A.Layer, B.Layer) << What;
  EXPECT_EQ(A.Protection, B.Protection) << What;
  EXPECT_EQ(A.Bitrate, B.Bitrate) << What;
  EXPECT_EQ(A.Samplerate, B.Samplerate) << What;
  EXPECT_EQ(A.ChannelMode, B.ChannelMode) << What;
  EXPECT_EQ(A.Extension, B.Extension) << What;
  EXPECT_EQ(A.Copyright, B.Copyright) << What;
  EXPECT_EQ(A.Original, B.Original) << What;
  EXPECT_EQ(A.Emphasis, B.Emphasis) << What;
  EXPECT_EQ(A.Frames, B.Frames) << What;
  EXPECT_EQ(A.Duration, B.Duration) << What;
  EXPECT_EQ(A.Vbr, B.Vbr) << What;
  EXPECT_EQ(A.Valid, B.Valid) << What;
  EXPECT_EQ(A.FirstHeaderPosition, B.FirstHeaderPosition) << What;
}

// Both scans on one stream; the objects are reused so that what an abandoned candidate leaves
// behind is compared too.
uint8_t CompareOn(TMpegInfo& Ours, TMpegInfo& Plain, const TBytes& File, int64_t Start,
                  const std::string& What) {
  TMemoryStream S(File);
  S.Seek(Start);
  const uint8_t Result = Ours.LoadFromStream(S);
  EXPECT_EQ(Result, PlainScan(Plain, File, Start)) << What;
  ExpectSame(Ours, Plain, What);
  return Result;
}

// An MPEG-2 layer III frame of 26 bytes whose Xing header, at offset 21, runs into the next
// frame: the plain scan sees it only while the next header lies in its 512-byte window.
TBytes ShortXingFrames() {
  const TFrameKind Short{.Version = 2, .BitrateIndex = 1, .Private = true}; // flags byte = 0x11
  TBytes First = Frame(Short);
  std::copy_n("Xing", 4, First.begin() + 21);
  TBytes Second = Frame(Short);
  Second[6] = 1; // frame count 1: its last three bytes lie in the second frame's body
  TBytes Out = First;
  Append(Out, Second);
  Append(Out, Frame(Short), 3);
  return Out;
}

TEST(MpegScanEquivalenceTest, XingReachFollowsThePlainWindow) {
  const TBytes Frames = ShortXingFrames();
  TMpegInfo Ours, Plain;
  int VbrSeen = 0, CbrSeen = 0;
  for (int Prefix = 0; Prefix < 1100; ++Prefix) {
    TBytes File(static_cast<std::size_t>(Prefix), 0);
    Append(File, Frames);
    ASSERT_EQ(CompareOn(Ours, Plain, File, 0, "prefix " + std::to_string(Prefix)), rcOk);
    (Ours.Vbr ? VbrSeen : CbrSeen)++;
  }
  EXPECT_GT(VbrSeen, 0);
  EXPECT_GT(CbrSeen, 0);
}

// The longest frames there are, laid across the ends of the read windows (8, 16 then 32 KiB
// reads), after quiet bytes or after sync bytes that are never headers.
TEST(MpegScanEquivalenceTest, LongFramesAcrossTheReadWindows) {
  const TBytes Frames = Repeat({.Layer = 2, .BitrateIndex = 14, .SampleIndex = 2}, 3); // 1728
  TMpegInfo Ours, Plain;
  struct Case {
    uint8_t Fill;
    int End;
  };
  for (const Case C : {Case{0xFF, 8192}, Case{0x00, 8192}, Case{0x00, 24576}, Case{0x00, 57344}}) {
    for (int Prefix = C.End - 3600; Prefix <= C.End + 8; Prefix += 11) {
      TBytes File(static_cast<std::size_t>(Prefix), C.Fill);
      File.back() = 0;
      Append(File, Frames);
      File.resize(File.size() - 1724); // the third header keeps only its first four bytes
      ASSERT_EQ(CompareOn(Ours, Plain, File, 0, "prefix " + std::to_string(Prefix)), rcOk);
      EXPECT_EQ(Ours.FirstHeaderPosition, Prefix);
    }
  }
}

TFrameKind RandomKind(std::mt19937& Rng) {
  TFrameKind S;
  S.Version = 1 + static_cast<int>(Rng() % 3);
  S.Layer = 1 + static_cast<int>(Rng() % 3);
  S.BitrateIndex = static_cast<int>(Rng() % 15);
  S.SampleIndex = static_cast<int>(Rng() % 3);
  S.Padding = Rng() % 2;
  S.Mode = static_cast<int>(Rng() % 4);
  S.Crc = Rng() % 2;
  S.Private = Rng() % 2;
  return S;
}

TBytes RandomStream(std::mt19937& Rng) {
  TBytes Out;
  const int Segments = 1 + static_cast<int>(Rng() % 8);
  for (int I = 0; I < Segments; ++I) {
    switch (Rng() % 7) {
    case 0: { // junk, rich in sync bytes
      const std::size_t N = Rng() % 3000;
      for (std::size_t K = 0; K < N; ++K)
        Out.push_back(Rng() % 5 == 0 ? 0xFF
                                     : static_cast<uint8_t>(Rng() % 3 ? 0xE0 | Rng() : Rng()));
      break;
    }
    case 1:
    case 2: { // a run of frames, the last one maybe cut
      const TFrameKind S = RandomKind(Rng);
      if (!TMpegInfo::GetFrameHeader(HeaderBytes(S), 0).Valid)
        break;
      TBytes Run = Repeat(S, 1 + static_cast<int>(Rng() % 5));
      Run.resize(Run.size() - Rng() % std::min<std::size_t>(Run.size(), 8));
      Append(Out, Run);
      break;
    }
    case 3: { // a Xing frame and its followers
      const TFrameKind S = RandomKind(Rng);
      const TMpegHeader H = TMpegInfo::GetFrameHeader(HeaderBytes(S), 0);
      if (!H.Valid)
        break;
      TBytes F = Frame(S);
      const std::size_t Offset = S.Version == 1 ? (S.Mode == 3 ? 21 : 36) : (S.Mode == 3 ? 13 : 21);
      const uint32_t Counts[] = {
          0, 1, 7, 1000, 0x7FFFFFFF, 0xFFFFFFF0, static_cast<uint32_t>(Rng())};
      PutXing(F, Offset, Rng() % 4 ? std::optional(Counts[Rng() % 7]) : std::nullopt);
      F.resize(H.FrameLength); // a short frame keeps only what fits
      Append(Out, F);
      Append(Out, Repeat(S, static_cast<int>(Rng() % 4)));
      break;
    }
    case 4:
      Append(Out, ShortXingFrames());
      break;
    case 5: // free format
      Append(Out, Repeat({.Layer = 1, .BitrateIndex = 0, .Padding = true}, 1 + Rng() % 20));
      break;
    case 6: // a long quiet stretch, to move across the read windows
      Out.resize(Out.size() + Rng() % 70000);
      break;
    }
  }
  return Out;
}

TEST(MpegScanEquivalenceTest, RandomStreams) {
  std::mt19937 Rng(20240611);
  TMpegInfo Ours, Plain;
  int Found = 0;
  for (int Round = 0; Round < 1500; ++Round) {
    const TBytes File = RandomStream(Rng);
    const int64_t Start = Rng() % 3 ? 0 : static_cast<int64_t>(Rng() % (File.size() + 2));
    if (CompareOn(Ours, Plain, File, Start, "round " + std::to_string(Round)) == rcOk)
      ++Found;
    if (::testing::Test::HasFailure())
      break;
  }
  EXPECT_GT(Found, 300); // the streams hold audio often enough to test something
}

} // namespace
