// "&Save": the playlist's name, the overwrite question, the one error message, and path lines
// that always lead to the songs.

#include "app/MainForm.h"
#include "platform/FaultInjection.h"
#include "settings/SettingsData.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const Created = "Playlist created...";

// The process's working folder for as long as it lives.
struct TWorkingFolder {
  explicit TWorkingFolder(const fs::path& Folder) { fs::current_path(Folder); }
  ~TWorkingFolder() { fs::current_path(Before); }
  fs::path Before = fs::current_path();
};
const char* const Failed = "There are an error occurred,\r\nplease try again.";

class PlaylistCreationTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
    Lists = MakeFolder("Lists");
    MakeSong(Music, "01 Intro.mp3", "cbr128_44100_stereo.mp3", {u"", u"Intro, live", u"", u""});
    MakeSong(Music, "02 Noise.mp3", "vbr_44100_stereo.mp3");
    CreateWindows();
  }
  void TearDown() override {
    platform::SetFaultHook(nullptr);
    UiTest::TearDown();
  }
  // Source and destination as typed, titles asked for, absolute lines.
  void Choose(const std::string& Source, const std::string& Destination, bool Relative = false) {
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Source));
    FormMain->EDTDestinationFolder->setText(QString::fromStdString(Destination));
    Settings->RelativePaths = Relative ? 1 : 0;
  }
  void Save(const std::string& TypedTitle) {
    Dialogs.Answers.push_back({TModalResult::mrOk, TypedTitle});
    FormMain->BitBtnSave->click();
  }
  std::string Message() const { return Dialogs.Asked.empty() ? "" : Dialogs.Asked.back().Text; }
  // The one error text, then the system's reason on a third line.
  void ExpectFailed(const std::string& Reason = "") const {
    const std::string Text = Message();
    const std::string Head = std::string(Failed) + "\r\n";
    EXPECT_EQ(Text.substr(0, Head.size()), Head) << Text;
    const std::string Third = Text.size() > Head.size() ? Text.substr(Head.size()) : "";
    EXPECT_FALSE(Third.empty()) << Text;
    EXPECT_EQ(Third.find('\n'), std::string::npos) << Text;
    EXPECT_NE(Third.find(Reason), std::string::npos) << Text;
  }
  static std::string Read(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  std::string Absolute() const {
    return "#EXTM3U\r\n#EXTINF:3,Intro, live\r\n" + (Music / "01 Intro.mp3").string() +
           "\r\n#EXTINF:4,\r\n" + (Music / "02 Noise.mp3").string() + "\r\n";
  }

  // Saves with these folder texts and checks that each path line, read from the folder the
  // playlist lies in (absolute lines from the root), names its song.
  void CheckEveryLineLeadsToItsSong(const std::string& Source, const std::string& Destination,
                                    bool Relative, std::size_t Songs) {
    SCOPED_TRACE(Source + " -> " + Destination + (Relative ? " relative" : " absolute"));
    FormMain->EDTSourceFolder->setText("?"); // an empty text must be a change too
    Choose(Source, Destination, Relative);
    ASSERT_EQ(FormMain->SongList.size(), Songs);
    const std::string Title = "check" + std::to_string(++Playlists);
    Save(Title);
    ASSERT_EQ(Message(), Created);
    const fs::path File = fs::path(Destination) / (Title + ".m3u");
    std::istringstream Lines(Read(File));
    std::vector<std::string> Paths;
    for (std::string Line; std::getline(Lines, Line);)
      if (Line.rfind("#", 0) != 0)                        // what players skip
        Paths.push_back(Line.substr(0, Line.size() - 1)); // without the CR
    ASSERT_EQ(Paths.size(), Songs) << File;
    for (std::size_t i = 0; i < Songs; ++i) {
      const fs::path Line(Paths[i]);
      EXPECT_TRUE(Relative || Line.is_absolute()) << Paths[i];
      const fs::path Target = Line.is_absolute() ? Line : File.parent_path() / Line;
      EXPECT_TRUE(fs::exists(Target) && fs::equivalent(Target, FormMain->SongList[i])) << Paths[i];
    }
    fs::remove(File);
  }

  fs::path Music, Lists;
  int Playlists = 0;
};

TEST_F(PlaylistCreationTest, NoSongsNoPlaylist) {
  Choose((Root / "empty").string(), Lists.string());
  FormMain->BitBtnSave->click();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Message(), "There are no mp3-files to create a playlist.");
  EXPECT_TRUE(fs::is_empty(Lists));
}

