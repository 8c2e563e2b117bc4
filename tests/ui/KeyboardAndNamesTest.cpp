// The keyboard in the song table (F2 edits as a double click does, arrows select), the names
// screen readers read on every control, and the position text on the position bar.

#include "about/AboutForm.h"
#include "app/MainForm.h"
#include "app/SongProgressBar.h"
#include "settings/SettingsForm.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace fs = std::filesystem;

namespace {

class KeyboardTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
    First = MakeSong(Music, "1 first.mp3", "cbr128_44100_stereo.mp3",
                     {u"Made Up Album", u"First Light", u"The Quiet Oaks", u"2011"});
    Second = MakeSong(Music, "2 second.mp3", "cbr16_8000_mono.mp3",
                      {u"Other Album", u"Second Wind", u"Lanterns", u"2012"});
    CreateWindows();
    FormMain->DecimalSeparator = ".";
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
    FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
    FormMain->StrGridSongs->setFocus();
  }
  static QTableWidget* Grid() { return FormMain->StrGridSongs; }
  // A real double click on the cell, through the mouse.
  static void DoubleClick(int Row, int Col) {
    const QRect Cell = Grid()->visualRect(Grid()->model()->index(Row - 1, Col));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
  }
  std::vector<std::string> TakeAsked() {
    std::vector<std::string> Result;
    for (const TAsked& A : Dialogs.Asked)
      Result.push_back(A.Kind + "|" + A.Caption + "|" + A.Text);
    Dialogs.Asked.clear();
    return Result;
  }
  fs::path Music, First, Second;
};

TEST_F(KeyboardTest, F2AsksAndTellsExactlyAsADoubleClick) {
  struct {
    int Row, Col;
    bool Input; // an input dialog is shown, answered with Cancel
    std::vector<std::string> Asked;
  } Cases[] = {
      {1, 3, true, {"input|Change albumname|Please enter the new albumname:"}},
      {2, 1, true, {"input|Change filename|Please enter the new filename:"}},
      {1,
       2,
       false,
       {"message|Tamboril|You don't can change the length\r\nwithout another program ;o)"}},
      {2, 0, false, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Col);
    if (C.Input)
      Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
    DoubleClick(C.Row, C.Col);
    const std::vector<std::string> ByMouse = TakeAsked();
    EXPECT_EQ(FormMain->SelectedRow, C.Row);
    EXPECT_EQ(FormMain->SelectedCol, C.Col);

    Grid()->setCurrentCell(C.Row - 1, C.Col);
    if (C.Input)
      Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
    QTest::keyClick(Grid(), Qt::Key_F2);
    const std::vector<std::string> ByKey = TakeAsked();
    EXPECT_EQ(ByKey, ByMouse);
    EXPECT_EQ(ByKey, C.Asked);
  }
}

TEST_F(KeyboardTest, F2EditsTheSelectedCellAndRefusesTheLoadedSong) {
  Grid()->setCurrentCell(1, 5);
  Dialogs.Answers.push_back({TModalResult::mrOk, "Nightjar Choir"});
  QTest::keyClick(Grid(), Qt::Key_F2);
  EXPECT_EQ(FormMain->Cell(5, 2), "Nightjar Choir"); // read back from the file by the refill
  EXPECT_EQ(FormMain->Cell(5, 1), "The Quiet Oaks");

  // The loaded song's row is refused with the same message as the double click.
  FormMain->SpBTNPlay->click();
  ASSERT_EQ(FormMain->PlayingFileName, "2 second.mp3");
  TakeAsked();
  QTest::keyClick(Grid(), Qt::Key_F2);
  EXPECT_EQ(TakeAsked(), std::vector<std::string>{
                             "message|Tamboril|Please stop playback bevor you can chan ID3-Title "
                             "Information."});
}

