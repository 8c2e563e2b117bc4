#include "mp3/MpegInfo.h"
#include "mp3/MpegStreamBuilder.h"
#include "mp3/ResultCodes.h"
#include "platform/MemoryStream.h"
#include "support/ChildProcess.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace mpegtest;

namespace {

uint8_t Scan(TMpegInfo& Info, const TBytes& Bytes, int64_t Start = 0) {
  TMemoryStream S(Bytes);
  S.Seek(Start);
  return Info.LoadFromStream(S);
}

const TFrameKind Cbr128{};                                                           // 417 bytes
const TFrameKind Mpeg2Cbr64{.Version = 2, .BitrateIndex = 8};                        // 208 bytes
const TFrameKind Mpeg2Cbr8{.Version = 2, .BitrateIndex = 1};                         // 26 bytes
const TFrameKind LayerOne384{.Layer = 1, .BitrateIndex = 12};                        // 416 bytes
const TFrameKind FreeFormatLayerOne{.Layer = 1, .BitrateIndex = 0, .Padding = true}; // 4 bytes

TEST(MpegInfoTest, FrameLength) {
  struct Case {
    uint8_t Version, Layer;
    bool Padding;
    int Samplerate, Bitrate, Expected;
  };
  const Case Cases[] = {
      {1, 3, false, 44100, 128, 417},
      {1, 3, true, 44100, 128, 418},
      {2, 3, false, 22050, 64, 208},
      {1, 1, false, 44100, 384, 416},
      {1, 1, true, 44100, 384, 420},
      {3, 3, false, 8000, 8, 72},
      {1, 2, false, 32000, 384, 1728},
      // Layer II frames hold 1152 samples at every sample rate: 144000, not 72000.
      {2, 2, false, 22050, 64, 417},
      {2, 2, true, 24000, 48, 289},
      {3, 2, false, 8000, 8, 144},
      {2, 1, false, 22050, 32, 68},
      {1, 3, false, 0, 128, -2},
      {2, 1, false, 0, 32, -2},
      {1, 3, true, 44100, 0, 1}, // free format: only the padding
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TMpegInfo::GetFrameLength(C.Version, C.Layer, C.Padding, C.Samplerate, C.Bitrate),
              C.Expected)
        << int(C.Version) << "/" << int(C.Layer) << " " << C.Samplerate << " " << C.Bitrate;
}

TEST(MpegInfoTest, HeaderValidation) {
  struct Case {
    const char* Name;
    std::array<uint8_t, 4> Bytes;
    bool Valid;
    int Bitrate, Samplerate, FrameLength;
  };
  const Case Cases[] = {
      {"MPEG-1 III 128k", HeaderBytes(Cbr128), true, 128, 44100, 417},
      {"no sync", {0xFF, 0xDB, 0x90, 0x00}, false, 0, 0, 0},
      {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, false, 0, 0, 0},
      {"reserved layer", {0xFF, 0xF9, 0x90, 0x00}, false, 0, 0, 0},
      {"bitrate 15", {0xFF, 0xFB, 0xF0, 0x00}, false, 0, 0, 0},
      {"samplerate index 3", HeaderBytes({.SampleIndex = 3}), false, 128, 0, 0},
      {"II 32k stereo", HeaderBytes({.Layer = 2, .BitrateIndex = 1}), false, 32, 44100, 0},
      {"II 32k mono", HeaderBytes({.Layer = 2, .BitrateIndex = 1, .Mode = 3}), true, 32, 44100,
       104},
      {"II 80k joint", HeaderBytes({.Layer = 2, .BitrateIndex = 5, .Mode = 1}), false, 80, 44100,
       0},
      {"II 384k mono", HeaderBytes({.Layer = 2, .BitrateIndex = 14, .Mode = 3}), false, 384, 44100,
       0},
      {"II 384k stereo", HeaderBytes({.Layer = 2, .BitrateIndex = 14}), true, 384, 44100, 1253},
      {"MPEG-2.5 III 8k 8000", HeaderBytes({.Version = 3, .BitrateIndex = 1, .SampleIndex = 2}),
       true, 8, 8000, 72},
      // The bitrate/mode pairs are MPEG-1's; MPEG-2 layer II allows stereo at these rates.
      {"MPEG-2 II 32k stereo", HeaderBytes({.Version = 2, .Layer = 2, .BitrateIndex = 4}), true, 32,
       22050, 208},
      {"MPEG-2 II 48k joint", HeaderBytes({.Version = 2, .Layer = 2, .BitrateIndex = 6, .Mode = 1}),
       true, 48, 22050, 313},
      {"MPEG-2.5 II 56k stereo", HeaderBytes({.Version = 3, .Layer = 2, .BitrateIndex = 7}), true,
       56, 11025, 731},
      {"MPEG-2 II 80k dual", HeaderBytes({.Version = 2, .Layer = 2, .BitrateIndex = 9, .Mode = 2}),
       true, 80, 22050, 522},
      {"free format, no padding", HeaderBytes({.BitrateIndex = 0}), false, 0, 44100, 0},
      {"free format, padding", HeaderBytes({.BitrateIndex = 0, .Padding = true}), true, 0, 44100,
       1},
  };
  for (const Case& C : Cases) {
    const TMpegHeader H = TMpegInfo::GetFrameHeader(C.Bytes, 0);
    EXPECT_EQ(H.Valid, C.Valid) << C.Name;
    if (C.Bitrate) {
      EXPECT_EQ(H.Bitrate, C.Bitrate) << C.Name;
    }
    if (C.Samplerate) {
      EXPECT_EQ(H.Samplerate, C.Samplerate) << C.Name;
    }
    if (C.Valid) {
      EXPECT_EQ(H.FrameLength, C.FrameLength) << C.Name;
    }
  }
}

// Every entry of the bitrate and sample rate tables, through the header that selects it, against
// ISO/IEC 11172-3 (MPEG-1) and ISO/IEC 13818-3 (the lower sample rates; MPEG-2.5 repeats them).
TEST(MpegInfoTest, EveryTableEntryIsTheStandards) {
  const int Mpeg1[4][15] = {{},
                            {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                            {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                            {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  const int Lower[4][15] = {{},
                            {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
  const int Rates[4][3] = {{}, {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  for (int Version = 1; Version <= 3; ++Version) {
    for (int Layer = 1; Layer <= 3; ++Layer) {
      for (int Index = 0; Index <= 14; ++Index) {
        const int Expected = Version == 1 ? Mpeg1[Layer][Index] : Lower[Layer][Index];
        EXPECT_EQ(MpegBitrates[Version][Layer][Index], Expected)
            << "version " << Version << " layer " << Layer << " index " << Index;
        for (int SampleIndex = 0; SampleIndex <= 2; ++SampleIndex) {
          // Mono and stereo: each table entry is legal in one of them.
          for (const int Mode : {0, 3}) {
            const TMpegHeader H = TMpegInfo::GetFrameHeader(HeaderBytes({.Version = Version,
                                                                         .Layer = Layer,
                                                                         .BitrateIndex = Index,
                                                                         .SampleIndex = SampleIndex,
                                                                         .Padding = Index == 0,
                                                                         .Mode = Mode}),
                                                            0);
            EXPECT_EQ(H.Bitrate, Expected) << Version << "/" << Layer << "/" << Index;
            EXPECT_EQ(H.Samplerate, Rates[Version][SampleIndex]) << Version << "/" << SampleIndex;
          }
        }
      }
      EXPECT_EQ(MpegBitrates[Version][Layer][15], 0);
    }
    EXPECT_EQ(MpegSamplerates[Version][3], 0);
    for (int SampleIndex = 0; SampleIndex <= 2; ++SampleIndex)
      EXPECT_EQ(MpegSamplerates[Version][SampleIndex], Rates[Version][SampleIndex]);
  }
}

// Streams of MPEG-2 and MPEG-2.5 layer II frames are found (their second header stands 1152
// samples on), stereo at the low bitrates included.
TEST(MpegInfoTest, LowSampleRateLayerTwoStreams) {
  struct Case {
    const char* Name;
    TFrameKind Kind;
    int Duration;
  };
  const Case Cases[] = {
      // 417 bytes, 1152 samples at 22050 Hz: 400 frames last 20.9 s.
      {"MPEG-2 II 64k stereo", {.Version = 2, .Layer = 2, .BitrateIndex = 8}, 20},
      {"MPEG-2 II 48k stereo 24000",
       {.Version = 2, .Layer = 2, .BitrateIndex = 6, .SampleIndex = 1},
       19},
      {"MPEG-2.5 II 32k stereo 8000",
       {.Version = 3, .Layer = 2, .BitrateIndex = 4, .SampleIndex = 2},
       57},
  };
  for (const Case& C : Cases) {
    TBytes File = {'I', 'D', '3'};
    Append(File, Repeat(C.Kind, 400));
    TMpegInfo Info;
    ASSERT_EQ(Scan(Info, File), rcOk) << C.Name;
    EXPECT_EQ(Info.Layer, 2) << C.Name;
    EXPECT_EQ(Info.FirstHeaderPosition, 3) << C.Name;
    EXPECT_EQ(Info.Duration, C.Duration) << C.Name;
  }
}

TEST(MpegInfoTest, HeaderFields) {
  const std::array<uint8_t, 4> B = {0xFF, 0xF2, 0xA6, 0x7F}; // MPEG-2 III CRC, 24000, pad, ...
  const TMpegHeader H = TMpegInfo::GetFrameHeader(B, 0);
  ASSERT_TRUE(H.Valid);
  EXPECT_EQ(H.Version, 2);
  EXPECT_EQ(H.Layer, 3);
  EXPECT_TRUE(H.Protection);
  EXPECT_EQ(H.Bitrate, 96);
  EXPECT_EQ(H.Samplerate, 24000);
  EXPECT_TRUE(H.Padding);
  EXPECT_EQ(H.ChannelMode, 1);
  EXPECT_EQ(H.Extension, 3);
  EXPECT_TRUE(H.Copyright);
  EXPECT_TRUE(H.Original);
  EXPECT_EQ(H.Emphasis, 3);
  EXPECT_EQ(H.FrameLength, 289);
  // Bytes that are not there make no header.
  EXPECT_FALSE(TMpegInfo::GetFrameHeader(std::span(B).first(3), 0).Valid);
  EXPECT_FALSE(TMpegInfo::GetFrameHeader(B, 2).Valid);
}

TEST(MpegInfoTest, XingHeaderOffsets) {
  struct Case {
    TFrameKind Kind;
    std::size_t Offset;
  };
  const Case Cases[] = {{Cbr128, 36},
                        {{.Mode = 3}, 21},
                        {{.Crc = true}, 36}, // the CRC does not move it
                        {Mpeg2Cbr64, 21},
                        {{.Version = 2, .BitrateIndex = 8, .Mode = 3}, 13},
                        {{.Version = 3, .BitrateIndex = 8, .Mode = 2}, 21}};
  for (const Case& C : Cases) {
    TBytes F = Frame(C.Kind);
    const TMpegHeader H = TMpegInfo::GetFrameHeader(F, 0);
    PutXing(F, C.Offset, 0x01020304);
    TXingHeader X = TMpegInfo::GetXingHeader(H, F, 0);
    EXPECT_TRUE(X.Found) << C.Offset;
    EXPECT_EQ(X.Frames, 0x01020304);
    EXPECT_EQ(X.FrameLength, H.FrameLength);
    // Without the count bit the count is not read.
    PutXing(F, C.Offset, std::nullopt);
    F[C.Offset + 11] = 9;
    X = TMpegInfo::GetXingHeader(H, F, 0);
    EXPECT_TRUE(X.Found);
    EXPECT_EQ(X.Frames, 0);
    // The buffer must reach the count's last byte, even without the bit.
    EXPECT_FALSE(TMpegInfo::GetXingHeader(H, std::span(F).first(C.Offset + 11), 0).Found);
    EXPECT_TRUE(TMpegInfo::GetXingHeader(H, std::span(F).first(C.Offset + 12), 0).Found);
    // Anywhere else it is not looked for.
    TBytes Moved = Frame(C.Kind);
    PutXing(Moved, C.Offset + 1, 5);
    EXPECT_FALSE(TMpegInfo::GetXingHeader(H, Moved, 0).Found);
  }
}

TEST(MpegInfoTest, NewObjectIsEmpty) {
  const TMpegInfo Info;
  EXPECT_EQ(Info.FileSize, 0);
  EXPECT_EQ(Info.Duration, 0);
  EXPECT_EQ(Info.FirstHeaderPosition, 0);
  EXPECT_FALSE(Info.Valid);
  EXPECT_FALSE(Info.Vbr);
}

// The three-header rule and where the stream may end.
TEST(MpegInfoTest, ThreeHeadersInARow) {
  const TBytes F = Frame(Cbr128);
  const auto Sync = HeaderBytes(Cbr128);
  struct Case {
    const char* Name;
    TBytes Bytes;
    uint8_t Result;
  };
  auto Join = [](std::initializer_list<TBytes> Parts) {
    TBytes Out;
    for (const TBytes& P : Parts)
      Append(Out, P);
    return Out;
  };
  const TBytes Empty;
  const TBytes ThreeBytes{0xFF, 0xFB, 0x90};
  const TBytes FullThird(Sync.begin(), Sync.end());
  const TBytes ThirdSyncOnly{0xFF, 0xFB, 0x00, 0x00}; // only the sync of the third is tested
  const TBytes ThirdTooShort{0xFF, 0xFB, 0x90};       // r + 3 must lie inside the stream
  const TBytes NoSync{0xFF, 0x1B, 0x90, 0x00};
  const Case Cases[] = {
      {"empty", Empty, rcNoMpegFrame},
      {"three bytes", ThreeBytes, rcNoMpegFrame},
      {"one frame", F, rcNoMpegFrame},
      {"two frames", Join({F, F}), rcNoMpegFrame},
      {"two frames and a header", Join({F, F, FullThird}), rcOk},
      {"two frames and a bare sync", Join({F, F, ThirdSyncOnly}), rcOk},
      {"two frames and three bytes", Join({F, F, ThirdTooShort}), rcNoMpegFrame},
      {"third without sync", Join({F, F, NoSync}), rcNoMpegFrame},
      {"second one byte late", Join({F, {0}, F, F, F}), rcOk}, // found at the second frame
      {"gaps everywhere", Join({F, {0}, F, {0}, F, {0}, F}), rcNoMpegFrame},
  };
  for (const Case& C : Cases) {
    TMpegInfo Info;
    EXPECT_EQ(Scan(Info, C.Bytes), C.Result) << C.Name;
    EXPECT_EQ(Info.Valid, C.Result == rcOk) << C.Name;
    EXPECT_EQ(Info.FileSize, static_cast<int64_t>(C.Bytes.size())) << C.Name;
    if (C.Result != rcOk) {
      EXPECT_EQ(Info.FirstHeaderPosition, -1) << C.Name;
    }
  }
  TMpegInfo Info;
  ASSERT_EQ(Scan(Info, Join({F, {0}, F, F, F})), rcOk);
  EXPECT_EQ(Info.FirstHeaderPosition, 418);
}

// A leading tag is scanned like audio: a sync pattern inside it counts only when two more
// headers follow at the right distances.
TEST(MpegInfoTest, FalseSyncInsideLeadingTag) {
  for (const std::size_t TagSize : {2000u, 70000u, 200000u}) {
    TBytes Bytes(TagSize, 0x20);
    std::copy_n("ID3\x03", 4, Bytes.begin());
    for (std::size_t I = 100; I + 4 < TagSize; I += 997) {
      const auto H = HeaderBytes(Cbr128); // a valid header ...
      std::copy(H.begin(), H.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(I));
    }
    // ... and one with a valid second header but no third.
    const TBytes Two = [] {
      TBytes T = Frame(Cbr128, 0x20);
      Append(T, Frame(Cbr128, 0x20));
      return T;
    }();
    std::copy(Two.begin(), Two.end(), Bytes.begin() + 10);
    const auto AudioStart = static_cast<int64_t>(Bytes.size());
    Append(Bytes, Repeat(Cbr128, 5));
    TMpegInfo Info;
    ASSERT_EQ(Scan(Info, Bytes), rcOk) << TagSize;
    EXPECT_EQ(Info.FirstHeaderPosition, AudioStart);
    EXPECT_EQ(Info.Frames, 5);
    EXPECT_EQ(Info.Bitrate, 128);
    EXPECT_FALSE(Info.Vbr);
  }
}

// Three headers in a row inside a well-formed tag at the start (the marks of a UTF-16 comment, a
// picture) are not the audio: it is looked for after the tag, and inside it only when nothing
// follows the tag.
TEST(MpegInfoTest, AudioIsLookedForAfterTheLeadingTag) {
  const TBytes Chain = Repeat(LayerOne384, 3);
  const TBytes Audio = Repeat(Mpeg2Cbr64, 6);
  const auto TagOf = [&](uint8_t Version, uint8_t Flags, uint32_t Size) {
    TBytes T{'I',
             'D',
             '3',
             Version,
             0,
             Flags,
             uint8_t(Size >> 21 & 0x7F),
             uint8_t(Size >> 14 & 0x7F),
             uint8_t(Size >> 7 & 0x7F),
             uint8_t(Size & 0x7F)};
    Append(T, TBytes(20, 0x20));
    Append(T, Chain);
    Append(T, TBytes(Size - 20 - Chain.size(), 0x20));
    return T;
  };
  const auto Body = static_cast<uint32_t>(20 + Chain.size() + 100);
  const auto Joined = [](std::initializer_list<TBytes> Parts) {
    TBytes Out;
    for (const TBytes& P : Parts)
      Append(Out, P);
    return Out;
  };
  const TBytes Footer{'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 0};
  TBytes Unsafe = TagOf(3, 0, Body);
  Unsafe[9] |= 0x80; // not a syncsafe size: no tag to skip
  TBytes Claiming = TagOf(3, 0, Body);
  Claiming[6] = 0x01; // 2 MB more than the file holds
  struct Case {
    const char* Name;
    TBytes Bytes;
    int64_t First;
    int Version;
  };
  const Case Cases[] = {
      {"audio after the tag", Joined({TagOf(3, 0, Body), Audio}), 10 + Body, 2},
      {"after the footer", Joined({TagOf(4, 0x10, Body), Footer, Audio}), 20 + Body, 2},
      {"a size that is not syncsafe", Joined({Unsafe, Audio}), 30, 1},
      {"nothing but junk after the tag", Joined({TagOf(3, 0, Body), TBytes(3000, 0x20)}), 30, 1},
      {"a tag claiming more than the file", Joined({Claiming, Audio}), 30, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMpegInfo Info;
    ASSERT_EQ(Scan(Info, C.Bytes), rcOk);
    EXPECT_EQ(Info.FirstHeaderPosition, C.First);
    EXPECT_EQ(Info.Version, C.Version);
  }
}

TEST(MpegInfoTest, ScanStartsAtTheStreamPosition) {
  TBytes Bytes = Repeat(Cbr128, 4);
  Append(Bytes, Repeat(Mpeg2Cbr64, 4));
  TMpegInfo Info;
  ASSERT_EQ(Scan(Info, Bytes, 1), rcOk);
  EXPECT_EQ(Info.FirstHeaderPosition, 417); // positions stay absolute
  EXPECT_EQ(Info.FileSize, static_cast<int64_t>(Bytes.size()));
  EXPECT_EQ(Info.Frames, (static_cast<int>(Bytes.size()) - 417) / 417);
  ASSERT_EQ(Scan(Info, Bytes, 3 * 417 + 1), rcOk);
  EXPECT_EQ(Info.FirstHeaderPosition, 4 * 417);
  EXPECT_EQ(Info.Version, 2);
  EXPECT_EQ(Scan(Info, Bytes, static_cast<int64_t>(Bytes.size()) + 10), rcNoMpegFrame);
  EXPECT_EQ(Info.FirstHeaderPosition, -1); // a start past the end finds nothing
  EXPECT_EQ(Info.Version, 2);
}

// The worked examples: constant bitrate from the file size, Xing average bitrate.
TEST(MpegInfoTest, WorkedExamples) {
  TBytes Cbr(4096, 0);
  while (Cbr.size() < 5000000)
    Append(Cbr, Frame(Cbr128, 0x55));
  Cbr.resize(5000000);
  TMpegInfo Info;
  ASSERT_EQ(Scan(Info, Cbr), rcOk);
  EXPECT_EQ(Info.FirstHeaderPosition, 4096);
  EXPECT_EQ(Info.Duration, 312);
  EXPECT_EQ(Info.Frames, 4995904 / 417);
  EXPECT_EQ(Info.Bitrate, 128);
  EXPECT_EQ(Info.Samplerate, 44100);
  EXPECT_EQ(Info.Version, 1);
  EXPECT_EQ(Info.Layer, 3);
  EXPECT_FALSE(Info.Vbr);
  EXPECT_TRUE(Info.Valid);

  TBytes Vbr = Frame(Cbr128);
  PutXing(Vbr, 36, 10000);
  Append(Vbr, Repeat(Cbr128, 2));
  Vbr.resize(417 + 4000000);
  ASSERT_EQ(Scan(Info, Vbr), rcOk);
  EXPECT_EQ(Info.Bitrate, 122);
  EXPECT_EQ(Info.Duration, 261); // 10,000 frames of 1152 samples at 44100 Hz: 261.2 s
  EXPECT_EQ(Info.Frames, 10000);
  EXPECT_TRUE(Info.Vbr);
}

// The Xing average uses the frame's own samples per frame: 1152, 576 for MPEG-2/2.5 layer III,
// 384 for layer I.
TEST(MpegInfoTest, XingAverageBitrate) {
  struct Case {
    const char* Name;
    TFrameKind Kind;
    std::size_t Offset;
    uint32_t Frames;
    int64_t Bytes;
    int Bitrate, Duration;
  };
  const Case Cases[] = {
      // 1000 frames of 576 samples at 22050 Hz last 26.1 s.
      {"MPEG-2 III", Mpeg2Cbr64, 21, 1000, 208000, 63, 26},
      {"MPEG-2.5 III mono",
       {.Version = 3, .BitrateIndex = 4, .SampleIndex = 2, .Mode = 3},
       13,
       500,
       72000,
       16,
       36},
      {"MPEG-2 II", {.Version = 2, .Layer = 2, .BitrateIndex = 8}, 21, 1000, 417000, 63, 52},
      // A low average (9.8 kbit/s, kept as 9) must not stretch the length: 1000 x 576 / 8000.
      {"low bitrate",
       {.Version = 3, .BitrateIndex = 1, .SampleIndex = 2, .Mode = 3},
       13,
       1000,
       88000,
       9,
       72},
      {"layer I", LayerOne384, 36, 1000, 416000, 382, 8},
      {"MPEG-1 II", {.Layer = 2, .BitrateIndex = 10}, 36, 100, 62693, 191, 2},
  };
  for (const Case& C : Cases) {
    TBytes Bytes = Frame(C.Kind);
    PutXing(Bytes, C.Offset, C.Frames);
    const auto First = static_cast<int64_t>(Bytes.size());
    Append(Bytes, Repeat(C.Kind, 2));
    Bytes.resize(static_cast<std::size_t>(First + C.Bytes));
    TMpegInfo Info;
    ASSERT_EQ(Scan(Info, Bytes), rcOk) << C.Name;
    EXPECT_TRUE(Info.Vbr) << C.Name;
    EXPECT_EQ(Info.Bitrate, C.Bitrate) << C.Name;
    EXPECT_EQ(Info.Duration, C.Duration) << C.Name;
    EXPECT_EQ(Info.Frames, static_cast<int32_t>(C.Frames)) << C.Name;
  }
}

// A Xing header without a usable count abandons that frame; the next one starts a constant
// bitrate stream.
TEST(MpegInfoTest, XingWithoutFrameCount) {
  struct Case {
    const char* Name;
    std::optional<uint32_t> Count;
  };
  const Case Cases[] = {
      {"no count bit", std::nullopt}, {"count 0", 0u}, {"count past 2^31", 0x80000001u}};
  for (const Case& C : Cases) {
    TBytes Bytes = Frame(Cbr128);
    PutXing(Bytes, 36, C.Count);
    Append(Bytes, Frame({.BitrateIndex = 5}, 0x11), 4); // 64 kbit/s, 208 bytes
    Bytes.resize(417 + 3 * 208 + 4);
    TMpegInfo Info;
    ASSERT_EQ(Scan(Info, Bytes), rcOk) << C.Name;
    EXPECT_FALSE(Info.Vbr) << C.Name;
    EXPECT_EQ(Info.FirstHeaderPosition, 417) << C.Name;
    EXPECT_EQ(Info.Bitrate, 64) << C.Name;
    EXPECT_EQ(Info.Frames, (3 * 208 + 4) / 208) << C.Name;
  }
}

TEST(MpegInfoTest, FreeFormatIsNeverAccepted) {
  TMpegInfo Info;
  EXPECT_EQ(Scan(Info, Repeat(FreeFormatLayerOne, 50)), rcNoMpegFrame);
  EXPECT_FALSE(Info.Valid);
  EXPECT_EQ(Info.FirstHeaderPosition, -1);
  // A real stream after it is found.
  TBytes Bytes = Repeat(FreeFormatLayerOne, 50);
  Append(Bytes, Repeat(Cbr128, 3));
  ASSERT_EQ(Scan(Info, Bytes), rcOk);
  EXPECT_EQ(Info.FirstHeaderPosition, 200);
  EXPECT_EQ(Info.Bitrate, 128);
}

// Everything after the first header counts, a trailing ID3v1 tag included.
TEST(MpegInfoTest, TrailingTagCountsAsAudio) {
  TBytes Bytes = Repeat(Mpeg2Cbr8, 38); // 988 bytes at 8 kbit/s: just under a second
  TMpegInfo Info;
  ASSERT_EQ(Scan(Info, Bytes), rcOk);
  EXPECT_EQ(Info.Duration, 0);
  TBytes Tag(128, 0);
  std::copy_n("TAG", 3, Tag.begin());
  Append(Bytes, Tag);
  ASSERT_EQ(Scan(Info, Bytes), rcOk);
  EXPECT_EQ(Info.Duration, 1);
  EXPECT_EQ(Info.Frames, 1116 / 26);
}

// A failed scan changes only Valid, FirstHeaderPosition and FileSize.
TEST(MpegInfoTest, FailedScanKeepsTheLastStream) {
  TBytes Cbr(4096, 0);
  while (Cbr.size() < 5000000)
    Append(Cbr, Frame(Cbr128));
  Cbr.resize(5000000);
  TMpegInfo Info;
  ASSERT_EQ(Scan(Info, Cbr), rcOk);
  ASSERT_EQ(Info.Duration, 312);
  EXPECT_EQ(Scan(Info, TBytes(3000, 0xFF)), rcNoMpegFrame);
  EXPECT_EQ(Info.Duration, 312);
  EXPECT_EQ(Info.Bitrate, 128);
  EXPECT_EQ(Info.Frames, 4995904 / 417);
  EXPECT_FALSE(Info.Valid);
  EXPECT_EQ(Info.FirstHeaderPosition, -1);
  EXPECT_EQ(Info.FileSize, 3000);
}

class TFailingStream : public TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  std::size_t Read(void*, std::size_t) override { throw EReadError(); }
};

// A read that fails on the first window still ends the last stream's validity, as a scan that
// found nothing does; the lengths stay.
TEST(MpegInfoTest, StreamErrorIsAResultCode) {
  TMpegInfo Info;
  ASSERT_EQ(Scan(Info, Repeat(Cbr128, 3)), rcOk);
  ASSERT_TRUE(Info.Valid);
  const int32_t Duration = Info.Duration;
  TFailingStream S(Repeat(Cbr128, 5));
  EXPECT_EQ(Info.LoadFromStream(S), rcReadFailed);
  EXPECT_EQ(Info.Duration, Duration);
  EXPECT_EQ(Info.Bitrate, 128);
  EXPECT_FALSE(Info.Valid);
  EXPECT_EQ(Info.FirstHeaderPosition, -1);
  EXPECT_EQ(Info.FileSize, 5 * 417);
}

class MpegInfoFileTest : public ::testing::Test {
protected:
  std::u16string Name(const char* Leaf) const { return (Dir / Leaf).u16string(); }
  void WriteSong(const char* Leaf, int Frames) const {
    const TBytes Audio = Repeat(Cbr128, Frames);
    std::ofstream((Dir / Leaf), std::ios::binary)
        .write(reinterpret_cast<const char*>(Audio.data()),
               static_cast<std::streamsize>(Audio.size()));
  }
  TTestFolder Folder;
  const std::filesystem::path Dir = Folder.Path();
};

TEST_F(MpegInfoFileTest, OnlyRegularFilesAreRead) {
  WriteSong("song.mp3", 40);
  std::filesystem::create_directory(Dir / "folder.mp3");
#ifdef _WIN32
  const std::u16string Devices[] = {u"NUL", u"CON", u"\\\\.\\NUL"};
#else
  const std::u16string Devices[] = {u"/dev/null", u"/dev/zero"};
#endif

  TMpegInfo Info;
  ASSERT_EQ(Info.LoadFromFile(Name("song.mp3")), rcOk);
  EXPECT_EQ(Info.Frames, 40);
  std::vector<std::u16string> Names = {Name("folder.mp3"), Name("missing.mp3"), Name(""), u""};
  Names.insert(Names.end(), std::begin(Devices), std::end(Devices));
  for (const std::u16string& N : Names) {
    SCOPED_TRACE(std::filesystem::path(N).string());
    EXPECT_EQ(Info.LoadFromFile(N), rcNoFile);
    EXPECT_TRUE(Info.Valid); // nothing changed
    EXPECT_EQ(Info.FileSize, 40 * 417);
  }
}

TEST_F(MpegInfoFileTest, FifosAreNotOpenedAndLinksAreFollowed) {
#ifndef _WIN32
  WriteSong("song.mp3", 40);
  ASSERT_EQ(::mkfifo((Dir / "fifo.mp3").c_str(), 0600), 0);
  std::filesystem::create_symlink(Dir / "song.mp3", Dir / "link.mp3");
  TMpegInfo Info;
  ASSERT_EQ(Info.LoadFromFile(Name("song.mp3")), rcOk);
  EXPECT_EQ(Info.LoadFromFile(Name("fifo.mp3")), rcNoFile); // a fifo never blocks
  EXPECT_TRUE(Info.Valid);
  EXPECT_EQ(Info.FileSize, 40 * 417);
  Info.FileSize = 0;
  EXPECT_EQ(Info.LoadFromFile(Name("link.mp3")), rcOk);
  EXPECT_EQ(Info.FileSize, 40 * 417);
#else
  GTEST_SKIP() << "fifos are a Linux file type, and a symbolic link on Windows takes a privilege "
                  "the tests do not have";
#endif
}

// A file that exists but cannot be opened: no read permission on Linux, held open by another
// program that shares nothing on Windows.
TEST_F(MpegInfoFileTest, UnreadableFileGivesReadFailed) {
  WriteSong("locked.mp3", 4);
#ifdef _WIN32
  const HANDLE Held =
      ::CreateFileW(reinterpret_cast<const wchar_t*>(Name("locked.mp3").c_str()), GENERIC_READ, 0,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(Held, INVALID_HANDLE_VALUE);
  TMpegInfo Info;
  EXPECT_EQ(Info.LoadFromFile(Name("locked.mp3")), rcReadFailed);
  EXPECT_EQ(Info.FileSize, 0);
  ::CloseHandle(Held);
#else
  // Root reads every file: the read runs in a child that gives up root first.
  std::filesystem::permissions(Dir / "locked.mp3", std::filesystem::perms::none);
  const std::string Result = testchild::Run([&]() -> std::string {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      return "cannot give up root";
    TMpegInfo Info;
    const uint8_t Code = Info.LoadFromFile(Name("locked.mp3"));
    if (Code != rcReadFailed)
      return "code " + std::to_string(Code);
    return Info.FileSize == 0 ? "" : "the size changed";
  });
  EXPECT_EQ(Result, "");
#endif
}

} // namespace
