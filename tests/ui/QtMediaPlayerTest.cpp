// The real player over Qt Multimedia, on lame-encoded songs, headless.

#include "app/QtMediaPlayer.h"
#include "app/MainForm.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& Name) {
  return (fs::path(TAMBORIL_SOURCE_DIR) / "tests/data" / Name).string();
}

// How long the media service may take for what it does on its own time (starting a pipeline,
// a seek, a pause): a machine busy with other builds starts GStreamer late, not never.
constexpr int Bound = 20000;

// Runs the event loop until Done or Ms have passed; true when Done.
bool WaitFor(const std::function<bool()>& Done, int Ms) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done()) {
    if (Clock.elapsed() > Ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

void Settle(int Ms) {
  WaitFor([] { return false; }, Ms);
}

class QtMediaPlayerTest : public ::testing::Test {
protected:
};

TEST_F(QtMediaPlayerTest, WithoutADeviceCommandsRaiseNoDeviceOpen) {
  TQtMediaPlayer Player;
  EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);
  for (const auto& Command : std::initializer_list<std::function<void()>>{
           [&] { Player.Play(); }, [&] { Player.Pause(); }, [&] { Player.Seek(0); },
           [&] { (void)Player.Length(); }}) {
    try {
      Command();
      ADD_FAILURE() << "no error raised";
    } catch (const EMediaPlayerError& E) {
      EXPECT_STREQ(E.what(), "No MCI device open");
    }
  }
  Player.Close(); // nothing open: nothing to do
  EXPECT_EQ(Player.Position(), 0);
}

TEST_F(QtMediaPlayerTest, PlaysPausesSeeksEndsAndReplays) {
  TQtMediaPlayer Player;
  Player.FileName = Fixture("vbr_44100_stereo.mp3"); // 4.44 s
  Player.Open();
  EXPECT_EQ(Player.Mode(), TMPModes::mpStopped);
  EXPECT_NEAR(Player.Length(), 4440, 60);
  EXPECT_EQ(Player.Position(), 0);

  // Play returns at once and the position advances in real time.
  QElapsedTimer Clock;
  Clock.start();
  Player.Play();
  EXPECT_LT(Clock.elapsed(), 300);
  ASSERT_TRUE(WaitFor([&] { return Player.Position() >= 600; }, Bound));
  EXPECT_EQ(Player.Mode(), TMPModes::mpPlaying);
  // Not faster than real time: the sink plays at the song's pace.
  EXPECT_GE(Clock.elapsed() + 150, Player.Position());

  // Pause holds the position; the same command resumes. The pipeline pauses on its own time:
  // the position must come to rest, and then stay.
  Player.Pause();
  EXPECT_EQ(Player.Mode(), TMPModes::mpPaused);
  int Held = Player.Position();
  ASSERT_TRUE(WaitFor(
      [&] {
        Settle(100);
        const int Before = std::exchange(Held, Player.Position());
        return Held == Before;
      },
      Bound))
      << "the position goes on after Pause";
  Settle(500);
  EXPECT_NEAR(Player.Position(), Held, 40);
  Player.Pause();
  EXPECT_EQ(Player.Mode(), TMPModes::mpPlaying);
  ASSERT_TRUE(WaitFor([&] { return Player.Position() > Held + 200; }, Bound));

  // A seek leaves the device stopped at the position; play goes on from there.
  Player.Seek(3000);
  EXPECT_EQ(Player.Mode(), TMPModes::mpStopped);
  EXPECT_TRUE(WaitFor([&] { return std::abs(Player.Position() - 3000) <= 60; }, Bound))
      << Player.Position();
  Player.Pause(); // stopped: nothing happens
  EXPECT_EQ(Player.Mode(), TMPModes::mpStopped);
  Player.Play();
  ASSERT_TRUE(WaitFor([&] { return Player.Position() > 3200; }, Bound));

  // At the end the device stays open and stopped, the position at the length.
  ASSERT_TRUE(WaitFor([&] { return Player.Mode() == TMPModes::mpStopped; }, Bound));
  EXPECT_EQ(Player.Position(), Player.Length());

  // Play at the end starts again from the beginning.
  Player.Play();
  ASSERT_TRUE(WaitFor([&] { return Player.Mode() == TMPModes::mpPlaying; }, Bound));
  ASSERT_TRUE(WaitFor([&] { return Player.Position() > 100; }, Bound));
  EXPECT_LT(Player.Position(), 2000);

  Player.Close();
  EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);
  EXPECT_TRUE(Player.Backend().source().isEmpty());
  EXPECT_EQ(Player.Backend().playbackState(), QMediaPlayer::StoppedState);
  EXPECT_THROW(Player.Play(), EMediaPlayerError);
}

