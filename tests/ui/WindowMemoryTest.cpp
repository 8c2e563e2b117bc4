// What the main window keeps between runs: place and size (back on a screen when it was left
// off every screen), the column widths the user chose; a settings file of an earlier version
// stays byte for byte as it was while nothing of these changed. And the standard keys: Ctrl+Q,
// Ctrl+O, Tab out of the song table.

#include "app/WindowMemory.h"
#include "app/MainForm.h"
#include "settings/SettingsData.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace fs = std::filesystem;

namespace {

class WindowMemoryTest : public UiTest {
protected:
  // Closes the window as the user does, through File > Exit and OK, and starts it again.
  void Restart() {
    Dialogs.Answers.push_back({TModalResult::mrOk, ""});
    FormMain->Exit1->trigger();
    ASSERT_FALSE(FormMain->isVisible());
    DestroyWindows();
    LoadSettings();
    CreateWindows();
  }
  // Drags the right edge of a column's heading by Dx pixels with the mouse.
  static void DragColumnEdge(int Column, int Dx) {
    QHeaderView* Header = FormMain->StrGridSongs->horizontalHeader();
    const QPoint Edge(Header->sectionViewportPosition(Column) + Header->sectionSize(Column) - 1,
                      Header->height() / 2);
    QTest::mousePress(Header->viewport(), Qt::LeftButton, Qt::NoModifier, Edge);
    QTest::mouseMove(Header->viewport(), Edge + QPoint(Dx / 2, 0));
    QTest::mouseMove(Header->viewport(), Edge + QPoint(Dx, 0));
    QTest::mouseRelease(Header->viewport(), Qt::LeftButton, Qt::NoModifier, Edge + QPoint(Dx, 0));
  }
  static std::vector<int> Widths() {
    std::vector<int> Result;
    for (int Column = 0; Column < 7; ++Column)
      Result.push_back(FormMain->StrGridSongs->columnWidth(Column));
    return Result;
  }
  void ActivateWindow() {
    FormMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain, 30000));
  }
};

TEST_F(WindowMemoryTest, AnOlderFileStaysAsItWasWhileNothingChanged) {
  const std::string Older = "[settings]\r\nsavetosource=1\r\neverask=1\r\n; mine\r\n";
  WriteSettings(Older);
  LoadSettings();
  CreateWindows();
  // Enough songs for a vertical scroll bar, which narrows the file name column on its own.
  const fs::path Music = MakeFolder("Music");
  for (int i = 0; i < 60; ++i)
    MakeSong(Music, std::to_string(100 + i) + ".mp3");
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  QApplication::processEvents();
  ASSERT_TRUE(FormMain->StrGridSongs->verticalScrollBar()->isVisible());
  ASSERT_LT(FormMain->StrGridSongs->columnWidth(1), 215);
  Restart();
  EXPECT_EQ(ReadSettings(), Older);
  // Without a file none is made.
  fs::remove(ProgramFolder / "settings.ini");
  Restart();
  EXPECT_FALSE(fs::exists(ProgramFolder / "settings.ini"));
}

TEST_F(WindowMemoryTest, PlaceSizeAndColumnWidthsComeBack) {
  const std::vector<int> Defaults = {20, 215, 50, 160, 170, 150, 50};
  CreateWindows();
  EXPECT_EQ(Widths(), Defaults);
  const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
  FormMain->setGeometry(Screen.left() + 10, Screen.top() + 20, 900, 720);
  DragColumnEdge(1, 118);
  DragColumnEdge(6, 27);
  ASSERT_EQ(FormMain->StrGridSongs->columnWidth(1), 333);
  Restart();
  EXPECT_EQ(FormMain->geometry(), QRect(Screen.left() + 10, Screen.top() + 20, 900, 720));
  std::vector<int> Chosen = Defaults;
  Chosen[1] = 333;
  Chosen[6] = 77;
  EXPECT_EQ(Widths(), Chosen);
  // A fill keeps the widths chosen (the "#" column still grows for long numbers).
  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "a.mp3");
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  EXPECT_EQ(Widths(), Chosen);
  const std::string Saved = ReadSettings();
  EXPECT_NE(Saved.find("columnwidths=20,333,50,160,170,150,77\n"), std::string::npos) << Saved;
}

TEST_F(WindowMemoryTest, AWindowOffEveryScreenComesBackOnOne) {
  WriteSettings("[settings]\nwindowleft=-30000\nwindowtop=-30000\nwindowwidth=900\n"
                "windowheight=720\n");
  LoadSettings();
  CreateWindows();
  const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(Screen.contains(FormMain->geometry().topLeft()))
      << FormMain->geometry().x() << "," << FormMain->geometry().y();
}

TEST(WindowPlaceTest, OnAScreenKeepsWhatCanBeGrabbedAndMovesTheRest) {
  const QList<QRect> Screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Case {
    QRect Frame, Expected;
  };
  const Case Cases[] = {
      {QRect(100, 100, 900, 700), QRect(100, 100, 900, 700)},
      {QRect(2000, 50, 900, 700), QRect(2000, 50, 900, 700)},   // on the second screen
      {QRect(-800, 100, 900, 700), QRect(-800, 100, 900, 700)}, // 100 pixels of its top show
      {QRect(-850, 100, 900, 700), QRect(510, 190, 900, 700)},  // too little shows
      {QRect(100, -40, 900, 700), QRect(510, 190, 900, 700)},   // its top edge above the screens
      {QRect(5000, 5000, 900, 700), QRect(510, 190, 900, 700)}, // a screen that is gone
      {QRect(9000, 0, 4000, 3000), QRect(0, 0, 1920, 1080)},    // no larger than the screen
  };
  for (const Case& C : Cases)
    EXPECT_EQ(OnAScreen(C.Frame, Screens), C.Expected) << C.Frame.x() << "," << C.Frame.y();
}

TEST_F(WindowMemoryTest, CtrlQAsksBeforeQuittingAndCtrlOChoosesTheSource) {
  CreateWindows();
  ActivateWindow();
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  QTest::keyClick(FormMain->EDTSourceFolder, Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text, "You really want to quit the program?");
  EXPECT_TRUE(FormMain->isVisible());

  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "a.mp3");
  Dialogs.Answers.push_back({TModalResult::mrOk, Music.string()});
  QTest::keyClick(FormMain->StrGridSongs, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(Dialogs.Asked.size(), 2u);
  EXPECT_EQ(Dialogs.Asked[1].Kind, "folder");
  EXPECT_EQ(FormMain->EDTSourceFolder->text().toStdString(), Music.string());
  EXPECT_EQ(FormMain->Cell(1, 1), "a.mp3");

  Dialogs.Answers.push_back({TModalResult::mrOk, ""});
  QTest::keyClick(FormMain->EDTSourceFolder, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(FormMain->isVisible());
}

TEST_F(WindowMemoryTest, TabLeavesTheSongTableArrowsMoveInside) {
  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "a.mp3");
  MakeSong(Music, "b.mp3");
  CreateWindows();
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  ActivateWindow();
  QTableWidget* Grid = FormMain->StrGridSongs;
  Grid->setFocus();
  Grid->setCurrentCell(0, 1);
  QTest::keyClick(Grid, Qt::Key_Right);
  QTest::keyClick(Grid, Qt::Key_Down);
  EXPECT_EQ(Grid->currentRow(), 1);
  EXPECT_EQ(Grid->currentColumn(), 2);
  QTest::keyClick(Grid, Qt::Key_Tab);
  EXPECT_FALSE(Grid->hasFocus());
  EXPECT_EQ(Grid->currentColumn(), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_TRUE(Grid->hasFocus());
}

} // namespace
