// The settings dialog's table options ("Include sub-folders", "Show lengths as
// minutes:seconds") and what the window shows with them: lengths as m:ss in the table, the
// length label and the status bar; the status bar's count, total and the playlist saved.

#include "app/MainForm.h"
#include "app/SongStatusBar.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace fs = std::filesystem;

namespace {

class TableSettingsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
    // 250 and 100 copies of a 7.56 s stream: 1890 s (31.5 min) and 756 s (12.6 min).
    MakeLongSong(Music, "1 long.mp3", 250, {u"Made Up Album", u"Long Road", u"Lanterns", u""});
    MakeLongSong(Music, "2 short.mp3", 100);
  }
  void Open() {
    CreateWindows();
    FormMain->DecimalSeparator = ".";
    FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
    FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  }
  // Opens the settings from the menu, clicks the boxes named, then presses Button.
  void ClickInSettings(std::vector<QCheckBox*> Boxes, QPushButton* Button) {
    WhenModalShown([=](QWidget*) {
      for (QCheckBox* Box : Boxes)
        QTest::mouseClick(Box, Qt::LeftButton, Qt::NoModifier, QPoint(8, Box->height() / 2));
      QTest::mouseClick(Button, Qt::LeftButton);
    });
    FormMain->Settings1->trigger();
  }
  static std::string Lengths() { return FormMain->Cell(2, 1) + " " + FormMain->Cell(2, 2); }
  static std::string Status() { return FormMain->StatusBarMain->SongsText().toStdString(); }
  fs::path Music;
};

TEST_F(TableSettingsTest, TheBoxesChangeTheSettingsAndSaveWritesThem) {
  WriteSettings("[settings]\neverask=1\n");
  LoadSettings();
  Open();
  TFormSettings& F = *FormSettings;
  // Cancel undoes the clicks, as it undoes the dialog's other choices; the file stays as it was.
  ClickInSettings({F.CheckBoxSubFolders, F.CheckBoxMinutesSeconds}, F.BitBtnCancel);
  EXPECT_FALSE(Settings->IncludeSubFolders);
  EXPECT_FALSE(Settings->ShowMinutesSeconds);
  EXPECT_EQ(ReadSettings(), "[settings]\neverask=1\n");

  WhenModalShown([&](QWidget*) {
    // The next showing shows the settings as they are.
    EXPECT_FALSE(F.CheckBoxSubFolders->isChecked());
    EXPECT_FALSE(F.CheckBoxMinutesSeconds->isChecked());
    for (QCheckBox* Box : {F.CheckBoxSubFolders, F.CheckBoxMinutesSeconds})
      QTest::mouseClick(Box, Qt::LeftButton, Qt::NoModifier, QPoint(8, Box->height() / 2));
    QTest::mouseClick(F.BitBtnSave, Qt::LeftButton);
  });
  FormMain->Settings1->trigger();
  const std::string Saved = ReadSettings();
  EXPECT_NE(Saved.find("subfolders=1\n"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("minutesseconds=1\n"), std::string::npos) << Saved;
  LoadSettings();
  EXPECT_TRUE(Settings->IncludeSubFolders);
  EXPECT_TRUE(Settings->ShowMinutesSeconds);
}

TEST_F(TableSettingsTest, LengthsAsMinutesAndSecondsInTableLabelAndStatus) {
  Open();
  // Off: decimal minutes in the table and the label, h:mm:ss for the total.
  EXPECT_EQ(Lengths(), "31.5 12.6");
  EXPECT_EQ(Status(), "2 songs, 0:44:06");
  FormMain->StrGridSongs->setCurrentCell(0, 1);
  FormMain->SpBTNPlay->click();
  EXPECT_EQ(FormMain->LBLActualToMax->text(), "31.5");

  // Turned on in the dialog: everything shows m:ss at once, without reading the folder again.
  fs::remove(Music / "2 short.mp3");
  ClickInSettings({FormSettings->CheckBoxMinutesSeconds}, FormSettings->BitBtnSave);
  EXPECT_EQ(Lengths(), "31:30 12:36");
  EXPECT_EQ(Status(), "2 songs, 44:06");
  EXPECT_EQ(FormMain->LBLActualToMax->text(), "31:30");

  // Clicked and cancelled changes nothing; clicked and saved, back to decimal minutes.
  ClickInSettings({FormSettings->CheckBoxMinutesSeconds}, FormSettings->BitBtnCancel);
  EXPECT_EQ(Lengths(), "31:30 12:36");
  ClickInSettings({FormSettings->CheckBoxMinutesSeconds}, FormSettings->BitBtnSave);
  EXPECT_EQ(Lengths(), "31.5 12.6");
  EXPECT_EQ(Status(), "2 songs, 0:44:06");
  EXPECT_EQ(FormMain->LBLActualToMax->text(), "31.5");
}

TEST_F(TableSettingsTest, PastAnHourTheTableAndTheStatusShowHours) {
  MakeLongSong(Music, "3 longest.mp3", 500); // 3780 s
  WriteSettings("[settings]\nminutesseconds=1\n");
  LoadSettings();
  Open();
  EXPECT_EQ(FormMain->Cell(2, 3), "1:03:00");
  EXPECT_EQ(Status(), "3 songs, 1:47:06");
}

TEST_F(TableSettingsTest, StatusCountsTheSongsAndTellsThePlaylistSaved) {
  const fs::path Lists = MakeFolder("Lists");
  WriteSettings("[settings]\neverask=0\nplaylisttitel=Road Mix\nsavetosource=0\ndefaultpath=" +
                Lists.string() + "\n");
  LoadSettings();
  CreateWindows();
  EXPECT_EQ(Status(), "0 songs, 0:00:00");
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  EXPECT_EQ(Status(), "2 songs, 0:44:06");
  QTest::mouseClick(FormMain->BitBtnSave, Qt::LeftButton);
  ASSERT_TRUE(fs::exists(Lists / "Road Mix.m3u"));
  EXPECT_EQ(FormMain->StatusBarMain->currentMessage().toStdString(),
            "Saved Road Mix.m3u, 2 songs, in " + Lists.string());

  // A new fill ends the message; a failed save takes it away, it told of an earlier file.
  fs::remove(Music / "2 short.mp3");
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string() + "/"));
  EXPECT_TRUE(FormMain->StatusBarMain->currentMessage().isEmpty());
  EXPECT_EQ(Status(), "1 song, 0:31:30");
  Dialogs.Answers.push_back({TModalResult::mrYes, ""}); // replaces the playlist of before
  QTest::mouseClick(FormMain->BitBtnSave, Qt::LeftButton);
  EXPECT_EQ(FormMain->StatusBarMain->currentMessage().toStdString(),
            "Saved Road Mix.m3u, 1 song, in " + Lists.string());
  fs::remove_all(Lists);
  QTest::mouseClick(FormMain->BitBtnSave, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Asked.back().Text.substr(0, 28), "There are an error occurred,");
  EXPECT_TRUE(FormMain->StatusBarMain->currentMessage().isEmpty());
}

} // namespace