TEST_F(PlaylistCreationTest, TheTitleGivesTheFileName) {
  struct Case {
    uint8_t Stored; // PlaylistTitleFollowing
    std::string StoredTitle;
    std::string Typed;
    std::string File;
  };
  const Case Cases[] = {
      {0, "", "", "list.m3u"},
      {0, "", "Best.of.2008", "Best_of_2008.m3u"},
      {0, "", " My Songs ", " My Songs .m3u"},
      {1, "Best.of.2008", "", "Best.of.m3u"},
      {1, "Jazz", "", "Jazz.m3u"},
      // A title names a file of the destination, never one in a folder below it.
      {0, "", "AC/DC", "AC_DC.m3u"},
      {1, "Rock/Pop", "", "Rock_Pop.m3u"},
  };
  Choose(Music.string(), Lists.string());
  for (const Case& C : Cases) {
    Dialogs.Asked.clear();
    Settings->PlaylistTitleFollowing = C.Stored;
    Settings->PlaylistTitle = C.StoredTitle;
    if (C.Stored)
      FormMain->BitBtnSave->click();
    else
      Save(C.Typed);
    EXPECT_EQ(Read(Lists / C.File), Absolute()) << C.File;
    EXPECT_EQ(Message(), Created) << C.File;
    if (!C.Stored) {
      EXPECT_EQ(Dialogs.Asked.at(0).Caption, "Enter Playlist-title");
      EXPECT_EQ(Dialogs.Asked.at(0).Text, "Please enter the title for the playlist:");
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Lists), {}), 7);

  // Cancelling the prompt writes nothing and says nothing.
  Dialogs.Asked.clear();
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  Settings->PlaylistTitleFollowing = 0;
  FormMain->BitBtnSave->click();
  EXPECT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Lists), {}), 7);
}

TEST_F(PlaylistCreationTest, AnExistingFileIsOverwrittenOnlyOnYes) {
  Choose(Music.string(), Lists.string());
  const std::string Old = "#EXTM3U\r\n" + std::string(4000, 'x') + "\r\n";
  std::ofstream(Lists / "list.m3u", std::ios::binary) << Old;
  for (const TModalResult Answer : {TModalResult::mrNo, TModalResult::mrCancel}) {
    Dialogs.Asked.clear();
    Dialogs.Answers.push_back({TModalResult::mrOk, ""});
    Dialogs.Answers.push_back({Answer, ""});
    FormMain->BitBtnSave->click();
    ASSERT_EQ(Dialogs.Asked.size(), 2u) << "no message after declining";
    const TAsked& Question = Dialogs.Asked[1];
    EXPECT_EQ(Question.Text, "The file already exists list.m3u\r\nShould be override the file?");
    EXPECT_EQ(Question.Caption, "Warning");
    EXPECT_EQ(Question.Type, TMsgType::mtWarning);
    EXPECT_EQ(Question.Buttons, TMsgButtons::mbYesNoCancel);
    EXPECT_EQ(Read(Lists / "list.m3u"), Old);
  }
  Dialogs.Asked.clear();
  Dialogs.Answers.push_back({TModalResult::mrOk, ""});
  Dialogs.Answers.push_back({TModalResult::mrYes, ""});
  FormMain->BitBtnSave->click();
  EXPECT_EQ(Message(), Created);
  EXPECT_EQ(Read(Lists / "list.m3u"), Absolute());
}

TEST_F(PlaylistCreationTest, EveryFailureGivesTheOneErrorMessage) {
  Choose(Music.string(), Lists.string());
  // A folder in the playlist's place: there is no file to ask about, and it cannot be written.
  fs::create_directory(Lists / "list.m3u");
  Save("");
  ExpectFailed(std::strerror(EEXIST));
  // A destination that cannot be written (root writes anywhere, so the platform is told to fail).
  platform::SetFaultHook(
      [](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpCreate; });
  Save("locked");
  ExpectFailed();
  platform::SetFaultHook(nullptr);
  EXPECT_FALSE(fs::exists(Lists / "locked.m3u"));
  // The destination went away after "&Save" was enabled.
  fs::remove_all(Lists);
  Save("gone");
  ExpectFailed(std::strerror(ENOENT));
  // A write that fails halfway keeps the lines written so far.
  fs::create_directory(Lists);
  static int Writes;
  Writes = 0;
  platform::SetFaultHook(
      [](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpWrite && ++Writes == 3; });
  Save("half");
  platform::SetFaultHook(nullptr);
  ExpectFailed();
  EXPECT_EQ(Read(Lists / "half.m3u"), "#EXTM3U\r\n#EXTINF:3,Intro, live\r\n");
}

// A title the file system refuses says why on the third line, with the name that was tried.
TEST_F(PlaylistCreationTest, ARefusedTitleSaysTheSystemsReason) {
  Choose(Music.string(), Lists.string());
  Save(std::string(255, 'x'));
  ExpectFailed(std::strerror(ENAMETOOLONG));
  EXPECT_TRUE(fs::is_empty(Lists));
}

