// What only Linux has: renames that must not replace, listings with fifos, links and folders
// named like songs, and unnamed files that get a name only when asked.
#ifndef _WIN32

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteAll(const fs::path& Name, const std::string& Bytes) {
  std::ofstream(Name, std::ios::binary) << Bytes;
}

class PosixPlatformTest : public testing::Test {
protected:
  TTestFolder Test;
  const fs::path& Dir = Test.Path();
  std::u16string Wide(const std::string& Name) const {
    return Test.Wide(fs::path(Name).u16string());
  }
};

// A rename that would replace something fails and leaves both files as they were, whatever the
// target is; to a free name it moves the file.
TEST_F(PosixPlatformTest, RenameNoReplaceNeverReplaces) {
  WriteAll(Dir / "from.mp3", "new");
  WriteAll(Dir / "song.mp3", "old");
  ASSERT_EQ(::symlink("nowhere", (Dir / "dangling.mp3").c_str()), 0);
  fs::create_directory(Dir / "folder.mp3");
  for (const char* Target : {"song.mp3", "dangling.mp3", "folder.mp3"}) {
    SCOPED_TRACE(Target);
    EXPECT_FALSE(platform::RenameNoReplace(Wide("from.mp3"), Wide(Target)));
    EXPECT_EQ(ReadAll(Dir / "from.mp3"), "new");
  }
  EXPECT_EQ(ReadAll(Dir / "song.mp3"), "old");
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling.mp3"));
  EXPECT_TRUE(fs::is_empty(Dir / "folder.mp3"));
  EXPECT_TRUE(platform::RenameNoReplace(Wide("from.mp3"), Wide("renamed.mp3")));
  EXPECT_FALSE(fs::exists(Dir / "from.mp3"));
  EXPECT_EQ(ReadAll(Dir / "renamed.mp3"), "new");
}

// Only regular files, and links to them, whose names end in ".mp3" in any case; a fifo would
// hang the reader, a folder is no song. Hidden names count; the order is by name.
TEST_F(PosixPlatformTest, ListingKeepsOnlyRegularFilesWhoseNamesEndInMp3) {
  WriteAll(Dir / "b.mp3", "");
  WriteAll(Dir / "A.MP3", "");
  WriteAll(Dir / ".hidden.Mp3", "");
  WriteAll(Dir / "c.mp3.txt", "");
  ASSERT_EQ(::mkfifo((Dir / "fifo.mp3").c_str(), 0600), 0);
  fs::create_directory(Dir / "folder.mp3");
  ASSERT_EQ(::symlink("b.mp3", (Dir / "link.mp3").c_str()), 0);
  ASSERT_EQ(::symlink("folder.mp3", (Dir / "folderlink.mp3").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (Dir / "dangling.mp3").c_str()), 0);
  EXPECT_EQ(platform::ListMp3Files(Test.Wide()),
            (std::vector<std::u16string>{u".hidden.Mp3", u"A.MP3", u"b.mp3", u"link.mp3"}));
}

// An unnamed file leaves nothing in its folder until it is named; naming never replaces.
TEST_F(PosixPlatformTest, UnnamedFileGetsANameOnlyWhenAsked) {
  auto File = TFileStream::CreateUnnamed(Test.Wide(), true);
  if (!File)
    GTEST_SKIP() << "this file system makes no unnamed files";
  File->WriteBuffer("whole", 5);
  EXPECT_TRUE(fs::is_empty(Dir));
  WriteAll(Dir / "taken", "mine");
  EXPECT_THROW(File->LinkAs(Wide("taken")), EFNameTaken);
  EXPECT_EQ(ReadAll(Dir / "taken"), "mine");
  File->LinkAs(Wide("named"));
  File.reset();
  EXPECT_EQ(ReadAll(Dir / "named"), "whole");
}

} // namespace

#endif
