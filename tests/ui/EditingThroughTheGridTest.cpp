// Editing as a user does it, through the real grid (clicks on its viewport, F2 and typing):
// the cell acted on is the one the grid highlights, also after the table was filled anew under
// it; an unchanged or cancelled value changes no byte of the folder; every failed write or
// rename is said with the song and the system's reason.

#include "app/MainForm.h"
#include "platform/FaultInjection.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <fstream>
#include <map>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every file of the folder by its name's bytes, with a hash of its bytes.
std::map<std::string, std::string> FolderHashes(const fs::path& Folder) {
  std::map<std::string, std::string> Result;
  for (const auto& Entry : fs::directory_iterator(Folder)) {
    const std::string Content = FileBytes(Entry.path());
    Result[Entry.path().filename().string()] =
        QCryptographicHash::hash(QByteArray::fromStdString(Content), QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
  }
  return Result;
}

// A version 2.4 tag written by another program: a full date as the year, a UTF-16 title with
// blanks at both ends, a UTF-8 album; then a real stream.
std::string TagWrittenElsewhere() {
  const auto Syncsafe = [](std::size_t Size) {
    std::string S;
    for (int Shift = 21; Shift >= 0; Shift -= 7)
      S += static_cast<char>((Size >> Shift) & 0x7F);
    return S;
  };
  const auto Frame = [&](const std::string& Id, const std::string& Body) {
    return Id + Syncsafe(Body.size()) + std::string(2, '\0') + Body;
  };
  std::string Title = "\x01\xFF\xFE";
  for (const char C : std::string("  Spaced Title  "))
    Title += std::string{C, '\0'};
  const std::string Frames = Frame("TDRC", std::string("\0", 1) + "2011-05-03") +
                             Frame("TIT2", Title) +
                             Frame("TALB", "\x03"
                                           "Caf\xC3\xA9 Nuit") +
                             std::string(256, '\0');
  return "ID3\x04" + std::string(2, '\0') + Syncsafe(Frames.size()) + Frames +
         FileBytes(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data/vbr_44100_stereo.mp3");
}

class EditingThroughTheGridTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music1");
    MakeSong(Music, "1 anchor.mp3", "cbr128_44100_stereo.mp3",
             {u"Made Up Album", u"Anchor Song", u"The Quiet Oaks", u"2001"});
    MakeSong(Music, "2 beacon.mp3", "cbr16_8000_mono.mp3",
             {u"Made Up Album", u"Beacon Song", u"The Quiet Oaks", u"2002"});
    MakeSong(Music, "3 untagged.mp3", "vbr_44100_mono.mp3");
    CreateWindows();
    FormMain->DecimalSeparator = ".";
    Show(Music);
  }
  void TearDown() override {
    platform::SetFaultHook(nullptr);
    UiTest::TearDown();
  }
  static void Show(const fs::path& Folder) {
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Folder.string()));
    FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  }
  static QTableWidget* Grid() { return FormMain->StrGridSongs; }
  static QPoint At(int Row, int Col) {
    const QModelIndex Index = Grid()->model()->index(Row - 1, Col);
    Grid()->scrollTo(Index);
    return Grid()->visualRect(Index).center();
  }
  static void Click(int Row, int Col) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, At(Row, Col));
  }
  static void DoubleClick(int Row, int Col) {
    Click(Row, Col);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, At(Row, Col));
  }
  static void F2() {
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_F2);
  }
  // The highlighted cell, as (row from 1, column); (0, -1) for none.
  static std::pair<int, int> Highlighted() {
    const QList<QTableWidgetItem*> Items = Grid()->selectedItems();
    if (Items.size() != 1)
      return {0, -1};
    return {Items[0]->row() + 1, Items[0]->column()};
  }
  void Answer(const std::string& Text) { Dialogs.Answers.push_back({TModalResult::mrOk, Text}); }
  void Cancel() { Dialogs.Answers.push_back({TModalResult::mrCancel, ""}); }
  // What was asked or said since the last call: kind, caption and the default or the text.
  std::vector<std::string> Asked() {
    std::vector<std::string> Result;
    for (const TAsked& A : Dialogs.Asked)
      Result.push_back(A.Kind == "input" ? "input|" + A.Caption + "|" + A.Default
                                         : A.Kind + "|" + A.Text);
    Dialogs.Asked.clear();
    return Result;
  }

  fs::path Music;
};

