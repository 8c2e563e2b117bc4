/*
 * Tests RunPlaylistJob on a small song tree by checking its return code, the lines passed to the
 * output and error callbacks, and the playlist files it writes. The fixture copies one fixture MP3
 * to four places and tags three of them with titles. Run clears the collected lines, uses the
 * music folder when the request names no folder, and runs the job with Settings. PathLines picks
 * the path lines out of a written playlist. Everything here is compiled only on non-Windows
 * systems.
 */
#include "functions/PlaylistJob.h"
#include "mp3/ID3v2Tag.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"
#include "support/ChildProcess.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

// The expected lines use Linux's separator, listing order and error texts; the job's code is the
// same on Windows, whose platform layer has its own tests.
#ifndef _WIN32
namespace {

// A small tree of songs made from a fixture, and the job run on it with the settings' defaults.
class PlaylistJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(Music);
    Song("03 Closing.mp3", u"Zebra");
    Song("Album/01 Opening.mp3", u"apple");
    Song("Album/Live/02 Encore.mp3", u"Mango");
    // This song keeps the fixture as copied; the sorting test relies on its empty title.
    Song("Album/10 Late.mp3", u"");
  }
  void Song(const std::string& Relative, const std::u16string& Title) {
    const fs::path Path = Music / Relative;
    fs::create_directories(Path.parent_path());
    fs::copy_file(fs::path(TAMBORIL_TEST_DATA) / "cbr16_8000_mono.mp3", Path);
    // An empty title means no tag is written at all, not an empty tag.
    if (!Title.empty()) {
      TID3v2Tag Tag;
      Tag.SetTitle(Title);
      ASSERT_EQ(Tag.WriteToFile(Path.u16string()), 0);
    }
  }
  int Run(TPlaylistRequest Request) {
    Out.clear();
    Err.clear();
    if (Request.Folder.empty())
      Request.Folder = Text(Music);
    return RunPlaylistJob(
        Request, Settings, [&](const std::string& Line) { Out.push_back(Line); },
        [&](const std::string& Line) { Err.push_back(Line); });
  }
  static std::string Text(const fs::path& Path) { return platform::WideToSystem(Path.u16string()); }
  static std::string Read(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  // The path lines of a playlist (every second line after the first).
  static std::vector<std::string> PathLines(const fs::path& Path) {
    std::vector<std::string> Lines;
    const std::string All = Read(Path);
    std::size_t Start = 0;
    for (std::size_t Line = 0, End; (End = All.find("\r\n", Start)) != std::string::npos;
         ++Line, Start = End + 2)
      if (Line > 0 && Line % 2 == 0)
        Lines.push_back(All.substr(Start, End - Start));
    return Lines;
  }

  TTestFolder Folder;
  const fs::path Music = Folder.Path() / "Music";
  TSettingsData Settings{Folder.Wide(u"nowhere/")};
  std::vector<std::string> Out, Err;
};

