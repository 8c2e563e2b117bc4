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
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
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

// True once Player plays past Ms. On this headless machine the service now and then reports the
// end of the song right after Play, with the old adapter as with this one; Replay opens and starts
// it again then, at most twice.
bool PlaysPast(TMediaPlayer& Player, int Ms, const std::function<void()>& Replay) {
  for (int Try = 0; Try < 3; ++Try) {
    const auto AtEnd = [&] {
      return Player.Mode() == TMPModes::mpStopped && Player.Position() == Player.Length();
    };
    if (!WaitFor(
            [&] {
              return AtEnd() || (Player.Mode() == TMPModes::mpPlaying && Player.Position() > Ms);
            },
            5000))
      return false;
    if (!AtEnd())
      return true;
    Replay();
    WaitFor([&] { return !AtEnd(); }, 1000);
  }
  return false;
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

// With Qt 6.4 over GStreamer a QMediaPlayer that once failed stays broken: every later song failed
// too, with the old error or another, until the program restarted. One adapter meets each kind
// of file the service refuses, and after each the next good song still plays.
TEST_F(QtMediaPlayerTest, AGoodSongPlaysAfterEachKindOfUnplayableFile) {
  const fs::path Folder = fs::temp_directory_path() / "tamboril-player-recovers";
  fs::remove_all(Folder);
  fs::create_directories(Folder);
  std::string Noise(30000, '\0');
  std::mt19937 Random(17);
  for (char& Byte : Noise)
    Byte = static_cast<char>(Random());
  { std::ofstream(Folder / "empty.mp3"); }
  { std::ofstream(Folder / "noise.mp3", std::ios::binary) << Noise; }
  { std::ofstream(Folder / "notes.mp3") << "Buy strings, tune the drum, call Aunt Ilse.\n"; }
  // Listed while it existed, deleted before it was played.
  fs::copy_file(Fixture("cbr16_8000_mono.mp3"), Folder / "gone.mp3");
  fs::remove(Folder / "gone.mp3");
  const std::string Good = Fixture("cbr128_44100_stereo.mp3");

  TQtMediaPlayer Player;
  for (const char* Bad : {"empty.mp3", "noise.mp3", "notes.mp3", "gone.mp3", "noise.mp3"}) {
    SCOPED_TRACE(Bad);
    Player.FileName = (Folder / Bad).string();
    EXPECT_THROW(Player.Open(), EMediaPlayerError);
    EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);
    Player.FileName = Good;
    try {
      Player.Open();
    } catch (const EMediaPlayerError& E) {
      ADD_FAILURE() << "the good song after it failed: " << E.what();
      continue;
    }
    EXPECT_NEAR(Player.Length(), 3448, 60);
    Player.Play();
    EXPECT_TRUE(PlaysPast(Player, 300, [&] {
      Player.Open();
      Player.Play();
    })) << "it does not play";
  }
  Player.Close();
  fs::remove_all(Folder);
}

// An open that the media service neither loads nor refuses within the limit is an error, and
// no device is open then or later, when the service would have finished; with time enough the
// same adapter opens the same song.
TEST_F(QtMediaPlayerTest, AnOpenNotLoadedWithinItsLimitFailsAndLeavesNoDevice) {
  TQtMediaPlayer Player(1);
  Player.FileName = Fixture("vbr_44100_stereo.mp3");
  try {
    Player.Open();
    ADD_FAILURE() << "opened within 1 ms";
  } catch (const EMediaPlayerError& E) {
    EXPECT_NE(std::string(E.what()).find("did not load the file in time"), std::string::npos)
        << E.what();
  }
  const auto NoDevice = [&] {
    return Player.Mode() == TMPModes::mpNotReady && Player.Backend().source().isEmpty() &&
           Player.Backend().mediaStatus() == QMediaPlayer::NoMedia &&
           Player.Backend().playbackState() == QMediaPlayer::StoppedState;
  };
  EXPECT_TRUE(NoDevice());
  // The service had all this time to load the file; nothing may come of it.
  EXPECT_FALSE(WaitFor([&] { return !NoDevice(); }, 1000)) << "a device opened later";
  EXPECT_THROW(Player.Play(), EMediaPlayerError);

  Player.OpenTimeoutMs = 10000;
  Player.Open();
  Player.Play();
  EXPECT_TRUE(PlaysPast(Player, 300, [&] {
    Player.Open();
    Player.Play();
  }));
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

// A song minutes long playing in the window with the real player, the song table showing.
class RealSeekWindowTest : public RealPlaybackWindowTest {
protected:
  void SetUp() override {
    RealPlaybackWindowTest::SetUp();
    const fs::path Music = MakeFolder("Music");
    MakeLongSong(Music, "1 long tide.mp3", 16, {u"Harbour Lights", u"Long Tide", u"", u""});
    SetMediaPlayerFactory(nullptr);
    CreateWindows();
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
    FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
    QTableWidget* Grid = FormMain->StrGridSongs;
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {},
                      Grid->visualItemRect(Grid->item(0, 1)).center());
    QTest::mouseClick(FormMain->SpBTNPlay, Qt::LeftButton);
    ASSERT_TRUE(Dialogs.Asked.empty()) << Dialogs.Asked.front().Text;
    ASSERT_NEAR(FormMain->ProgBarSongLength->maximum(), 16 * 7560, 200);
    // GStreamer loses a seek made in the first moments of playing.
    ASSERT_TRUE(PlaysPast(*FormMain->MediaPlayer, 1000, [] {
      QTest::mouseClick(FormMain->SpBTNStop, Qt::LeftButton);
      QTest::mouseClick(FormMain->SpBTNPlay, Qt::LeftButton);
    }));
  }
  // Where X on the bar seeks to.
  static int At(int X) {
    return static_cast<int>(static_cast<qint64>(X) * FormMain->ProgBarSongLength->maximum() /
                            FormMain->ProgBarSongLength->width());
  }
};

