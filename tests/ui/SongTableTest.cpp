// The source folder's songs in the table: discovery as the user types or browses, the seven
// columns, the "Treeview" tab, and how the destination follows.

#include "app/MainForm.h"
#include "settings/SettingsData.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class SongTableTest : public UiTest {
protected:
  static void SetSource(const std::string& Text) {
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Text));
  }
  static std::vector<std::string> FileListItems() { return FormMain->FileList1Items(); }
};

TEST_F(SongTableTest, TypingAFolderShowsItsSongsWithLengthsAndTags) {
  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "b - Blue.mp3", "vbr_22050_stereo.mp3",
           {u"Harbour Lights", u"Green Tide", u"Ada Brandt", u"1959"});
  MakeSong(Music, "A - Paper Boats.mp3", "cbr128_44100_stereo.mp3",
           {u"Harbour Lights", u"Paper Boats", u"Ada Brandt", u""});
  MakeSong(Music, "c - untagged.mp3", "vbr_44100_stereo.mp3");
  std::ofstream(Music / "cover.jpg") << "x";
  CreateWindows();
  FormMain->DecimalSeparator = ",";

  // Every character rescans; the intermediate texts find nothing and cost nothing.
  QTest::keyClicks(FormMain->EDTSourceFolder, QString::fromStdString(Music.string()));
  const std::vector<std::string> Expected = {
      "1|A - Paper Boats.mp3|0,05|Harbour Lights|Paper Boats|Ada Brandt|",
      "2|b - Blue.mp3|0,10|Harbour Lights|Green Tide|Ada Brandt|1959",
      "3|c - untagged.mp3|0,07||||",
  };
  EXPECT_EQ(Rows(), Expected);
  const std::vector<std::string> Songs = FormMain->SongList;
  EXPECT_EQ(Songs.front(), (Music / "A - Paper Boats.mp3").string());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor stays";
  EXPECT_EQ(FormMain->EDTDestinationFolder->text().toStdString(), Music.string());
  EXPECT_TRUE(FormMain->BitBtnSave->isEnabled());

  // A trailing separator gives the same list; a point locale keeps one decimal digit.
  FormMain->DecimalSeparator = ".";
  QTest::keyClick(FormMain->EDTSourceFolder, Qt::Key_Slash);
  EXPECT_EQ(FormMain->SongList, Songs);
  EXPECT_EQ(FormMain->Cell(2, 2), "0.1");
  EXPECT_EQ(FormMain->Cell(2, 1), "0.05");
}

TEST_F(SongTableTest, EveryFillReplacesTheWholeTable) {
  const fs::path Ten = MakeFolder("ten");
  const fs::path Three = MakeFolder("three");
  for (int i = 0; i < 10; ++i)
    MakeSong(Ten, "song" + std::to_string(i) + ".mp3", "cbr16_8000_mono.mp3",
             {u"Album", u"Title " + std::u16string(1, char16_t(u'0' + i)), u"Artist", u"2008"});
  for (int i = 0; i < 3; ++i)
    MakeSong(Three, "new" + std::to_string(i) + ".mp3", "vbr_44100_mono.mp3");
  CreateWindows();
  FormMain->DecimalSeparator = ",";
  SetSource(Ten.string());
  ASSERT_EQ(FormMain->StrGridSongs->rowCount(), 10);
  EXPECT_EQ(Rows()[9], "10|song9.mp3|0,12|Album|Title 9|Artist|2008");

  SetSource(Three.string());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|new0.mp3|0,08||||", "2|new1.mp3|0,08||||",
                                              "3|new2.mp3|0,08||||"}));
  // No songs, or no folder: the headings and one blank row, "#" blank too.
  for (const fs::path& Nothing : {MakeFolder("empty"), Root / "missing"}) {
    SetSource(Nothing.string());
    EXPECT_TRUE(FormMain->SongList.empty());
    EXPECT_EQ(Rows(), std::vector<std::string>{"||||||"}) << Nothing;
  }
  EXPECT_EQ(FormMain->Cell(1, 0), "Filename");
}

