// The reader on real encoder output (tests/data, made by tools/make-test-data).
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

std::u16string DataFile(const std::string& Name) {
  return platform::Utf8ToUtf16(std::string(TAMBORIL_TEST_DATA) + "/" + Name);
}

TEST(MpegFixtureTest, LengthsOfEncodedFiles) {
  struct Case {
    const char* File;
    int Version, Layer, Samplerate, ChannelMode;
    bool Vbr;
    int Duration; // the encoded sound lasts Duration + 0.4 s
  };
  const Case Cases[] = {
      // lame's constant-bitrate files carry an Info header, read as a Xing header.
      {"cbr128_44100_stereo.mp3", 1, 3, 44100, 1, true, 3},
      {"vbr_44100_stereo.mp3", 1, 3, 44100, 1, true, 4},
      {"vbr_44100_mono.mp3", 1, 3, 44100, 3, true, 5},
      {"cbr64_22050_stereo.mp3", 2, 3, 22050, 1, true, 5},
      {"vbr_22050_stereo.mp3", 2, 3, 22050, 1, true, 6},
      {"vbr_11025_mono.mp3", 3, 3, 11025, 3, true, 6},
      {"cbr16_8000_mono.mp3", 3, 3, 8000, 3, false, 7},
      {"mp2_160_48000_stereo.mp3", 1, 2, 48000, 0, false, 3},
      // MPEG-2 layer II: 1152 samples a frame, and stereo at 48 kbit/s is legal there.
      {"mp2_48_24000_stereo.mp3", 2, 2, 24000, 0, false, 3},
      {"mp2_64_22050_stereo.mp3", 2, 2, 22050, 0, false, 4},
      {"mp2_32_16000_mono.mp3", 2, 2, 16000, 3, false, 5},
      {"vbr_low_8000_mono.mp3", 3, 3, 8000, 3, true, 30},
      {"vbr_low_16000_mono.mp3", 2, 3, 16000, 3, true, 20},
  };
  for (const Case& C : Cases) {
    TMpegInfo Info;
    ASSERT_EQ(Info.LoadFromFile(DataFile(C.File)), rcOk) << C.File;
    EXPECT_EQ(Info.Version, C.Version) << C.File;
    EXPECT_EQ(Info.Layer, C.Layer) << C.File;
    EXPECT_EQ(Info.Samplerate, C.Samplerate) << C.File;
    EXPECT_EQ(Info.ChannelMode, C.ChannelMode) << C.File;
    EXPECT_EQ(Info.Vbr, C.Vbr) << C.File;
    EXPECT_EQ(Info.Duration, C.Duration) << C.File;
    EXPECT_TRUE(Info.Valid) << C.File;
  }
}

// Every file of the test data against ffprobe's length (recorded by tools/make-test-data): the
// whole seconds shown are within a second of it.
TEST(MpegFixtureTest, LengthsAgreeWithFfprobe) {
  std::ifstream List(std::string(TAMBORIL_TEST_DATA) + "/ffprobe-durations.txt");
  ASSERT_TRUE(List) << "tests/data/ffprobe-durations.txt is missing";
  std::string File;
  double Seconds = 0;
  int Files = 0;
  while (List >> File >> Seconds) {
    TMpegInfo Info;
    ASSERT_EQ(Info.LoadFromFile(DataFile(File)), rcOk) << File;
    EXPECT_LE(std::abs(Info.Duration - Seconds), 1.0) << File << ": ffprobe " << Seconds;
    ++Files;
  }
  EXPECT_GE(Files, 13);
}

// The lame-tagged file: the audio starts right after the ID3v2 tag; its Info frame gives the
// average bitrate by the Xing formula.
TEST(MpegFixtureTest, AudioStartsAfterTheTag) {
  TMpegInfo Info;
  ASSERT_EQ(Info.LoadFromFile(DataFile("cbr128_44100_stereo.mp3")), rcOk);
  EXPECT_GT(Info.FirstHeaderPosition, 10);
  EXPECT_NEAR(Info.Bitrate, 128, 1);
}

} // namespace