TEST_F(PlaylistJobTest, SubFoldersGiveRelativeAndAbsoluteLinesInTheTreesOrder) {
  TPlaylistRequest Request;
  Request.SubFolders = true;
  Request.Relative = true;
  EXPECT_EQ(Run(Request), 0);
  const fs::path List = Music / "Music.m3u"; // the settings ask: the folder's name
  EXPECT_EQ(Out, std::vector<std::string>{Text(List) + ": 4 songs"});
  EXPECT_TRUE(Err.empty());
  EXPECT_EQ(PathLines(List),
            (std::vector<std::string>{"03 Closing.mp3", "Album/01 Opening.mp3", "Album/10 Late.mp3",
                                      "Album/Live/02 Encore.mp3"}));
  // The first 30 bytes hold the header, the first song's length of 7 seconds and its tag title,
  // then the start of its path line.
  EXPECT_EQ(Read(List).substr(0, 30), "#EXTM3U\r\n#EXTINF:7,Zebra\r\n03 C");

  // Saved elsewhere, the lines lead from there; absolute lines are the songs' full paths.
  fs::create_directory(Folder.Path() / "Lists");
  Request.Destination = Text(Folder.Path() / "Lists");
  Request.Title = "Best.of";
  EXPECT_EQ(Run(Request), 0);
  // The title "Best.of" gives the file Best_of.m3u. Index 3 is the fourth song in tree order,
  // reached from Lists through "..".
  EXPECT_EQ(PathLines(Folder.Path() / "Lists" / "Best_of.m3u")[3],
            "../Music/Album/Live/02 Encore.mp3");
  Request.Relative = false;
  // Replace is needed because the run before already wrote Best_of.m3u.
  Request.Replace = true;
  EXPECT_EQ(Run(Request), 0);
  EXPECT_EQ(PathLines(Folder.Path() / "Lists" / "Best_of.m3u")[1],
            Text(Music / "Album" / "01 Opening.mp3"));

  // The setting "Include sub-folders" does what the option does; off, only the folder's own.
  Request = {};
  // After the reset SubFolders is off again, so only "03 Closing.mp3" is listed until
  // Settings.IncludeSubFolders turns the tree back on.
  Request.Title = "flat";
  EXPECT_EQ(Run(Request), 0);
  EXPECT_EQ(PathLines(Music / "flat.m3u").size(), 1u);
  Settings.IncludeSubFolders = true;
  Request.Replace = true;
  EXPECT_EQ(Run(Request), 0);
  EXPECT_EQ(PathLines(Music / "flat.m3u").size(), 4u);
}

TEST_F(PlaylistJobTest, SortsByAColumnBeforeWriting) {
  TPlaylistRequest Request;
  Request.SubFolders = true;
  Request.Relative = true;
  // Sorting by title puts the untitled song first, then apple, Mango and Zebra regardless of
  // letter case.
  Request.Order = TSongOrder{TSongColumn::scTitle, false};
  EXPECT_EQ(Run(Request), 0);
  const std::string Playlist = Read(Music / "Music.m3u");
  // No title first, then natural order without letter case.
  EXPECT_EQ(PathLines(Music / "Music.m3u"),
            (std::vector<std::string>{"Album/10 Late.mp3", "Album/01 Opening.mp3",
                                      "Album/Live/02 Encore.mp3", "03 Closing.mp3"}));
  // The untitled song's length line ends right after the comma, directly before its path.
  EXPECT_NE(Playlist.find("#EXTINF:7,\r\nAlbum/10 Late.mp3"), std::string::npos);

  // Replace lets the second sorted run overwrite the playlist the first run wrote.
  Request.Order = TSongOrder{TSongColumn::scFilename, true};
  Request.Replace = true;
  EXPECT_EQ(Run(Request), 0);
  EXPECT_EQ(PathLines(Music / "Music.m3u").front(), "Album/Live/02 Encore.mp3");
}

TEST_F(PlaylistJobTest, EachFolderGetsItsOwnPlaylistWithBareNames) {
  TPlaylistRequest Request;
  // One playlist per folder, named after that folder, with bare file names. A count of one is
  // reported as "1 song".
  Request.EachFolder = true;
  EXPECT_EQ(Run(Request), 0);
  EXPECT_EQ(Out,
            (std::vector<std::string>{Text(Music / "Music.m3u") + ": 1 song",
                                      Text(Music / "Album" / "Album.m3u") + ": 2 songs",
                                      Text(Music / "Album" / "Live" / "Live.m3u") + ": 1 song"}));
  EXPECT_EQ(PathLines(Music / "Album" / "Album.m3u"),
            (std::vector<std::string>{"01 Opening.mp3", "10 Late.mp3"}));
  EXPECT_EQ(PathLines(Music / "Album" / "Live" / "Live.m3u"),
            std::vector<std::string>{"02 Encore.mp3"});
}