// A file that holds no song shows no length and no texts, never those of the row above it; the
// song after it shows its own.
TEST_F(SongTableTest, ARowThatCannotBeReadShowsNothingOfAnother) {
  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "1 first.mp3", "cbr128_44100_stereo.mp3",
           {u"Made Up Album", u"First Light", u"The Quiet Oaks", u"2011"});
  std::ofstream(Music / "2 empty.mp3", std::ios::binary).flush();
  std::ofstream(Music / "3 notes.mp3", std::ios::binary) << "Words to a song, not the song.\n";
  MakeSong(Music, "4 last.mp3", "cbr16_8000_mono.mp3", {u"", u"Last Light", u"", u""});
  CreateWindows();
  FormMain->DecimalSeparator = ".";
  SetSource(Music.string());
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{
                "1|1 first.mp3|0.05|Made Up Album|First Light|The Quiet Oaks|2011",
                "2|2 empty.mp3|||||", "3|3 notes.mp3|||||", "4|4 last.mp3|0.12||Last Light||"}));
}

TEST_F(SongTableTest, ListsMp3FilesOfAnyCaseAndTheTabOnlyExactOnes) {
  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "b.mp3");
  MakeSong(Music, ".hidden.mp3");
  MakeSong(Music, "SONG.MP3");
  fs::permissions(MakeSong(Music, "read-only.mp3"), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(Music / "x.mp3");
  ASSERT_EQ(::mkfifo((Music / "y.mp3").c_str(), 0644), 0);
  fs::create_symlink(Music / "b.mp3", Music / "link.mp3");
  fs::create_symlink(Music / "gone", Music / "broken.mp3");
  std::ofstream(Music / "notes.txt") << "x";
  CreateWindows();

  SetSource(Music.string());
  std::vector<std::string> Names;
  for (const std::string& Song : FormMain->SongList)
    Names.push_back(fs::path(Song).filename().string());
  EXPECT_EQ(Names, (std::vector<std::string>{".hidden.mp3", "b.mp3", "link.mp3", "read-only.mp3",
                                             "SONG.MP3"}));
  EXPECT_EQ(FormMain->Cell(1, 5), "SONG.MP3");

  // The tab: clicking the folder makes it the source and lists its exact ".mp3" files.
  SetSource("");
  auto* Model = static_cast<QFileSystemModel*>(FormMain->DirList1->model());
  const QModelIndex Folder = Model->index(QString::fromStdString(Music.string()));
  ASSERT_TRUE(Folder.isValid());
  FormMain->DirList1->setCurrentIndex(Folder);
  FormMain->DirList1Click();
  EXPECT_EQ(FormMain->TreeFolder, Music.string());
  EXPECT_EQ(FormMain->EDTSourceFolder->text().toStdString(), Music.string());
  EXPECT_EQ(FormMain->SongList.size(), 5u);
  EXPECT_EQ(FileListItems(),
            (std::vector<std::string>{".hidden.mp3", "b.mp3", "link.mp3", "read-only.mp3"}));

  // A click enables play; a double click names the file for the player.
  FormMain->FileList1->setCurrentRow(1);
  FormMain->FileList1Click();
  EXPECT_TRUE(FormMain->SpBTNPlay->isEnabled());
  FormMain->FileList1DblClick();
  EXPECT_EQ(FormMain->TreeFileName, (Music / "b.mp3").string());
  EXPECT_TRUE(Dialogs.Asked.empty());
}

TEST_F(SongTableTest, AnEmptySourceSearchesTheCurrentFolder) {
  const fs::path Music = MakeFolder("Music");
  MakeSong(Music, "a.mp3");
  CreateWindows();
  SetSource((Root / "elsewhere").string());
  const fs::path Before = fs::current_path();
  fs::current_path(Music);
  // Cancelling the browse dialog changes nothing.
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  FormMain->SpBTNSourceFolder->click();
  EXPECT_EQ(Dialogs.Asked.at(0).Caption, "Select the Path");
  EXPECT_EQ(Dialogs.Asked.at(0).Text, (Root / "elsewhere").string());
  EXPECT_EQ(FormMain->EDTSourceFolder->text().toStdString(), (Root / "elsewhere").string());
  // An emptied source: the current folder's songs, bare names.
  FormMain->EDTSourceFolder->clear();
  fs::current_path(Before);
  EXPECT_EQ(FormMain->SongList, std::vector<std::string>{"a.mp3"});
}

