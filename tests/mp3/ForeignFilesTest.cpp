// Files as other encoders and taggers write them (tests/data, made by
// tools/make-foreign-test-data.py): the song table's length and texts, as ffprobe (lengths,
// tests/data/ffprobe-durations.txt), TagLib and mutagen read them.
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "mp3/ResultCodes.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

std::u16string DataFile(const std::string& Name) {
  return platform::Utf8ToUtf16(std::string(TAMBORIL_TEST_DATA) + "/" + Name);
}

TEST(ForeignFiles, LengthsAndTextsAsPeersReadThem) {
  struct Case {
    const char* File;
    int Duration, Version, Layer;
    bool Vbr;
    std::u16string Title, Artist, Album, Year;
  };
  const Case Cases[] = {
      // Byte order marks FF FE of a UTF-16 comment form three MPEG-1 layer I headers inside the
      // tag; read as such the song lasted 6 s.
      {"tag_header_chain.mp3", 3, 2, 3, true, u"Header Chain", u"", u"", u""},
      // An Info frame coded at another bitrate than the audio: 10 s and 1 s from its bitrate.
      {"info_64_in_128.mp3", 5, 1, 3, true, u"", u"", u"", u""},
      {"info_128_in_64.mp3", 3, 2, 3, true, u"", u"", u"", u""},
      // Fraunhofer's VBRI header: 12 s from the bitrate of the frame that holds it.
      {"vbri_44100_stereo.mp3", 5, 1, 3, true, u"", u"", u"", u""},
      // UTF-16 without a mark lost its first character.
      {"utf16_nobom_v23.mp3", 0, 2, 3, false, u"Song Title", u"Caf\u00E9 Band", u"Marked Album",
       u""},
      // A mark before every value stayed in the text as U+FEFF (or U+FFFE, big-endian).
      {"utf16_values_v24.mp3", 0, 2, 3, false, u"Two Artists", u"First Singer\0Second Singer"s,
       u"Big Side\0Little Side"s, u""},
      // The year of the other tag version showed no year.
      {"year_tdrc_v23.mp3", 0, 2, 3, false, u"Newer Year Frame", u"", u"", u"2019"},
      {"year_tyer_v24.mp3", 0, 2, 3, false, u"Older Year Frame", u"", u"", u"1998"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    TMpegInfo Info;
    ASSERT_EQ(Info.LoadFromFile(DataFile(C.File)), rcOk);
    EXPECT_EQ(Info.Duration, C.Duration);
    EXPECT_EQ(Info.Version, C.Version);
    EXPECT_EQ(Info.Layer, C.Layer);
    EXPECT_EQ(Info.Vbr, C.Vbr);
    TID3v2Tag Tag;
    EXPECT_EQ(Tag.ReadFromFile(DataFile(C.File)), C.Title.empty() ? rcNoTag : rcOk);
    EXPECT_EQ(Tag.GetTitle(), C.Title);
    EXPECT_EQ(Tag.GetArtist(), C.Artist);
    EXPECT_EQ(Tag.GetAlbum(), C.Album);
    EXPECT_EQ(Tag.GetYear(), C.Year);
  }
}

} // namespace