TEST_F(KeyboardTest, F2WithAModifierOrHeldDownDoesNotEdit) {
  Grid()->setCurrentCell(0, 3);
  QTest::keyClick(Grid(), Qt::Key_F2, Qt::ShiftModifier);
  QTest::keyClick(Grid(), Qt::Key_F2, Qt::ControlModifier);
  // A held key repeats its press: the edit of the first press is not started again.
  QKeyEvent Repeat(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(Grid(), &Repeat);
  EXPECT_TRUE(Dialogs.Asked.empty());
}

TEST_F(KeyboardTest, ArrowKeysSelectCellsAndThePlayButtonFollows) {
  Grid()->setCurrentCell(0, 1);
  FormMain->SpBTNPlay->click(); // playing: the play button is disabled until a selection
  ASSERT_FALSE(FormMain->SpBTNPlay->isEnabled());
  struct {
    Qt::Key Key;
    int Row, Col;
    bool Moved; // a move is a selection and enables the play button; the edge is none
  } Steps[] = {
      {Qt::Key_Down, 2, 1, true}, {Qt::Key_Down, 2, 1, false}, {Qt::Key_Right, 2, 2, true},
      {Qt::Key_Up, 1, 2, true},   {Qt::Key_Up, 1, 2, false},   {Qt::Key_Left, 1, 1, true},
      {Qt::Key_Left, 1, 0, true}, {Qt::Key_Left, 1, 0, false},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Key);
    FormMain->SpBTNPlay->setEnabled(false);
    QTest::keyClick(Grid(), S.Key);
    EXPECT_EQ(FormMain->SelectedRow, S.Row);
    EXPECT_EQ(FormMain->SelectedCol, S.Col);
    EXPECT_EQ(FormMain->SpBTNPlay->isEnabled(), S.Moved);
  }
  // A key that moved the selection enables the play button, which then plays that row.
  QTest::keyClick(Grid(), Qt::Key_Down);
  EXPECT_TRUE(FormMain->SpBTNPlay->isEnabled());
  Player->Log.clear();
  FormMain->SpBTNPlay->click();
  ASSERT_FALSE(Player->Log.empty());
  EXPECT_EQ(FormMain->PlayingFileName, "2 second.mp3");
}

// ---- Names for screen readers

// Widgets a reader needs no name of their own for: labels (a reader reads their text, and a
// picture label is decoration), pure containers (they are announced by what they hold), and
// the parts Qt builds inside its controls (scroll bars, viewports, the table's headings, which
// are named by their sections, its corner button, splitter handles, a combo box's popup, the
// menu bar's overflow button and its menu).
bool NeedsNoName(const QWidget* W) {
  if (qobject_cast<const QLabel*>(W) != nullptr)
    return true;
  const QString Class = QString::fromLatin1(W->metaObject()->className());
  if (Class == QLatin1String("QWidget") || Class == QLatin1String("QFrame") ||
      Class == QLatin1String("QSplitter") || Class == QLatin1String("QStackedWidget"))
    return true;
  if (W->objectName().startsWith(QLatin1String("qt_")) ||
      qobject_cast<const QScrollBar*>(W) != nullptr ||
      qobject_cast<const QHeaderView*>(W) != nullptr ||
      qobject_cast<const QSplitterHandle*>(W) != nullptr || W->inherits("QTableCornerButton"))
    return true;
  for (const QWidget* P = W->parentWidget(); P != nullptr; P = P->parentWidget())
    if (P->inherits("QComboBox") || P->objectName().startsWith(QLatin1String("qt_")))
      return true;
  // The menu of one of Qt's own buttons, such as the menu bar's overflow button.
  if (W->parentWidget() != nullptr)
    for (const QToolButton* B : W->parentWidget()->findChildren<QToolButton*>())
      if (B->menu() == W && B->objectName().startsWith(QLatin1String("qt_")))
        return true;
  return false;
}

// Every widget of Window that a reader would find without a name.
std::vector<std::string> Unnamed(QWidget* Window) {
  std::vector<std::string> Result;
  for (QWidget* W : Window->findChildren<QWidget*>()) {
    if (NeedsNoName(W))
      continue;
    QAccessibleInterface* Access = QAccessible::queryAccessibleInterface(W);
    if (Access == nullptr || Access->text(QAccessible::Name).trimmed().isEmpty())
      Result.push_back(std::string(W->metaObject()->className()) + " " +
                       W->objectName().toStdString());
  }
  return Result;
}

class NamesTest : public UiTest {};