TEST_F(SongTableTest, TheDestinationFollowsTheSettings) {
  const fs::path Music = MakeFolder("Music");
  const fs::path Lists = MakeFolder("Lists");
  MakeSong(Music, "a.mp3");
  WriteSettings("[settings]\nsavetosource=0\ndefaultpath=" + Lists.string() + "\n");
  LoadSettings();
  CreateWindows();

  // The default folder wins over a destination typed by hand at every rescan.
  FormMain->EDTDestinationFolder->setText(QString::fromStdString(Music.string()));
  SetSource(Music.string());
  EXPECT_EQ(FormMain->EDTDestinationFolder->text().toStdString(), Lists.string());
  EXPECT_TRUE(FormMain->BitBtnSave->isEnabled());

  // The destination browse starts at the default folder; cancelling it changes nothing.
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  FormMain->SpBTNDestinationFolder->click();
  EXPECT_EQ(Dialogs.Asked.at(0).Text, Lists.string());
  EXPECT_EQ(FormMain->EDTDestinationFolder->text().toStdString(), Lists.string());
  EXPECT_TRUE(FormMain->BitBtnSave->isEnabled());
  FormMain->EDTDestinationFolder->clear();
  EXPECT_FALSE(FormMain->BitBtnSave->isEnabled());

  // A browsed folder enables "&Save" again.
  Dialogs.Answers.push_back({TModalResult::mrOk, Music.string()});
  FormMain->SpBTNDestinationFolder->click();
  EXPECT_EQ(FormMain->DestinationFolder, Music.string());
  EXPECT_TRUE(FormMain->BitBtnSave->isEnabled());
}

TEST_F(SongTableTest, ADriveThatCannotBeOpenedSaysHallo) {
  CreateWindows();
  FormMain->DriveSelCBB1->addItem("gone", QString::fromStdString((Root / "gone").string()));
  FormMain->DriveSelCBB1->setCurrentIndex(FormMain->DriveSelCBB1->count() - 1);
  FormMain->DriveSelCBB1Change();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text, "Hallo");
  EXPECT_EQ(Dialogs.Asked[0].Caption, "Tamboril");

  FormMain->DriveSelCBB1->setCurrentIndex(0);
  FormMain->DriveSelCBB1Change();
  EXPECT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(FormMain->DriveRoot, "/");
}

// A file name that is not valid UTF-8 (Latin-1 on a Linux disk) is its own song everywhere: its
// row shows its own length and tags, the table and the tab's file list keep its real bytes (and
// show a replacement character), and the playlist names the file on disk.
TEST_F(SongTableTest, ANameThatIsNotUtf8KeepsItsBytes) {
  const fs::path Music = MakeFolder("Music");
  const std::string Latin1 = "Caf\xE9.mp3";
  MakeSong(Music, "A.mp3", "cbr128_44100_stereo.mp3", {u"First Album", u"First", u"", u""});
  MakeSong(Music, "Latin.mp3", "cbr16_8000_mono.mp3", {u"Second Album", u"Caf\u00e9", u"", u""});
  fs::rename(Music / "Latin.mp3", Music.string() + "/" + Latin1);
  const fs::path Lists = MakeFolder("Lists");
  const fs::path Before = fs::current_path();
  fs::current_path(Music);
  CreateWindows();
  fs::current_path(Before);
  FormMain->DecimalSeparator = ".";

  SetSource(Music.string());
  ASSERT_EQ(FormMain->SongList.size(), 2u);
  EXPECT_EQ(FormMain->SongList[1], Music.string() + "/" + Latin1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|A.mp3|0.05|First Album|First||",
                                              "2|" + Latin1 + "|0.12|Second Album|Caf\xC3\xA9||"}));
  EXPECT_EQ(FormMain->StrGridSongs->item(1, 1)->text(), QString::fromUtf8("Caf\uFFFD.mp3"));

  // The tab's file list, filled at start from the working folder.
  EXPECT_EQ(FileListItems(), (std::vector<std::string>{"A.mp3", Latin1}));
  EXPECT_EQ(FormMain->FileList1->item(1)->text(), QString::fromUtf8("Caf\uFFFD.mp3"));

  FormMain->EDTDestinationFolder->setText(QString::fromStdString(Lists.string()));
  Dialogs.Answers.push_back({TModalResult::mrOk, "list"});
  FormMain->BitBtnSave->click();
  std::ifstream In(Lists / "list.m3u", std::ios::binary);
  const std::string Text{std::istreambuf_iterator<char>(In), {}};
  EXPECT_EQ(Text, "#EXTM3U\r\n#EXTINF:3,First\r\n" + (Music / "A.mp3").string() +
                      "\r\n#EXTINF:7,Caf\xC3\xA9\r\n" + Music.string() + "/" + Latin1 + "\r\n");
}

