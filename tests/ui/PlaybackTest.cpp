// The player panel against the scripted player: the states and their buttons, choosing the
// song, switching, pausing, the position bar and its seek arithmetic, errors.

#include "app/MainForm.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string NamePartOf(const std::string& Path) {
  return fs::path(Path).filename().string();
}

struct TPanel {
  bool Play, Break, Stop, Bar, Paused;
  bool operator==(const TPanel&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TPanel& P) {
  return Out << "play " << P.Play << " break " << P.Break << " stop " << P.Stop << " bar " << P.Bar
             << " paused " << P.Paused;
}

class PlaybackTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
    // Durations 3, 7 and 5 s: length texts 0.05, 0.12, 0.08.
    First = MakeSong(Music, "1 first.mp3", "cbr128_44100_stereo.mp3",
                     {u"Made Up Album", u"First Light", u"The Quiet Oaks", u"2011"})
                .string();
    Second = MakeSong(Music, "2 second.mp3", "cbr16_8000_mono.mp3",
                      {u"Other Album", u"Second Wind", u"Lanterns", u"2012"})
                 .string();
    Third = MakeSong(Music, "3 third.mp3", "vbr_44100_mono.mp3").string();
    // The file list starts in the current folder.
    const fs::path Before = fs::current_path();
    fs::current_path(Music);
    CreateWindows();
    fs::current_path(Before);
    FormMain->DecimalSeparator = ".";
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
    FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
    Player->Lengths = {{First, 3448}, {Second, 7560}, {Third, 5433}};
  }

  static TPanel Panel() {
    return {FormMain->SpBTNPlay->isEnabled(), FormMain->SpBTNBreak->isEnabled(),
            FormMain->SpBTNStop->isEnabled(), FormMain->ProgBarSongLength->isEnabled(),
            FormMain->Paused};
  }
  static void Select(int Row, int Col = 1) { FormMain->StrGridSongs->setCurrentCell(Row - 1, Col); }
  static std::string Label() { return FormMain->LBLActualToMax->text().toStdString(); }
  static std::string Boxes() {
    return (FormMain->EDTAlbum->text() + "|" + FormMain->EDTInterpret->text() + "|" +
            FormMain->EDTTitle->text())
        .toStdString();
  }
  std::vector<std::string> TakeLog() { return std::exchange(Player->Log, {}); }
  std::vector<TAsked> Errors() const {
    std::vector<TAsked> Result;
    for (const TAsked& A : Dialogs.Asked)
      if (A.Type == TMsgType::mtError)
        Result.push_back(A);
    return Result;
  }

  fs::path Music;
  std::string First, Second, Third;
};

const TPanel Idle{false, false, false, false, false};
const TPanel IdleAfterStop{true, false, false, false, false};
const TPanel Playing{false, true, true, true, false};
const TPanel PausedPanel{true, false, true, true, true};