// A line break in a title or a file name never splits an entry: the title keeps one line, and a
// song whose path cannot be one line is left out, which the message says.
TEST_F(PlaylistCreationTest, LineBreaksNeverSplitAnEntry) {
  const fs::path Odd = MakeFolder("Odd");
  MakeSong(Odd, "a.mp3", "cbr16_8000_mono.mp3", {u"", u"Two\r\nLines", u"", u""});
  MakeSong(Odd, "b\nc.mp3", "cbr16_8000_mono.mp3", {u"", u"Hidden", u"", u""});
  MakeSong(Odd, "d\re.mp3", "cbr16_8000_mono.mp3");
  for (const bool Relative : {false, true}) {
    Choose(Odd.string(), Lists.string(), Relative);
    ASSERT_EQ(FormMain->SongList.size(), 3u);
    const std::string Title = Relative ? "relative" : "absolute";
    Save(Title);
    EXPECT_EQ(Message(), "Playlist created...\r\n2 songs were left out: a line break in the "
                         "file's path cannot be written into a playlist line.");
    const std::string Line = Relative ? "../Odd/a.mp3" : (Odd / "a.mp3").string();
    EXPECT_EQ(Read(Lists / (Title + ".m3u")),
              "#EXTM3U\r\n#EXTINF:7,Two  Lines\r\n" + Line + "\r\n");
  }
  fs::remove(Odd / "d\re.mp3");
  FormMain->EDTSourceFolder->setText("?");
  Choose(Odd.string(), Lists.string());
  Save("one");
  EXPECT_EQ(Message(), "Playlist created...\r\n1 song was left out: a line break in the "
                       "file's path cannot be written into a playlist line.");
}

TEST_F(PlaylistCreationTest, RelativeLinesFollowTheFolders) {
  const fs::path Rock = MakeFolder("Music/Rock");
  MakeSong(Rock, "a.mp3", "cbr16_8000_mono.mp3", {u"", u"A", u"", u""});
  Choose(Rock.string(), Lists.string(), true);
  Save("rel");
  EXPECT_EQ(Read(Lists / "rel.m3u"), "#EXTM3U\r\n#EXTINF:7,A\r\n../Music/Rock/a.mp3\r\n");
  // Source and destination the same: bare names.
  Choose(Rock.string() + "/", Rock.string(), true);
  Save("same");
  EXPECT_EQ(Read(Rock / "same.m3u"), "#EXTM3U\r\n#EXTINF:7,A\r\na.mp3\r\n");
}

// Whatever the folders look like, every path line read from the playlist's folder names the song.
TEST_F(PlaylistCreationTest, EveryPathLineLeadsToItsSong) {
  const fs::path Rock = MakeFolder("Music/Rock");
  MakeFolder("music/Rock");
  MakeFolder("Musicals");
  MakeFolder("Lists/2008");
  MakeSong(Rock, "a.mp3");
  MakeSong(Rock, "b b.mp3");
  MakeSong(Rock, "#1 Hit.mp3"); // a bare "#..." line would be a comment
  fs::create_directory_symlink(Lists / "2008", Root / "link-to-2008");
  fs::create_directory_symlink(Rock, Root / "link-to-rock");
  const std::string R = Root.string();
  const std::pair<std::string, std::string> Layouts[] = {
      {R + "/Music/Rock", R + "/Music/Rock"},
      {R + "/Music/Rock/", R + "/Lists"},
      {R + "/Music/Rock", R + "/Lists/2008/"},
      {R + "/Music/Rock", R + "/Music"},
      {R + "/Music/Rock", R + "/music/Rock"},
      {R + "/Music/Rock", R + "/Musicals"},
      {R + "/Music/Rock", R + "/link-to-2008"},
      {R + "/link-to-rock", R + "/Lists"},
      {R + "/Music/Rock", R + "/Lists/2008/../../Musicals"},
      {R + "/Music/./Rock", R + "/Lists/./2008"},
      {R + "/Music//Rock", R + "//Lists"},
      {R + "/Music/Rock", "/"},
  };
  for (const auto& [Source, Destination] : Layouts)
    for (const bool Relative : {false, true})
      CheckEveryLineLeadsToItsSong(Source, Destination, Relative, 3);
}

// Folder texts that are not absolute name folders from the working folder, and an empty source
// lists the working folder: the lines still lead to the songs, absolute ones from the root.
TEST_F(PlaylistCreationTest, FolderTextsFromTheWorkingFolderGiveLinesThatLeadToTheSongs) {
  const fs::path Rock = MakeFolder("Music/Rock");
  MakeFolder("Lists/2008");
  MakeSong(Rock, "a.mp3");
  MakeSong(Rock, "#1 Hit.mp3");
  fs::create_directory_symlink(Lists / "2008", Root / "link-to-2008");
  const TWorkingFolder InRock(Rock);
  const std::pair<std::string, std::string> Layouts[] = {
      {"", "../../Lists"},
      {"", Lists.string()},
      {"", "."},
      {".", "../../Lists/2008"},
      {"../Rock/", "../../link-to-2008"},
      {"../../Music/Rock", ".."},
      {Rock.string(), "../../Lists"},
      {"../../link-to-2008/../../Music/Rock", "../../Lists"},
  };
  for (const auto& [Source, Destination] : Layouts)
    for (const bool Relative : {false, true})
      CheckEveryLineLeadsToItsSong(Source, Destination, Relative, 2);
}

} // namespace