// Row numbers stay readable however many songs there are: the "#" column is never elided, and
// it is widened only as far as the largest number needs.
TEST_F(SongTableTest, RowNumbersAreNeverElided) {
  const fs::path Music = MakeFolder("Music");
  CreateWindows();
  QTableWidget* Grid = FormMain->StrGridSongs;
  const int Margin = Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 1;
  const QFontMetrics Metrics(Grid->font());
  int Songs = 0;
  for (const int Count : {9, 10, 120, 3}) {
    for (; Songs < Count; ++Songs) {
      char Name[16];
      std::snprintf(Name, sizeof Name, "%04d.mp3", Songs);
      std::ofstream(Music / Name) << "x";
    }
    for (; Songs > Count; --Songs) {
      char Name[16];
      std::snprintf(Name, sizeof Name, "%04d.mp3", Songs - 1);
      fs::remove(Music / Name);
    }
    SetSource("");
    SetSource(Music.string());
    ASSERT_EQ(Grid->rowCount(), Count);
    for (int Row = 0; Row < Count; ++Row) {
      Grid->scrollToItem(Grid->item(Row, 0));
      const int Room = Grid->visualRect(Grid->model()->index(Row, 0)).width() - 2 * Margin;
      const QString Number = Grid->item(Row, 0)->text();
      ASSERT_EQ(Number, QString::number(Row + 1));
      EXPECT_LE(Metrics.horizontalAdvance(Number), Room) << Count << " songs, row " << Row + 1;
    }
    if (Count == 120) {
      FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
      Grid->scrollToBottom();
      QApplication::processEvents();
      SaveScreenshot(FormMain, "row-numbers.png");
    }
    const int Widest = Metrics.horizontalAdvance(QString::number(Count));
    EXPECT_LE(Grid->columnWidth(0),
              std::max(20, Widest + 2 * Margin + 1 + Metrics.averageCharWidth()))
        << Count << " songs";
  }
  EXPECT_EQ(Grid->columnWidth(0), 20);
}

// "Fjärran Ö" must not show as "Fjärran O": the accents of capitals reach above the font's line
// height, and the file list's rows must hold them.
TEST_F(SongTableTest, TheFileListsRowsHoldTheAccentsOfCapitals) {
  CreateWindows();
  FormMain->SetFileList1Items({"Fjärran Ö.mp3", "Ångest Ä.mp3", "Über Éire.mp3"});
  QApplication::processEvents();
  QListWidget* List = FormMain->FileList1;
  const QFontMetrics Metrics(List->font());
  for (int Row = 0; Row < List->count(); ++Row) {
    const QString Text = List->item(Row)->text();
    EXPECT_GE(List->visualItemRect(List->item(Row)).height(),
              Metrics.boundingRect(Text).height() + 2)
        << Text.toStdString();
  }
  SaveScreenshot(List, "file-list-accents.png");
}

// At the window's smallest width the seven columns fit beside a vertical scroll bar; editing the
// last column then scrolls nothing sideways.
TEST_F(SongTableTest, AVerticalScrollBarBringsNoHorizontalOne) {
  const fs::path Music = MakeFolder("Music");
  for (int Song = 1; Song <= 40; ++Song)
    MakeSong(Music, "Song " + std::to_string(Song) + ".mp3", "cbr16_8000_mono.mp3",
             {u"Harbour Lights", u"Low Tide", u"The Paper Boats", u"2003"});
  CreateWindows();
  SetSource(Music.string());
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  QTableWidget* Grid = FormMain->StrGridSongs;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid->verticalScrollBar()->isVisible(); }, 3000));
  QApplication::processEvents();
  EXPECT_FALSE(Grid->horizontalScrollBar()->isVisible());
  EXPECT_GE(Grid->columnWidth(1), 150);

  Dialogs.Answers.push_back({TModalResult::mrOk, "2024"});
  const QPoint Year = Grid->visualItemRect(Grid->item(0, 6)).center();
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Year);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Year);
  ASSERT_TRUE(QTest::qWaitFor([] { return FormMain->Cell(6, 1) == "2024"; }, 3000));
  // The "#" column stays in sight, whole.
  EXPECT_FALSE(QTest::qWaitFor(
      [&] {
        return Grid->horizontalScrollBar()->value() != 0 || Grid->columnViewportPosition(0) != 0;
      },
      300));
  EXPECT_FALSE(Grid->horizontalScrollBar()->isVisible());
  SaveScreenshot(FormMain, "song-table-scroll-bars.png");

  // Without the vertical scroll bar the file name column has its whole width again.
  const fs::path Few = MakeFolder("Few");
  MakeSong(Few, "Only.mp3");
  SetSource(Few.string());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Grid->verticalScrollBar()->isVisible(); }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Grid->columnWidth(1) == 215; }, 3000));
}

} // namespace