// The table refilled under a selected cell (each key typed into the source box refills it, and a
// shorter table moves the current cell without a selection event): F2, Play and a rename act on
// the highlighted cell.
TEST_F(EditingThroughTheGridTest, WhatIsHighlightedIsWhatIsEdited) {
  const fs::path Other = MakeFolder("Music2");
  MakeSong(Other, "1 dawn.mp3", "cbr64_22050_stereo.mp3",
           {u"Second Album", u"Dawn Song", u"Lanterns", u"2011"});
  MakeSong(Other, "2 dusk.mp3", "vbr_44100_stereo.mp3",
           {u"Second Album", u"Dusk Song", u"Lanterns", u"2012"});
  MakeSong(Other, "3 night.mp3", "cbr16_8000_mono.mp3",
           {u"Second Album", u"Night Song", u"Lanterns", u"2013"});
  Click(2, 4);
  ASSERT_EQ(Highlighted(), std::make_pair(2, 4));
  // "Music1" becomes "Music2" key by key: "Music" names no folder, so the table shrinks.
  QLineEdit* Box = FormMain->EDTSourceFolder;
  Box->setFocus();
  Box->setCursorPosition(static_cast<int>(Box->text().size()));
  QTest::keyClick(Box, Qt::Key_Backspace);
  QTest::keyClicks(Box, QStringLiteral("2"));
  ASSERT_EQ(FormMain->SourceFolder, Other.string());
  const std::pair<int, int> Now = Highlighted();
  ASSERT_NE(Now.first, 0);
  const std::string Title = FormMain->Cell(4, Now.first);

  const auto Untouched = FolderHashes(Other);
  Cancel();
  F2();
  EXPECT_EQ(Asked(), std::vector<std::string>{"input|Change title|" + Title});
  EXPECT_EQ(FolderHashes(Other), Untouched);

  FormMain->SpBTNPlay->click();
  EXPECT_EQ(Player->FileName, (Other / FormMain->Cell(1, Now.first)).string());
  FormMain->SpBTNStop->click();

  // After a rename the renamed song is the one selected, wherever it now stands.
  Answer("0 first");
  DoubleClick(3, 1);
  EXPECT_EQ(FormMain->Cell(1, 1), "0 first.mp3");
  EXPECT_EQ(Highlighted(), std::make_pair(1, 1));
  Cancel();
  F2();
  EXPECT_EQ(Asked(), (std::vector<std::string>{"input|Change filename|3 night.mp3",
                                               "input|Change filename|0 first.mp3"}));
}

