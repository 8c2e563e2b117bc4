// "&Save": the playlist's name, the overwrite question, the one error message, and path lines
// that always lead to the songs.

#include "app/MainForm.h"
#include "platform/FaultInjection.h"
#include "settings/SettingsData.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const Created = "Playlist created...";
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
  static std::string Read(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  std::string Absolute() const {
    return "#EXTM3U\r\n#EXTINF:3,Intro, live\r\n" + (Music / "01 Intro.mp3").string() +
           "\r\n#EXTINF:4,\r\n" + (Music / "02 Noise.mp3").string() + "\r\n";
  }

  fs::path Music, Lists;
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
  EXPECT_EQ(std::distance(fs::directory_iterator(Lists), {}), 5);

  // Cancelling the prompt writes nothing and says nothing.
  Dialogs.Asked.clear();
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  Settings->PlaylistTitleFollowing = 0;
  FormMain->BitBtnSave->click();
  EXPECT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Lists), {}), 5);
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
  EXPECT_EQ(Message(), Failed);
  // A title that names a folder that does not exist.
  Save("no/such");
  EXPECT_EQ(Message(), Failed);
  // A destination that cannot be written (root writes anywhere, so the platform is told to fail).
  platform::SetFaultHook(
      [](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpCreate; });
  Save("locked");
  EXPECT_EQ(Message(), Failed);
  platform::SetFaultHook(nullptr);
  EXPECT_FALSE(fs::exists(Lists / "locked.m3u"));
  // The destination went away after "&Save" was enabled.
  fs::remove_all(Lists);
  Save("gone");
  EXPECT_EQ(Message(), Failed);
  // A write that fails halfway keeps the lines written so far.
  fs::create_directory(Lists);
  static int Writes;
  Writes = 0;
  platform::SetFaultHook(
      [](platform::TFaultPoint P) { return P == platform::TFaultPoint::fpWrite && ++Writes == 3; });
  Save("half");
  platform::SetFaultHook(nullptr);
  EXPECT_EQ(Message(), Failed);
  EXPECT_EQ(Read(Lists / "half.m3u"), "#EXTM3U\r\n#EXTINF:3,Intro, live\r\n");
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
  int Playlist = 0;
  for (const auto& [Source, Destination] : Layouts) {
    for (const bool Relative : {false, true}) {
      Choose(Source, Destination, Relative);
      ASSERT_EQ(FormMain->SongList.size(), 2u) << Source;
      const std::string Title = "check" + std::to_string(++Playlist);
      Save(Title);
      ASSERT_EQ(Message(), Created) << Source << " -> " << Destination;
      const fs::path File = fs::path(Destination) / (Title + ".m3u");
      std::istringstream Lines(Read(File));
      std::vector<std::string> Paths;
      for (std::string Line; std::getline(Lines, Line);)
        if (Line.rfind("#", 0) != 0)
          Paths.push_back(Line.substr(0, Line.size() - 1)); // without the CR
      ASSERT_EQ(Paths.size(), 2u) << File;
      for (std::size_t i = 0; i < 2; ++i) {
        const fs::path Line(Paths[i]);
        const fs::path Target = Line.is_absolute() ? Line : File.parent_path() / Line;
        EXPECT_TRUE(fs::exists(Target) && fs::equivalent(Target, FormMain->SongList[i]))
            << Source << " -> " << Destination << (Relative ? " relative: " : ": ") << Paths[i];
      }
      fs::remove(File);
    }
  }
}

} // namespace