TEST_F(PlaybackTest, TheStatesFromIdleThroughPlayingPausedFinishedBackToIdle) {
  EXPECT_EQ(Panel(), Idle);
  EXPECT_EQ(FormMain->ProgBarSongLength->maximum(), 0);
  EXPECT_EQ(Label(), "");

  Select(2, 3);
  EXPECT_TRUE(FormMain->SpBTNPlay->isEnabled());
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"open " + Second, "play"}));
  EXPECT_EQ(Panel(), Playing);
  EXPECT_EQ(FormMain->ProgBarSongLength->maximum(), 7560);
  EXPECT_EQ(Label(), "0.12");
  EXPECT_EQ(Boxes(), "Other Album|Lanterns|Second Wind");
  EXPECT_EQ(FormMain->PlayingFileName, "2 second.mp3");

  // The timer shows the position once a second.
  Player->Advance(1500);
  FormMain->Timer1Timer();
  EXPECT_EQ(FormMain->ProgBarSongLength->value(), 1500);

  FormMain->SpBTNBreak->click();
  EXPECT_EQ(Panel(), PausedPanel);
  EXPECT_EQ(Player->Mode(), TMPModes::mpPaused);
  Player->Advance(1000);
  EXPECT_EQ(Player->Position(), 1500);

  // Resumes the paused song even when another row is selected now.
  Select(1);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"pause", "play"}));
  EXPECT_EQ(Panel(), Playing);
  EXPECT_EQ(FormMain->PlayingFileName, "2 second.mp3");
  EXPECT_EQ(Boxes(), "Other Album|Lanterns|Second Wind");

  // Finished: the device stays open and stopped at the end, the bar at its maximum, and the
  // buttons say it is not playing: Play plays the song again from the start.
  Player->Advance(10000);
  FormMain->Timer1Timer();
  EXPECT_EQ(Player->Mode(), TMPModes::mpStopped);
  EXPECT_EQ(FormMain->ProgBarSongLength->value(), 7560);
  EXPECT_EQ(Panel(), PausedPanel);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(Player->Mode(), TMPModes::mpPlaying);
  EXPECT_EQ(Player->Position(), 0);
  EXPECT_EQ(Panel(), Playing);

  FormMain->SpBTNStop->click();
  EXPECT_EQ(Panel(), IdleAfterStop);
  EXPECT_EQ(Player->Mode(), TMPModes::mpNotReady);
  EXPECT_EQ(FormMain->ProgBarSongLength->maximum(), 0);
  EXPECT_EQ(Boxes(), "||");
  EXPECT_EQ(FormMain->PlayingFileName, "");
  EXPECT_EQ(Label(), "0.12") << "the label keeps the last length";
  EXPECT_EQ(Player->FileName, Second);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PlaybackTest, TheThreeWaysOfChoosingTheSong) {
  // No cell selected yet: the first song of the table.
  FormMain->SpBTNPlay->setEnabled(true);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(Player->FileName, First);
  FormMain->SpBTNStop->click();

  // The "Treeview" page: the file list's selected file.
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSTree);
  FormMain->FileList1->setCurrentRow(2);
  FormMain->FileList1Click();
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(NamePartOf(Player->FileName), "3 third.mp3");
  FormMain->SpBTNStop->click();

  // A double click in the file list plays that file, whatever page is shown.
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  FormMain->FileList1->setCurrentRow(0);
  FormMain->FileList1DblClick();
  EXPECT_EQ(NamePartOf(Player->FileName), "1 first.mp3");
  EXPECT_EQ(Panel(), Playing);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PlaybackTest, TheBoxesShowTheLoadedSongEvenOutsideTheSourceFolder) {
  // Another source folder; the file list still shows the first folder.
  const fs::path Elsewhere = MakeFolder("Elsewhere");
  MakeSong(Elsewhere, "9 elsewhere.mp3", "vbr_22050_stereo.mp3",
           {u"Far Album", u"Far Title", u"Far Artist", u"2001"});
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Elsewhere.string()));
  FormMain->FileList1->setCurrentRow(0);
  FormMain->FileList1DblClick();
  EXPECT_EQ(NamePartOf(Player->FileName), "1 first.mp3");
  EXPECT_EQ(FormMain->PlayingFileName, "1 first.mp3");
  EXPECT_EQ(Boxes(), "Made Up Album|The Quiet Oaks|First Light");
  EXPECT_EQ(Label(), "0.05");
}

// A song the player takes but our readers cannot (no MPEG frames, no tag) shows nothing of the
// song loaded before it: the shared readers keep what they last read when a read fails.
TEST_F(PlaybackTest, TheBoxesAndLengthNeverShowTheSongLoadedBefore) {
  {
    std::ofstream Text(Music / "4 words.mp3");
    Text << "not a song, only words\n";
  }
  FormMain->EDTSourceFolder->clear(); // read the folder again, with the new file
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  Select(1);
  FormMain->SpBTNPlay->click();
  ASSERT_EQ(Label(), "0.05");
  FormMain->SpBTNStop->click();
  Select(4);
  FormMain->SpBTNPlay->setEnabled(true);
  FormMain->SpBTNPlay->click();
  ASSERT_EQ(FormMain->PlayingFileName, "4 words.mp3");
  EXPECT_EQ(Boxes(), "||");
  EXPECT_NE(Label(), "0.05");
}

// A refill that no longer has the selected row moves the highlight: Play plays that row.
TEST_F(PlaybackTest, AfterARefillPlayPlaysTheHighlightedRow) {
  Select(3);
  const fs::path Single = MakeFolder("Single");
  MakeSong(Single, "only.mp3");
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Single.string()));
  ASSERT_EQ(FormMain->StrGridSongs->currentRow(), 0);
  FormMain->SpBTNPlay->setEnabled(true);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"open " + (Single / "only.mp3").string(), "play"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PlaybackTest, SwitchingSongsWhilePlayingClosesTheOldOne) {
  Select(1);
  FormMain->SpBTNPlay->click();
  Select(3);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"open " + First, "play", "close", "open " + Third, "play"}));
  EXPECT_EQ(FormMain->PlayingFileName, "3 third.mp3");
  EXPECT_EQ(FormMain->ProgBarSongLength->maximum(), 5433);
  EXPECT_EQ(Boxes(), "||") << "the untagged song shows empty boxes";
  EXPECT_EQ(Label(), "0.08");
}

