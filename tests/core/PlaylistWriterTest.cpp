#include "functions/PlaylistWriter.h"
#include "functions/Functions.h"
#include "functions/RelativePaths.h"
#include "functions/TextFile.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// Songs in a fresh folder, copied from the fixtures; a title is written into a real tag.
class PlaylistWriterTest : public ::testing::Test {
protected:
  void TearDown() override { platform::SetFaultHook(nullptr); }

  std::string Song(const std::string& Name, const char* Fixture, const std::u16string& Title) {
    const fs::path Path = Folder.Path() / Name;
    fs::copy_file(fs::path(TAMBORIL_TEST_DATA) / Fixture, Path);
    if (!Title.empty()) {
      TID3v2Tag Tag;
      Tag.SetTitle(Title);
      EXPECT_EQ(Tag.WriteToFile(Path.u16string()), 0) << Name;
    }
    return platform::WideToSystem(Path.u16string());
  }
  std::string PlaylistName() const { return platform::WideToSystem(Folder.Wide(u"list.m3u")); }
  std::string Written() const {
    std::ifstream In(Folder.Path() / "list.m3u", std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  // Creates the file and writes it as playlist creation does.
  void Write(const std::vector<std::string>& Songs, const std::vector<std::string>* Paths) {
    TTextFile File;
    Functions.CreateEmptyFile(PlaylistName(), File);
    File.Append();
    if (Paths == nullptr)
      Functions.WritePlaylist(File, Songs, Info, Tag);
    else
      Functions.WritePlaylistWithPaths(File, Songs, Info, Tag, *Paths);
  }

  TTestFolder Folder;
  TFunctions Functions;
  TMpegInfo Info;
  TID3v2Tag Tag;
};

TEST_F(PlaylistWriterTest, WritesTheFileByteForByte) {
  const std::string Intro = Song("01 Intro.mp3", "cbr128_44100_stereo.mp3", u"Intro, live");
  const std::string Noise = Song("02 Noise.mp3", "vbr_44100_stereo.mp3", u"");
  const std::string Euro =
      Song("03 \xc3\xa9t\xc3\xa9.mp3", "cbr64_22050_stereo.mp3", u"\u20ac uro");

  Write({}, nullptr);
  EXPECT_EQ(Written(), "#EXTM3U\r\n");

  // The comma stays as it is; a song without a tag ends its line with ","; no byte order mark,
  // the title in the system's 8-bit text (UTF-8 here).
  Write({Intro, Noise, Euro}, nullptr);
  EXPECT_EQ(Written(), "#EXTM3U\r\n#EXTINF:3,Intro, live\r\n" + Intro + "\r\n#EXTINF:4,\r\n" +
                           Noise + "\r\n#EXTINF:5," + platform::WideToSystem(u"\u20ac uro") +
                           "\r\n" + Euro + "\r\n");
  // The reader and the tag keep the last song.
  EXPECT_EQ(Info.Duration, 5);

  // Path lines from the second list, lengths and titles still from the songs.
  const std::vector<std::string> Paths = {"01 Intro.mp3", "../x/02 Noise.mp3"};
  Write({Intro, Noise}, &Paths);
  EXPECT_EQ(
      Written(),
      "#EXTM3U\r\n#EXTINF:3,Intro, live\r\n01 Intro.mp3\r\n#EXTINF:4,\r\n../x/02 Noise.mp3\r\n");

  // A shorter list over a longer file leaves no trace of the old one.
  Write({Noise}, nullptr);
  EXPECT_EQ(Written(), "#EXTM3U\r\n#EXTINF:4,\r\n" + Noise + "\r\n");
}

TEST_F(PlaylistWriterTest, AnUnreadableSongIsWrittenFromWhatTheObjectsHold) {
  const std::string Intro = Song("a.mp3", "cbr128_44100_stereo.mp3", u"Intro");
  const std::string Gone = platform::WideToSystem(Folder.Wide(u"gone.mp3"));
  Write({Intro, Gone}, nullptr);
  const std::string Text = Written();
  EXPECT_EQ(Text.rfind("#EXTM3U\r\n#EXTINF:3,Intro\r\n", 0), 0u) << Text;
  EXPECT_NE(Text.find(Gone + "\r\n"), std::string::npos);
}

TEST_F(PlaylistWriterTest, EveryFailureRaisesAndKeepsTheLinesWritten) {
  const std::string A = Song("a.mp3", "cbr128_44100_stereo.mp3", u"A");
  // The third line fails: two lines are in the file.
  static int Writes;
  Writes = 0;
  TTextFile File;
  Functions.CreateEmptyFile(PlaylistName(), File);
  File.Append();
  platform::SetFaultHook(
      [](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpWrite && ++Writes == 3; });
  EXPECT_THROW(Functions.WritePlaylist(File, {A, A}, Info, Tag), EInOutError);
  platform::SetFaultHook(nullptr);
  // As the window's own handle goes out of scope: on Windows an open handle keeps every other
  // writer out, and the steps below open the playlist again.
  File.Close();
  EXPECT_EQ(Written(), "#EXTM3U\r\n#EXTINF:3,A\r\n");

  // Creating and opening fail the same way.
  for (const auto Point : {platform::TFaultPoint::fpCreate, platform::TFaultPoint::fpOpen,
                           platform::TFaultPoint::fpTruncate}) {
    static platform::TFaultPoint Failing;
    Failing = Point;
    platform::SetFaultHook([](platform::TFaultPoint P) { return P == Failing; });
    TTextFile Other;
    EXPECT_THROW(
        {
          Functions.CreateEmptyFile(platform::WideToSystem(Folder.Wide(u"new.m3u")), Other);
          Functions.CreateEmptyFile(PlaylistName(), Other);
          Other.Append();
        },
        EInOutError)
        << static_cast<int>(Point);
    platform::SetFaultHook(nullptr);
  }
  EXPECT_EQ(Written(), "#EXTM3U\r\n#EXTINF:3,A\r\n");

  // Fewer path lines than songs is refused before anything is written.
  TTextFile Short;
  Functions.CreateEmptyFile(PlaylistName(), Short);
  Short.Append();
  EXPECT_THROW(Functions.WritePlaylistWithPaths(Short, {A, A}, Info, Tag, {"a.mp3"}), EInOutError);
  // A handle that is not open cannot be written.
  TTextFile Closed;
  Closed.Assign(PlaylistName());
  EXPECT_THROW(Functions.WritePlaylist(Closed, {}, Info, Tag), EInOutError);
}

TEST_F(PlaylistWriterTest, SomethingElseInTheFilesPlaceIsRefusedNotWaitedOn) {
  fs::create_directory(Folder.Path() / "list.m3u");
  TTextFile File;
  EXPECT_THROW(Functions.CreateEmptyFile(PlaylistName(), File), EInOutError);
  EXPECT_THROW(
      Functions.CreateEmptyFile(platform::WideToSystem(Folder.Wide(u"missing/list.m3u")), File),
      EInOutError);
#ifndef _WIN32
  fs::remove(Folder.Path() / "list.m3u");
  ASSERT_EQ(::mkfifo((Folder.Path() / "list.m3u").c_str(), 0644), 0);
  EXPECT_THROW(Functions.CreateEmptyFile(PlaylistName(), File), EInOutError);
#endif
}

// Whatever a title holds stays on its own line; a path that cannot be one line leaves its song
// out (and says so by the count); a path line never begins with "#", which players skip as a
// comment.
TEST_F(PlaylistWriterTest, EverySongTakesExactlyTwoLines) {
  const std::string A =
      Song("a.mp3", "cbr16_8000_mono.mp3", u"One\r\nTwo\rThree\nFour\tFive\u0085Six");
  const std::string B = Song("b.mp3", "cbr128_44100_stereo.mp3", u"B");
  Write({A, B}, nullptr);
  EXPECT_EQ(Written(), "#EXTM3U\r\n#EXTINF:7,One  Two Three Four Five Six\r\n" + A +
                           "\r\n#EXTINF:3,B\r\n" + B + "\r\n");

  struct Case {
    std::string Path;
    std::string Line; // empty: left out
  };
  const Case Cases[] = {
      {"#1 Hit.mp3", NativePathStyle() == TPathStyle::psWindows ? ".\\#1 Hit.mp3" : "./#1 Hit.mp3"},
      {"##.mp3", NativePathStyle() == TPathStyle::psWindows ? ".\\##.mp3" : "./##.mp3"},
      {"x/#1.mp3", "x/#1.mp3"},
      {"a\nb.mp3", ""},
      {"a\rb.mp3", ""},
      {"Line\r\n/b.mp3", ""},
      {"tab\there.mp3", "tab\there.mp3"},
  };
  for (const Case& C : Cases) {
    const std::vector<std::string> Paths = {C.Path, "b.mp3"};
    TTextFile File;
    Functions.CreateEmptyFile(PlaylistName(), File);
    File.Append();
    const std::size_t LeftOut = Functions.WritePlaylistWithPaths(File, {A, B}, Info, Tag, Paths);
    const std::string Second = "#EXTINF:3,B\r\nb.mp3\r\n";
    if (C.Line.empty()) {
      EXPECT_EQ(LeftOut, 1u) << C.Path;
      EXPECT_EQ(Written(), "#EXTM3U\r\n" + Second) << C.Path;
    } else {
      EXPECT_EQ(LeftOut, 0u) << C.Path;
      EXPECT_EQ(Written(),
                "#EXTM3U\r\n#EXTINF:7,One  Two Three Four Five Six\r\n" + C.Line + "\r\n" + Second)
          << C.Path;
    }
  }
}

#ifndef _WIN32
// A Latin-1 file name on a Linux disk (not valid UTF-8) is listed, read, written and named in
// the playlist with its own bytes.
TEST_F(PlaylistWriterTest, ANameThatIsNotUtf8IsReadWrittenAndNamed) {
  const std::string Name = "Caf\xE9 Ol\xE9.mp3";
  const std::string Path = Folder.Path().string() + "/" + Name;
  fs::copy_file(fs::path(TAMBORIL_TEST_DATA) / "cbr16_8000_mono.mp3", Path);
  const std::string Other = Song("Cafe.mp3", "cbr128_44100_stereo.mp3", u"Other");

  const auto Listed = platform::ListMp3Files(Folder.Wide());
  ASSERT_EQ(Listed.size(), 2u);
  const std::u16string Wide = Listed[0] == u"Cafe.mp3" ? Listed[1] : Listed[0];
  EXPECT_EQ(platform::WideToSystem(Wide), Name);
  const std::u16string Full = Folder.Wide(Wide);

  TID3v2Tag Writer;
  Writer.SetTitle(u"Caf\u00e9 ol\u00e9");
  ASSERT_EQ(Writer.WriteToFile(Full), 0);
  TID3v2Tag Reader;
  ASSERT_EQ(Reader.ReadFromFile(Full), 0);
  EXPECT_EQ(Reader.GetTitle(), u"Caf\u00e9 ol\u00e9");
  TMpegInfo Mpeg;
  EXPECT_EQ(Mpeg.LoadFromFile(Full), 0);
  EXPECT_EQ(Mpeg.Duration, 7);

  // After the other song, so stale data of the objects would show.
  const std::string Song = platform::WideToSystem(Full);
  EXPECT_EQ(Song, Path);
  Write({Other, Song}, nullptr);
  EXPECT_EQ(Written(), "#EXTM3U\r\n#EXTINF:3,Other\r\n" + Other +
                           "\r\n#EXTINF:7,Caf\xC3\xA9 ol\xC3\xA9\r\n" + Path + "\r\n");
  const std::vector<std::string> Relative = {"Cafe.mp3", Name};
  Write({Other, Song}, &Relative);
  EXPECT_NE(Written().find("\r\n" + Name + "\r\n"), std::string::npos);
}
#endif

} // namespace
