#include "mp3/ID3v2Frames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

TEST(FrameTableTest, LooksUpIdentifiersPerVersion) {
  struct Case {
    int Row;
    int Version;
    std::string ID;
  };
  const Case Cases[] = {
      {0, 2, "XXX"},   {0, 3, "XXXX"},  {0, 4, "XXXX"}, // fallback of invalid identifiers
      {2, 3, "TPE1"},  {3, 3, "TIT2"},  {4, 3, "TALB"}, // artist, title, album
      {5, 2, "TYE"},   {5, 3, "TYER"},  {5, 4, "TDRC"}, // year differs per version
      {19, 3, "TORY"}, {19, 4, "TDOR"}, {36, 2, "---"},  {36, 3, "----"},
      {36, 4, "TDEN"}, // missing in older versions
      {37, 4, "TDRC"}, {65, 4, "EQU2"}, {71, 4, "RVA2"}, {85, 4, "TIPL"},
      {86, 2, "CRM"},  {86, 3, "----"}, {86, 4, "----"}, // version 2 only
      {90, 3, "TSIZ"}, {90, 4, "----"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ID3v2FrameTable[C.Row].IDs[C.Version], C.ID) << C.Row << " v" << C.Version;
}

TEST(FrameTableTest, DescriptionsAreKeptVerbatim) {
  EXPECT_STREQ(ID3v2FrameTable[0].Description, "Unknown/experimental Frame");
  EXPECT_STREQ(ID3v2FrameTable[2].Description,
               "Lead artist(s)/Lead performer(s)/Soloist(s)/Performing group");
  EXPECT_STREQ(ID3v2FrameTable[57].Description, "Unsychronized lyric/text transcription");
  EXPECT_STREQ(ID3v2FrameTable[90].Description, "Size");
}

// Every identifier has the length and alphabet of its version, or is the placeholder that matches
// no frame; no identifier appears twice in a version except TDRC (year and recording time).
TEST(FrameTableTest, IdentifiersAreWellFormedAndUnique) {
  for (int Version = 2; Version <= 4; ++Version) {
    const std::string Missing(Version == 2 ? 3 : 4, '-');
    std::map<std::string, int> Seen;
    for (int Row = 0; Row < ID3v2FrameTableSize; ++Row) {
      const std::string ID = ID3v2FrameTable[Row].IDs[Version];
      if (ID == Missing) {
        EXPECT_FALSE(TID3v2Frame(ID, static_cast<uint8_t>(Version)).FrameID == ID);
        continue;
      }
      EXPECT_EQ(TID3v2Frame(ID, static_cast<uint8_t>(Version)).FrameID, ID) << Row;
      if (ID != "TDRC") {
        EXPECT_FALSE(Seen.contains(ID)) << ID << " in rows " << Seen[ID] << " and " << Row;
      }
      Seen[ID] = Row;
    }
    EXPECT_STREQ(ID3v2FrameTable[0].IDs[0], "");
    EXPECT_STREQ(ID3v2FrameTable[0].IDs[1], "");
  }
}

} // namespace