TEST_F(QtMediaPlayerTest, OpenClosesThePreviousSong) {
  TQtMediaPlayer Player;
  Player.FileName = Fixture("cbr16_8000_mono.mp3");
  Player.Open();
  Player.Play();
  ASSERT_TRUE(WaitFor([&] { return Player.Position() > 300; }, Bound));
  Player.FileName = Fixture("cbr128_44100_stereo.mp3");
  Player.Open();
  EXPECT_EQ(Player.Mode(), TMPModes::mpStopped);
  EXPECT_NEAR(Player.Length(), 3448, 60);
  EXPECT_EQ(Player.Position(), 0);
}

// Old collections hold Latin-1 names, which are not UTF-8: the player must open the file by its
// bytes, as the table lists it.
TEST_F(QtMediaPlayerTest, PlaysASongWhoseNameIsNotUtf8) {
  const fs::path Folder = fs::temp_directory_path() / "tamboril-player-latin1";
  fs::remove_all(Folder);
  fs::create_directories(Folder);
  const std::string Song = Folder.string() + "/Can\xe7\xf3n 100%.mp3";
  fs::copy_file(Fixture("cbr128_44100_stereo.mp3"), fs::path(Song));
  TQtMediaPlayer Player;
  Player.FileName = Song;
  Player.Open();
  EXPECT_NEAR(Player.Length(), 3448, 60);
  Player.Play();
  EXPECT_TRUE(WaitFor([&] { return Player.Position() > 200; }, Bound));
  Player.Close();
  fs::remove_all(Folder);
}

TEST_F(QtMediaPlayerTest, AFileThatCannotBePlayedRaisesTheServiceTextAndLeavesNoDevice) {
  const fs::path Folder = fs::temp_directory_path() / "tamboril-player-damaged";
  fs::create_directories(Folder);
  { std::ofstream(Folder / "damaged.mp3") << std::string(20000, '\x5a'); }
  struct TCase {
    std::string File;
  } Cases[] = {{(Folder / "damaged.mp3").string()}, {(Folder / "missing.mp3").string()}, {""}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    TQtMediaPlayer Player;
    // A song is open before: the failed open closes it too.
    Player.FileName = Fixture("cbr128_44100_stereo.mp3");
    Player.Open();
    Player.FileName = C.File;
    QElapsedTimer Clock;
    Clock.start();
    try {
      Player.Open();
      ADD_FAILURE() << "opened";
    } catch (const EMediaPlayerError& E) {
      EXPECT_STRNE(E.what(), "") << "an empty error text";
      std::cerr << "error text: " << E.what() << "\n";
    }
    EXPECT_LT(Clock.elapsed(), 10000);
    EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);
    EXPECT_TRUE(Player.Backend().source().isEmpty()) << "the media service still holds the file";
    EXPECT_THROW(Player.Play(), EMediaPlayerError);
  }
  fs::remove_all(Folder);
}

// The window with the real player: a song plays, the timer moves the bar, and closing the window
// while it plays releases the player at once.
class RealPlaybackWindowTest : public UiTest {};

TEST_F(RealPlaybackWindowTest, PlaysASongAndClosesWhilePlaying) {
  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "1 tide.mp3", "cbr16_8000_mono.mp3",
           {u"Harbour Lights", u"Low Tide", u"The Paper Boats", u"2003"});
  SetMediaPlayerFactory(nullptr);
  CreateWindows();
  FormMain->DecimalSeparator = ".";
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  FormMain->StrGridSongs->setCurrentCell(0, 1);
  FormMain->SpBTNPlay->click();
  EXPECT_TRUE(Dialogs.Asked.empty()) << Dialogs.Asked.front().Text;
  EXPECT_NEAR(FormMain->ProgBarSongLength->maximum(), 7560, 80);
  EXPECT_EQ(FormMain->LBLActualToMax->text().toStdString(), "0.12");
  EXPECT_EQ(FormMain->EDTTitle->text().toStdString(), "Low Tide");
  ASSERT_TRUE(WaitFor([] { return FormMain->ProgBarSongLength->value() >= 900; }, Bound))
      << "the timer shows the position";
  QElapsedTimer Clock;
  Clock.start();
  DestroyWindows();
  EXPECT_LT(Clock.elapsed(), 2000);
}

} // namespace