TEST_F(NamesTest, EveryControlOfTheThreeWindowsHasAName) {
  CreateWindows();
  for (QWidget* Window : std::initializer_list<QWidget*>{FormMain, FormSettings, FormAbout}) {
    SCOPED_TRACE(Window->objectName().toStdString());
    std::size_t Walked = 0;
    for (QWidget* W : Window->findChildren<QWidget*>())
      Walked += NeedsNoName(W) ? 0 : 1;
    EXPECT_GE(Walked, 2u); // the walk sees the controls
    EXPECT_EQ(Unnamed(Window), std::vector<std::string>{});
  }
  // The walk finds a control without a name.
  auto* Stray = new QToolButton(FormMain->PanelPlayerControls);
  EXPECT_EQ(Unnamed(FormMain), std::vector<std::string>{"QToolButton "});
  delete Stray;
}

TEST_F(NamesTest, IconOnlyButtonsHaveTipsAndNames) {
  CreateWindows();
  const std::pair<QToolButton*, const char*> Buttons[] = {
      {FormMain->SpBTNSourceFolder, "Choose source folder"},
      {FormMain->SpBTNDestinationFolder, "Choose destination folder"},
      {FormMain->SpBTNPlay, "Play"},
      {FormMain->SpBTNBreak, "Pause"},
      {FormMain->SpBTNStop, "Stop"},
      {FormSettings->findChild<QToolButton*>(QStringLiteral("SpBTNDefaultSaveFolder")),
       "Choose default folder"},
  };
  for (const auto& [Button, Name] : Buttons) {
    ASSERT_NE(Button, nullptr);
    SCOPED_TRACE(Button->objectName().toStdString());
    EXPECT_TRUE(Button->text().isEmpty() || Button->toolButtonStyle() == Qt::ToolButtonIconOnly);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Button)->text(QAccessible::Name).toStdString(),
              Name);
    EXPECT_FALSE(Button->toolTip().isEmpty());
  }
}

// ---- The position as text on the position bar

TEST(PositionTextTest, MinutesAndSecondsOfPositionAndLength) {
  struct {
    int Value, Maximum;
    const char* Text;
  } Cases[] = {
      {65000, 225000, "1:05 / 3:45"},
      {0, 3448, "0:00 / 0:03"},
      {-1, 3448, "0:00 / 0:03"}, // a bar reset to "no position"
      {59999, 60000, "0:59 / 1:00"},
      {754000, 3599999, "12:34 / 59:59"},
      {3725000, 7200000, "1:02:05 / 2:00:00"},
      {5000, 3600000, "0:00:05 / 1:00:00"},
      {0, 0, ""},
  };
  for (const auto& C : Cases) {
    TSongProgressBar Bar;
    Bar.setRange(0, C.Maximum);
    Bar.setValue(C.Value);
    EXPECT_EQ(Bar.PositionText().toStdString(), C.Text) << C.Value << " of " << C.Maximum;
  }
}

class PositionHoverTest : public KeyboardTest {
protected:
  // What hovering shows: the text of the tool tip a help event brings up, or "" for none.
  static std::string Hover() {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
    QWidget* Bar = FormMain->ProgBarSongLength;
    const QPoint At = Bar->rect().center();
    QHelpEvent Help(QEvent::ToolTip, At, Bar->mapToGlobal(At));
    QApplication::sendEvent(Bar, &Help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  }
};

TEST_F(PositionHoverTest, ShowsThePositionWhileASongIsLoadedAndNothingWhenIdle) {
  EXPECT_EQ(Hover(), "");
  Player->Lengths = {{Second.string(), 225000}};
  Grid()->setCurrentCell(1, 1);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(Hover(), "0:00 / 3:45");
  Player->Advance(65400);
  FormMain->Timer1Timer();
  EXPECT_EQ(Hover(), "1:05 / 3:45");
  FormMain->SpBTNBreakClick();
  EXPECT_EQ(Hover(), "1:05 / 3:45");
  FormMain->SpBTNStopClick();
  EXPECT_EQ(Hover(), "");
}

TEST_F(PositionHoverTest, AShowingTipFollowsThePositionAndGoesWithTheSong) {
  Player->Lengths = {{First.string(), 225000}};
  Grid()->setCurrentCell(0, 1);
  FormMain->SpBTNPlay->click();
  ASSERT_EQ(Hover(), "0:00 / 3:45");
  Player->Advance(7000);
  FormMain->Timer1Timer();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "0:07 / 3:45");
  // Stopped: the tip does not keep an old position.
  FormMain->SpBTNStopClick();
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
}

} // namespace
