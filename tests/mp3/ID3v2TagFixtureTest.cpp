// Real MP3 files made with lame and ffmpeg: read, change, write and read again, in both modes;
// every byte that followed the tag stays as it was.
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "support/TagBytes.h"
#include "support/TagTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using testfiles::ReadAll;
using testfiles::Wide;

namespace {

class ID3v2TagFixtures : public TagFileTest {};

std::vector<uint8_t> After(const std::vector<uint8_t>& File, int32_t TagSize) {
  return std::vector<uint8_t>(File.begin() + TagSize, File.end());
}

TEST_F(ID3v2TagFixtures, ReadWriteReadKeepsEverythingAfterTheTag) {
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(TAMBORIL_TEST_DATA)) {
    if (Entry.path().extension() != ".mp3")
      continue;
    ++Files;
    SCOPED_TRACE(Entry.path().filename().string());
    const std::string Song = Dir / "song.mp3";
    std::filesystem::copy_file(Entry.path(), Song,
                               std::filesystem::copy_options::overwrite_existing);
    const auto Original = ReadAll(Song);
    TID3v2Tag Tag;
    const uint8_t First = Tag.ReadFromFile(Wide(Song));
    ASSERT_TRUE(First == rcOk || First == rcNoTag) << int(First);
    const auto Audio = After(Original, Tag.TagSize);
    const std::u16string OldArtist = Tag.GetArtist();

    // 1. Rewrite: a title longer than any space the old tag had. A tag that its frames filled
    // would be rewritten without padding; ask for padding so that step 2 can go in place.
    Tag.UsePadding = true;
    Tag.SetTitle(std::u16string(300, u'T') + u" \u00E9\u20AC");
    Tag.SetAlbum(u"Album");
    Tag.SetYear(u"2005");
    ASSERT_EQ(Tag.WriteToFile(Wide(Song)), rcOk);
    TID3v2Tag Check;
    ASSERT_EQ(Check.ReadFromFile(Wide(Song)), rcOk);
    EXPECT_EQ(Check.GetTitle(), std::u16string(300, u'T') + u" \u00E9\u20AC");
    EXPECT_EQ(Check.GetAlbum(), u"Album");
    EXPECT_EQ(Check.GetYear(), u"2005");
    EXPECT_EQ(Check.GetArtist(), OldArtist);
    EXPECT_TRUE(Check.UsePadding);
    EXPECT_EQ(After(ReadAll(Song), Check.TagSize), Audio);

    // 2. In place: a shorter title fits the padding the rewrite left.
    const auto Size = std::filesystem::file_size(Song);
    Check.SetTitle(u"Short");
    Check.SetArtist(u"Artist");
    ASSERT_EQ(Check.WriteToFile(Wide(Song)), rcOk);
    EXPECT_EQ(std::filesystem::file_size(Song), Size);
    TID3v2Tag Again;
    ASSERT_EQ(Again.ReadFromFile(Wide(Song)), rcOk);
    EXPECT_EQ(Again.GetTitle(), u"Short");
    EXPECT_EQ(Again.GetArtist(), u"Artist");
    EXPECT_EQ(After(ReadAll(Song), Again.TagSize), Audio);
    EXPECT_EQ(SongFolderNames(), std::vector<std::string>{"song.mp3"});
    EXPECT_TRUE(TempNames().empty());
  }
  EXPECT_GT(Files, 0) << "no fixtures in " << TAMBORIL_TEST_DATA;
}

} // namespace
