// The song table sorted by a click on a column's heading (again: reversed, "#": the folder's
// order), with Save, editing, Play and the remembered cell on the song under the cell; and the
// songs of sub-folders in the table, edited, played and saved.

#include "app/MainForm.h"
#include "settings/SettingsData.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class SortTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
  }
  void Open(const std::string& Ini = "") {
    Lists = MakeFolder("Lists");
    WriteSettings("[settings]\nsavetosource=0\ndefaultpath=" + Lists.string() +
                  "\neverask=0\nplaylisttitel=Mix\n" + Ini);
    LoadSettings();
    CreateWindows();
    FormMain->DecimalSeparator = ".";
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
    FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  }
  static void ClickHeading(int Column) {
    QHeaderView* Header = FormMain->StrGridSongs->horizontalHeader();
    QTest::mouseClick(Header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(Header->sectionViewportPosition(Column) + 8, Header->height() / 2));
  }
  static std::vector<std::string> Column(int C) {
    std::vector<std::string> Result;
    for (int Row = 1; Row <= FormMain->StrGridSongs->rowCount(); ++Row)
      Result.push_back(FormMain->Cell(C, Row));
    return Result;
  }
  std::vector<std::string> PlaylistLines() const {
    std::ifstream In(Lists / "Mix.m3u");
    std::vector<std::string> Lines;
    for (std::string Line; std::getline(In, Line);) {
      if (!Line.empty() && Line.back() == '\r')
        Line.pop_back();
      if (!Line.empty() && Line[0] != '#')
        Lines.push_back(Line);
    }
    return Lines;
  }
  fs::path Music, Lists;
};

class SortedTableTest : public SortTest {
protected:
  void SetUp() override {
    SortTest::SetUp();
    MakeSong(Music, "a.mp3", "cbr128_44100_stereo.mp3", {u"", u"Title 10", u"", u"2012"});
    MakeSong(Music, "b.mp3", "cbr16_8000_mono.mp3", {u"", u"title 2", u"", u"1999"});
    MakeSong(Music, "c.mp3", "vbr_44100_mono.mp3", {u"", u"Title 1", u"", u"2012"});
  }
  static std::vector<std::string> Names() { return Column(1); }
  using V = std::vector<std::string>;
};