TEST_F(PlaylistJobTest, AnExistingPlaylistIsReplacedOnlyWhenAsked) {
  std::ofstream(Music / "Music.m3u") << "mine";
  TPlaylistRequest Request;
  // The job refuses to overwrite: it returns 1, the file keeps "mine", nothing reaches the output
  // and one error names the path.
  EXPECT_EQ(Run(Request), 1);
  EXPECT_EQ(Read(Music / "Music.m3u"), "mine");
  EXPECT_TRUE(Out.empty());
  ASSERT_EQ(Err.size(), 1u);
  EXPECT_NE(Err[0].find(Text(Music / "Music.m3u")), std::string::npos);
  Request.Replace = true;
  EXPECT_EQ(Run(Request), 0);
  EXPECT_EQ(Read(Music / "Music.m3u").substr(0, 7), "#EXTM3U");
}

TEST_F(PlaylistJobTest, FailuresNameThePathAndTheReason) {
  struct TCase {
    std::string Folder;
    std::optional<std::string> Destination;
    std::string Said;
    bool InDefaultFolder = false;
  };
  fs::create_directory(Folder.Path() / "Empty");
  // Each case causes one failure, and the single error line must contain Said.
  // SaveInFollowingFolder is 1 only for the cases that save in the settings' default folder. A
  // missing destination folder is reported with the playlist's path inside it.
  const TCase Cases[] = {
      {Text(Folder.Path() / "gone"), {}, "\"" + Text(Folder.Path() / "gone") + "\": No such file"},
      {Text(Folder.Path() / "Empty"), {}, "No MP3 files in \"" + Text(Folder.Path() / "Empty")},
      {Text(Music), Text(Folder.Path() / "gone"),
       "\"" + Text(Folder.Path() / "gone" / "Music.m3u") + "\": No such file"},
      // Saved in the settings' default folder, which is empty.
      {Text(Music), std::nullopt, "the settings' default folder is empty", true},
      // An empty --destination is named as the cause, whatever the settings hold.
      {Text(Music), std::string(), "--destination is empty", true},
  };
  for (const TCase& Case : Cases) {
    TPlaylistRequest Request;
    Request.Folder = Case.Folder;
    Request.Destination = Case.Destination;
    Settings.SaveInFollowingFolder = Case.InDefaultFolder ? 1 : 0;
    EXPECT_EQ(Run(Request), 1) << Case.Said;
    ASSERT_EQ(Err.size(), 1u) << Case.Said;
    EXPECT_NE(Err[0].find(Case.Said), std::string::npos) << Err[0];
  }
}

TEST_F(PlaylistJobTest, UnreadableFoldersAreToldAndCountedAndTheRestIsWritten) {
  // Album loses every permission, so Music can be listed but Album and Live inside it cannot be
  // read. Lists is opened to everyone because the child may run as another user.
  fs::permissions(Music / "Album", fs::perms::none);
  const fs::path Lists = Folder.Path() / "Lists";
  fs::create_directory(Lists);
  fs::permissions(Lists, fs::perms::all);
  // The job runs in a child process. A root child first switches to user and group id 65534, since
  // root would read Album despite its permissions. The child returns an empty string on success
  // and otherwise a short reason.
  const std::string Result = testchild::Run([&]() -> std::string {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      return "cannot give up root";
    TPlaylistRequest Request;
    Request.SubFolders = true;
    Request.Destination = Text(Lists);
    if (Run(Request) != 0)
      return "failed";
    // Only Album is reported, because Live lies inside it; the playlist still gets the one
    // readable song.
    const std::vector<std::string> Told = {"Skipped the folder \"" + Text(Music / "Album") +
                                               "\": Permission denied",
                                           "1 folder could not be read"};
    if (Err != Told)
      return "told: " + (Err.empty() ? std::string() : Err.front());
    return Out == std::vector<std::string>{Text(Lists / "Music.m3u") + ": 1 song"} ? "" : "out";
  });
  // Album gets its owner permissions back before the result is checked, so the tree can be removed
  // afterwards whatever the outcome.
  fs::permissions(Music / "Album", fs::perms::owner_all);
  EXPECT_EQ(Result, "");
}

} // namespace
#endif