// Cancel, or OK on the value offered, writes nothing: no byte of any song changes, whether its
// tag was written by another program, written by us, or absent. "#" and "Length" write nothing.
TEST_F(EditingThroughTheGridTest, AnUnchangedValueChangesNoByte) {
  std::ofstream(Music / "4 elsewhere.mp3", std::ios::binary) << TagWrittenElsewhere();
  std::ofstream(Music / "5 LOUD.MP3", std::ios::binary)
      << FileBytes(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data/cbr16_8000_mono.mp3");
  FormMain->EDTSourceFolderChange();
  ASSERT_EQ(FormMain->Cell(1, 5), "5 LOUD.MP3");
  const auto Before = FolderHashes(Music);
  for (int Row = 1; Row <= 5; ++Row) {
    SCOPED_TRACE(FormMain->Cell(1, Row));
    for (int Col = 1; Col <= 6; ++Col) {
      if (Col == 2)
        continue;
      Cancel();
      DoubleClick(Row, Col);
      Dialogs.Answers.push_back({TModalResult::mrOk, FormMain->Cell(Col, Row)});
      DoubleClick(Row, Col);
      EXPECT_EQ(FolderHashes(Music), Before) << "column " << Col;
    }
    DoubleClick(Row, 0);
    DoubleClick(Row, 2);
    Click(Row, 3);
    Dialogs.Answers.push_back({TModalResult::mrOk, FormMain->Cell(3, Row)});
    F2();
    EXPECT_EQ(FolderHashes(Music), Before);
  }
  EXPECT_TRUE(Dialogs.Answers.empty());
}

// A name that is not UTF-8 is offered with U+FFFD in place of its odd bytes: OK on it keeps the
// file's real name; a changed answer is the new name.
TEST_F(EditingThroughTheGridTest, ANameThatIsNotUtf8KeepsItsBytesUnlessChanged) {
  const std::string Odd = "0 Canci\xF3n del Mar.mp3";
  fs::rename(MakeSong(Music, "sea.mp3", "cbr16_8000_mono.mp3", {u"", u"Sea Song", u"", u""}),
             Music / Odd);
  FormMain->EDTSourceFolderChange();
  ASSERT_EQ(FormMain->Cell(1, 1), Odd);
  const auto Before = FolderHashes(Music);
  const std::string Shown = "0 Canci\uFFFDn del Mar.mp3";
  Answer(Shown);
  DoubleClick(1, 1);
  EXPECT_EQ(Asked(), std::vector<std::string>{"input|Change filename|" + Shown});
  EXPECT_EQ(FolderHashes(Music), Before);

  Answer("0 Cancion del Mar");
  DoubleClick(1, 1);
  auto After = Before;
  After["0 Cancion del Mar.mp3"] = After[Odd];
  After.erase(Odd);
  EXPECT_EQ(FolderHashes(Music), After);
  EXPECT_EQ(FormMain->Cell(1, 1), "0 Cancion del Mar.mp3");
}

bool FullDisk(platform::TFaultPoint Point) {
  if (Point != platform::TFaultPoint::fpWrite)
    return false;
  errno = ENOSPC;
  return true;
}

// A tag that cannot be written and a name that cannot be taken are said in one message with the
// song and the system's reason; nothing changes, and the table shows the folder as it is.
TEST_F(EditingThroughTheGridTest, AFailedWriteOrRenameIsSaid) {
  struct {
    const char* What;
    int Col;
    std::string Typed;
    std::string Said;
    bool ReadOnly = false;
    bool Full = false;
  } Cases[] = {
      {"a name taken", 1, "1 anchor",
       "2 beacon.mp3 could not be renamed to 1 anchor.mp3: File exists"},
      {"a name too long", 1, std::string(300, 'x'),
       "2 beacon.mp3 could not be renamed to " + std::string(300, 'x') +
           ".mp3: File name too long"},
      {"a name leading out of the folder", 1, "../beacon",
       "2 beacon.mp3 could not be renamed to ../beacon: Invalid argument"},
      // ".mp3" alone would hide the song in every file manager.
      {"an empty name", 1, "", "2 beacon.mp3 could not be renamed to .mp3: the name is empty"},
      {"a name of blanks", 1, "   ",
       "2 beacon.mp3 could not be renamed to    .mp3: the name is empty"},
      // A year that is no number would have deleted the song's year.
      {"a year with a letter", 6, "19x9",
       "The year of 2 beacon.mp3 was not changed: \"19x9\" is not a year."},
      {"a year past 9999", 6, "123456",
       "The year of 2 beacon.mp3 was not changed: \"123456\" is not a year."},
      {"a read-only song", 3, "Other Album",
       "The tag of 2 beacon.mp3 could not be written: Permission denied", true},
      {"a full disk", 4, "Other Title",
       "The tag of 2 beacon.mp3 could not be written: No space left on device", false, true},
  };
  ::chmod(Root.c_str(), 0755);
  ::chmod(Music.c_str(), 0755);
  int Added = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // A song that appeared meanwhile shows once the table is refreshed.
    const std::string New = "9 added " + std::to_string(++Added) + ".mp3";
    MakeSong(Music, New, "cbr16_8000_mono.mp3");
    ::chmod((Music / "2 beacon.mp3").c_str(), C.ReadOnly ? 0444 : 0644);
    const auto Before = FolderHashes(Music);
    Click(2, C.Col);
    Answer(C.Typed);
    // Root is kept from writing by the rights of another user for the file system.
    if (C.ReadOnly && ::geteuid() == 0)
      ::setfsuid(65534);
    if (C.Full)
      platform::SetFaultHook(FullDisk);
    F2();
    platform::SetFaultHook(nullptr);
    ::setfsuid(::geteuid());
    const std::vector<std::string> Said = Asked();
    ASSERT_EQ(Said.size(), 2u);
    EXPECT_EQ(Said[1], "message|" + C.Said);
    EXPECT_EQ(FolderHashes(Music), Before);
    EXPECT_EQ(FormMain->Cell(1, 3 + Added), New);
  }

  // A tag that claims more bytes than the file holds is read, but cannot be written back.
  std::ofstream(Music / "8 cut.mp3", std::ios::binary)
      << std::string("ID3\x03\0\0\x00\x36\x6E\x20TIT2\0\0\0\x0A\0\0\0Cut Short", 30)
      << FileBytes(fs::path(TAMBORIL_SOURCE_DIR) / "tests/data/cbr16_8000_mono.mp3");
  FormMain->EDTSourceFolderChange();
  ASSERT_EQ(FormMain->Cell(4, 4), "Cut Short");
  const auto Before = FolderHashes(Music);
  Click(4, 4);
  Answer("Longer Now");
  F2();
  EXPECT_EQ(Asked(), (std::vector<std::string>{
                         "input|Change title|Cut Short",
                         "message|The tag of 8 cut.mp3 could not be written: the audio could not "
                         "be copied"}));
  EXPECT_EQ(FolderHashes(Music), Before);
}

} // namespace