TEST_F(PlaybackTest, SeekingOnTheBar) {
  // The bar's width as laid out, the song's length, the mouse's X; the position sought.
  struct {
    int Width, Length, X, Expected;
  } Cases[] = {
      {321, 321000, 240, 240000},
      {321, 7200000, 320, 7177570}, // 7,177,570.09
      {321, 7200000, 0, 0},
      {321, 7200000, 400, 7200000}, // beyond the bar: clamped
      {4, 2, 1, 0},                 // 0.5: halves go to the even neighbour
      {4, 2, 3, 2},                 // 1.5
      {4, 10, 1, 2},                // 2.5
      {4, 6, 1, 2},                 // 1.5
  };
  Player->Lengths[First] = 7200000;
  Select(1);
  FormMain->SpBTNPlay->click();
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + " px, " + std::to_string(C.Length) + " ms, X " +
                 std::to_string(C.X));
    EXPECT_EQ(FormMain->ProgBarSongLength->width(), 321) << "laid out";
    FormMain->ProgBarSongLength->setFixedWidth(C.Width);
    FormMain->ProgBarSongLength->setMaximum(C.Length);
    TakeLog();
    QTest::mousePress(FormMain->ProgBarSongLength, Qt::LeftButton, {}, QPoint(C.X, 5));
    EXPECT_TRUE(FormMain->Seeking);
    EXPECT_EQ(FormMain->ProgBarSongLength->value(), C.Expected);
    QTest::mouseRelease(FormMain->ProgBarSongLength, Qt::LeftButton, {}, QPoint(C.X, 5));
    EXPECT_FALSE(FormMain->Seeking);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"seek " + std::to_string(C.Expected), "play"}));
    // Play at the very end starts again from the beginning.
    EXPECT_EQ(Player->Position(), C.Expected == 7200000 ? 0 : C.Expected);
    FormMain->ProgBarSongLength->setFixedWidth(321);
  }
}

TEST_F(PlaybackTest, DraggingMovesTheBarAndTheRightButtonSeeksToWhereItStands) {
  Player->Lengths[First] = 321000;
  Select(1);
  FormMain->SpBTNPlay->click();
  FormMain->SpBTNBreak->click();
  TakeLog();
  QTest::mousePress(FormMain->ProgBarSongLength, Qt::LeftButton, {}, QPoint(10, 5));
  FormMain->ProgBarSongLengthMouseMove(100);
  EXPECT_EQ(FormMain->ProgBarSongLength->value(), 100000);
  QTest::mouseRelease(FormMain->ProgBarSongLength, Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"seek 100000", "play"}));
  EXPECT_EQ(Panel(), Playing) << "the seek plays the paused song";

  // The right button does not drag; its release seeks to the bar's position and plays.
  Player->Advance(20000);
  FormMain->Timer1Timer();
  QTest::mousePress(FormMain->ProgBarSongLength, Qt::RightButton, {}, QPoint(300, 5));
  EXPECT_FALSE(FormMain->Seeking);
  FormMain->ProgBarSongLengthMouseMove(250);
  EXPECT_EQ(FormMain->ProgBarSongLength->value(), 120000);
  QTest::mouseRelease(FormMain->ProgBarSongLength, Qt::RightButton, {}, QPoint(300, 5));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"seek 120000", "play"}));
}

TEST_F(PlaybackTest, ASeekWithAnotherRowSelectedKeepsTheLoadedSong) {
  Select(1);
  FormMain->SpBTNPlay->click();
  Select(2);
  QTest::mousePress(FormMain->ProgBarSongLength, Qt::LeftButton, {}, QPoint(100, 5));
  QTest::mouseRelease(FormMain->ProgBarSongLength, Qt::LeftButton, {}, QPoint(100, 5));
  FormMain->SpBTNBreak->click();
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(FormMain->PlayingFileName, "1 first.mp3");
  EXPECT_EQ(Boxes(), "Made Up Album|The Quiet Oaks|First Light");
}

TEST_F(PlaybackTest, TheLengthLabelKeepsTheLoadedSongsLengthAfterARefill) {
  Select(2);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(Label(), "0.12");
  // A refill reads every song; the last one read is 5 s long.
  FormMain->EDTSourceFolderChange();
  FormMain->Timer1Timer();
  EXPECT_EQ(Label(), "0.12");
}

TEST_F(PlaybackTest, ASongWithTheExtensionInCapitalsIsNotLoaded) {
  const std::string Loud = MakeSong(Music, "4 LOUD.MP3").string();
  FormMain->EDTSourceFolderChange();
  ASSERT_EQ(FormMain->Cell(1, 4), "4 LOUD.MP3");
  Select(4);
  FormMain->SpBTNPlay->click();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Player->Mode(), TMPModes::mpNotReady);
  EXPECT_TRUE(Errors().empty());
  // A song deleted since the table was filled is not loaded either, and the user is told why
  // nothing plays.
  FormMain->SpBTNStop->click();
  fs::remove(Third);
  Select(3);
  Dialogs.Asked.clear();
  FormMain->SpBTNPlay->click();
  EXPECT_TRUE(TakeLog().empty());
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text, "File doesn't exist.");
}

