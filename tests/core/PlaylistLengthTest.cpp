// The length on an "#EXTINF:" line is the MPEG reader's Duration; a file in which the reader
// finds no audio frames gets -1, the format's "unknown", never the length of the song before.
#include "functions/Functions.h"
#include "functions/TextFile.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "platform/Text.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

TEST(PlaylistLengthTest, FileWithoutAudioFramesHasAnUnknownLength) {
  TTestFolder Folder;
  const fs::path Song = Folder.Path() / "song.mp3";
  fs::copy_file(fs::path(TAMBORIL_TEST_DATA) / "cbr128_44100_stereo.mp3", Song); // 3 s
  // A tag and no audio at all.
  const fs::path Silent = Folder.Path() / "silent.mp3";
  {
    std::ofstream(Silent, std::ios::binary) << "ID3";
    TID3v2Tag Tag;
    Tag.SetTitle(u"Nothing");
    ASSERT_EQ(Tag.WriteToFile(Silent.u16string()), 0);
  }
  const std::string SongName = platform::WideToSystem(Song.u16string());
  const std::string SilentName = platform::WideToSystem(Silent.u16string());
  struct Case {
    std::vector<std::string> Songs;
    const char* Expected;
  };
  const Case Cases[] = {
      {{SilentName}, "#EXTM3U\r\n#EXTINF:-1,Nothing\r\n"},
      {{SongName, SilentName}, "#EXTM3U\r\n#EXTINF:3,Sine Chord\r\n#EXTINF:-1,Nothing\r\n"},
  };
  for (const auto& C : Cases) {
    TFunctions Functions;
    TMpegInfo Info;
    TID3v2Tag Tag;
    TTextFile File;
    const std::string List = platform::WideToSystem(Folder.Wide(u"list.m3u"));
    Functions.CreateEmptyFile(List, File);
    File.Append();
    const std::vector<std::string> Paths(C.Songs.size(), "path");
    Functions.WritePlaylistWithPaths(File, C.Songs, Info, Tag, Paths);
    std::ifstream In(Folder.Path() / "list.m3u", std::ios::binary);
    std::string Text(std::istreambuf_iterator<char>(In), {});
    // Only the length lines matter here.
    std::string Lines;
    for (std::size_t At = 0; At < Text.size();) {
      const std::size_t End = Text.find("\r\n", At);
      const std::string Line = Text.substr(At, End - At);
      if (Line != "path")
        Lines += Line + "\r\n";
      At = End + 2;
    }
    EXPECT_EQ(Lines, C.Expected);
  }
}

} // namespace