TEST_F(SortedTableTest, AHeadingSortsAgainReversesAndHashGoesBack) {
  Open();
  const V Folder = Names();
  ASSERT_EQ(Folder.size(), 3u);
  ClickHeading(6); // Year: equal years keep the folder's order
  EXPECT_EQ(Names()[0], "b.mp3");
  EXPECT_EQ(Column(0), (V{"1", "2", "3"}));
  EXPECT_TRUE(FormMain->StrGridSongs->horizontalHeader()->isSortIndicatorShown());
  ClickHeading(4); // Title, natural order without case
  EXPECT_EQ(Names(), (V{"c.mp3", "b.mp3", "a.mp3"}));
  ClickHeading(4);
  EXPECT_EQ(Names(), (V{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(FormMain->StrGridSongs->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  ClickHeading(0);
  EXPECT_EQ(Names(), Folder);
  EXPECT_FALSE(FormMain->StrGridSongs->horizontalHeader()->isSortIndicatorShown());
}

TEST_F(SortedTableTest, SaveWritesTheShownOrderAndARefillKeepsIt) {
  Open();
  ClickHeading(4);
  ClickHeading(4);
  // The folder read again (as after every edit) keeps the order.
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string() + "/"));
  EXPECT_EQ(Names(), (V{"a.mp3", "b.mp3", "c.mp3"}));
  QTest::mouseClick(FormMain->BitBtnSave, Qt::LeftButton);
  const V Lines = PlaylistLines();
  ASSERT_EQ(Lines.size(), 3u);
  for (std::size_t I = 0; I < 3; ++I)
    EXPECT_EQ(fs::path(Lines[I]).filename().string(), Names()[I]);
}

TEST_F(SortedTableTest, CellEditAndPlayFollowTheSongNotThePosition) {
  Open();
  QTableWidget* Grid = FormMain->StrGridSongs;
  ClickHeading(4);                  // c b a
  Grid->setCurrentCell(1, 5);       // b's Artist
  ClickHeading(4);                  // a b c: b stays in the middle
  ClickHeading(6);                  // b first
  EXPECT_EQ(Grid->currentRow(), 0); // the cell went with b
  EXPECT_EQ(FormMain->SelectedRow, 1);
  EXPECT_EQ(FormMain->SelectedCol, 5);
  Grid->setFocus();
  Dialogs.Answers.push_back({TModalResult::mrOk, "Marsh Lanterns"});
  QTest::keyClick(Grid, Qt::Key_F2);
  // b's row, wherever the refill put it, has the new artist; the cell is still on b.
  EXPECT_EQ(FormMain->Cell(1, Grid->currentRow() + 1), "b.mp3");
  EXPECT_EQ(FormMain->Cell(5, Grid->currentRow() + 1), "Marsh Lanterns");
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(FormMain->PlayingFileName, "b.mp3");
}

TEST_F(SortedTableTest, TheOrderIsKeptForTheNextRun) {
  Open();
  ClickHeading(4);
  Dialogs.Answers.push_back({TModalResult::mrOk, ""});
  FormMain->Exit1->trigger();
  EXPECT_NE(ReadSettings().find("sortorder=title\n"), std::string::npos);
  DestroyWindows();
  LoadSettings();
  CreateWindows();
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  EXPECT_EQ(Names(), (V{"c.mp3", "b.mp3", "a.mp3"}));
  // The heading shows which order that is.
  const QHeaderView* Heading = FormMain->StrGridSongs->horizontalHeader();
  EXPECT_TRUE(Heading->isSortIndicatorShown());
  EXPECT_EQ(Heading->sortIndicatorSection(), 4);
  EXPECT_EQ(Heading->sortIndicatorOrder(), Qt::AscendingOrder);
}

class SubFoldersTest : public SortTest {
protected:
  void SetUp() override {
    SortTest::SetUp();
    MakeSong(Music, "top.mp3");
    MakeSong(MakeFolder("Music/Harbour"), "01 Tide.mp3");
    MakeSong(MakeFolder("Music/Harbour/Live"), "02 Pier.mp3", "cbr16_8000_mono.mp3");
    MakeFolder("Music/Empty");
  }
};

TEST_F(SubFoldersTest, TheTreesSongsWithTheirPathsRenamedPlayedAndSaved) {
  Open("subfolders=1\nplaylistrelativ=0\n");
  EXPECT_EQ(Column(1), (std::vector<std::string>{"top.mp3", "Harbour/01 Tide.mp3",
                                                 "Harbour/Live/02 Pier.mp3"}));
  QTableWidget* Grid = FormMain->StrGridSongs;
  // A rename stays in the song's own folder; the dialog offers the name alone.
  Grid->setCurrentCell(1, 1);
  Grid->setFocus();
  Dialogs.Answers.push_back({TModalResult::mrOk, "01 Tides"});
  QTest::keyClick(Grid, Qt::Key_F2);
  EXPECT_EQ(Dialogs.Asked.back().Default, "01 Tide.mp3");
  EXPECT_TRUE(fs::exists(Music / "Harbour" / "01 Tides.mp3"));
  EXPECT_EQ(FormMain->Cell(1, Grid->currentRow() + 1), "Harbour/01 Tides.mp3");

  // Play the song two folders down; it cannot be edited while loaded.
  Grid->setCurrentCell(2, 4);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(Player->Log.front(), "open " + (Music / "Harbour" / "Live" / "02 Pier.mp3").string());
  Dialogs.Asked.clear();
  QTest::keyClick(Grid, Qt::Key_F2);
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text,
            "Please stop playback bevor you can chan ID3-Title Information.");

  // Relative lines lead to every song.
  QTest::mouseClick(FormMain->BitBtnSave, Qt::LeftButton);
  EXPECT_EQ(PlaylistLines(),
            (std::vector<std::string>{"../Music/top.mp3", "../Music/Harbour/01 Tides.mp3",
                                      "../Music/Harbour/Live/02 Pier.mp3"}));
  // For a look by eye: the tree's songs, sorted by their names in reverse.
  ClickHeading(1);
  ClickHeading(1);
  EXPECT_EQ(FormMain->PlayingFileName, "02 Pier.mp3");
  EXPECT_EQ(FormMain->LBLActualToMax->text().toStdString(), "0.12");
  QApplication::processEvents(); // the layout of the label that changed
  SaveScreenshot(FormMain, "sorted-sub-folders.png");
}

TEST_F(SubFoldersTest, TheSettingTurnedOnReadsTheTreeAndOffTheFolder) {
  Open();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"top.mp3"}));
  Settings->IncludeSubFolders = true;
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string() + "/"));
  EXPECT_EQ(Column(1).size(), 3u);
}

} // namespace