TEST_F(PlaybackTest, PlayerErrorsGoToTheErrorBoxAndEndTheCommand) {
  Select(1);
  FormMain->SpBTNPlay->click();
  // The second song cannot be played: the first is closed, the rest of the command skipped.
  Player->Refused.insert(Second);
  Select(2);
  FormMain->SpBTNPlay->click();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].Text, "The file cannot be played.");
  EXPECT_EQ(Errors()[0].Caption, "Tamboril");
  EXPECT_EQ(Player->Mode(), TMPModes::mpNotReady);
  EXPECT_EQ(FormMain->ProgBarSongLength->maximum(), 0);
  EXPECT_EQ(Panel(), IdleAfterStop) << "nothing is loaded";
  // The file list with nothing selected gives no file name to open.
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSTree);
  FormMain->FileList1->setCurrentRow(-1);
  FormMain->SpBTNPlay->setEnabled(true);
  FormMain->SpBTNPlay->click();
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Player->Log.back(), "open ");
}

// Through the real grid and buttons: a failed open, or Play on a row that loads nothing, leaves
// nothing loaded, with no other song's tags, nothing to pause or stop and every song editable.
class NothingLoadedTest : public PlaybackTest {
protected:
  static void ClickCell(int Row, int Col) {
    QTableWidget* Grid = FormMain->StrGridSongs;
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {},
                      Grid->visualItemRect(Grid->item(Row - 1, Col)).center());
  }
  static void Click(QToolButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }
  void ExpectNothingLoaded() {
    EXPECT_EQ(Panel(), IdleAfterStop);
    EXPECT_EQ(Boxes(), "||");
    EXPECT_EQ(FormMain->ProgBarSongLength->maximum(), 0);
    EXPECT_EQ(FormMain->PlayingFileName, "");
    // Pause is not offered, so "No MCI device open" cannot come.
    Click(FormMain->SpBTNBreak);
    EXPECT_FALSE(FormMain->Paused);
    // The song played before can be edited: its prompt comes, not the request to stop.
    const std::size_t Before = Dialogs.Asked.size();
    Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
    QTableWidget* Grid = FormMain->StrGridSongs;
    const QPoint Album = Grid->visualItemRect(Grid->item(0, 3)).center();
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Album);
    QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Album);
    ASSERT_EQ(Dialogs.Asked.size(), Before + 1);
    EXPECT_EQ(Dialogs.Asked.back().Text, "Please enter the new albumname:");
  }
};

TEST_F(NothingLoadedTest, AfterAFailedOpen) {
  ClickCell(1, 1);
  Click(FormMain->SpBTNPlay);
  ASSERT_EQ(FormMain->PlayingFileName, "1 first.mp3");
  Player->Refused.insert(Second);
  ClickCell(2, 1);
  Click(FormMain->SpBTNPlay);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Player->Mode(), TMPModes::mpNotReady);
  ExpectNothingLoaded();
  // The next good song plays as ever.
  ClickCell(3, 1);
  Click(FormMain->SpBTNPlay);
  EXPECT_EQ(Panel(), Playing);
  EXPECT_EQ(FormMain->PlayingFileName, "3 third.mp3");
}

TEST_F(NothingLoadedTest, AfterPlayOnARowThatLoadsNothing) {
  ClickCell(1, 1);
  Click(FormMain->SpBTNPlay);
  Click(FormMain->SpBTNStop);
  // Deleted since the table was filled: not loaded.
  fs::remove(Third);
  ClickCell(3, 1);
  TakeLog();
  Click(FormMain->SpBTNPlay);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(Errors().empty());
  ExpectNothingLoaded();
}

// Stop ends the pause: the next Play opens the selected song afresh instead of resuming a device
// that is closed.
TEST_F(NothingLoadedTest, PauseThenStopThenPlayOpensTheSelectedSong) {
  ClickCell(1, 1);
  Click(FormMain->SpBTNPlay);
  Click(FormMain->SpBTNBreak);
  ASSERT_EQ(Panel(), PausedPanel);
  Click(FormMain->SpBTNStop);
  ClickCell(2, 1);
  TakeLog();
  Click(FormMain->SpBTNPlay);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"open " + Second, "play"}));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Panel(), Playing);
  EXPECT_EQ(Player->Mode(), TMPModes::mpPlaying);
  EXPECT_EQ(FormMain->PlayingFileName, "2 second.mp3");
}

TEST_F(PlaybackTest, ThePlayerIsReleasedWithTheWindow) {
  Select(1);
  FormMain->SpBTNPlay->click();
  const std::shared_ptr<bool> Released = Player->Released;
  EXPECT_FALSE(*Released);
  DestroyWindows();
  EXPECT_TRUE(*Released);
}

} // namespace