TEST_F(RealSeekWindowTest, ADragHeldStillKeepsItsSeek) {
  QProgressBar* Bar = FormMain->ProgBarSongLength;
  QTest::mousePress(Bar, Qt::LeftButton, {}, QPoint(40, 5));
  QTest::mouseMove(Bar, QPoint(200, 5));
  // Held still while the timer ticks twice.
  EXPECT_FALSE(WaitFor([&] { return std::abs(Bar->value() - At(200)) > 400; }, 2300))
      << "the timer moved the held bar to " << Bar->value();
  QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(200, 5));
  EXPECT_TRUE(WaitFor(
      [&] {
        const int Position = FormMain->MediaPlayer->Position();
        return Position > At(200) && Position < At(200) + 3000;
      },
      5000))
      << "the song plays at " << FormMain->MediaPlayer->Position() << " ms, not at " << At(200);
}

TEST_F(RealSeekWindowTest, ASeekWhilePausedPlaysAndTheButtonsSayIt) {
  QTest::mouseClick(FormMain->SpBTNBreak, Qt::LeftButton);
  ASSERT_EQ(FormMain->MediaPlayer->Mode(), TMPModes::mpPaused);
  QProgressBar* Bar = FormMain->ProgBarSongLength;
  QTest::mouseClick(Bar, Qt::LeftButton, {}, QPoint(100, 5));
  ASSERT_TRUE(WaitFor([] { return FormMain->MediaPlayer->Position() > At(100) + 300; }, 5000))
      << "the song does not play on from the seek";
  EXPECT_EQ(FormMain->MediaPlayer->Mode(), TMPModes::mpPlaying);
  EXPECT_FALSE(FormMain->SpBTNPlay->isEnabled());
  EXPECT_TRUE(FormMain->SpBTNBreak->isEnabled());
  EXPECT_TRUE(FormMain->SpBTNStop->isEnabled());
  EXPECT_FALSE(FormMain->Paused);
  // So Pause pauses it.
  QTest::mouseClick(FormMain->SpBTNBreak, Qt::LeftButton);
  EXPECT_EQ(FormMain->MediaPlayer->Mode(), TMPModes::mpPaused);
  EXPECT_TRUE(FormMain->SpBTNPlay->isEnabled());
}

// The window's player after an unplayable song: nothing loaded, and the next song plays.
TEST_F(RealPlaybackWindowTest, AfterAnUnplayableSongTheNextPlays) {
  const fs::path Music = MakeFolder("Music");
  { std::ofstream(Music / "1 empty.mp3"); }
  MakeSong(Music, "2 tide.mp3", "cbr16_8000_mono.mp3", {u"Harbour Lights", u"Low Tide", u"", u""});
  SetMediaPlayerFactory(nullptr);
  CreateWindows();
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  QTableWidget* Grid = FormMain->StrGridSongs;
  for (int Row : {0, 1}) {
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {},
                      Grid->visualItemRect(Grid->item(Row, 1)).center());
    QTest::mouseClick(FormMain->SpBTNPlay, Qt::LeftButton);
  }
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Type, TMsgType::mtError);
  EXPECT_EQ(FormMain->EDTTitle->text().toStdString(), "Low Tide");
  EXPECT_TRUE(FormMain->SpBTNBreak->isEnabled());
  EXPECT_TRUE(PlaysPast(*FormMain->MediaPlayer, 300, [] {
    QTest::mouseClick(FormMain->SpBTNStop, Qt::LeftButton);
    QTest::mouseClick(FormMain->SpBTNPlay, Qt::LeftButton);
  }));
}

} // namespace
