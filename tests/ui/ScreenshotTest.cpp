// Pictures of the real windows, for a look by eye and for the README.

#include "app/MainForm.h"
#include "app/SongStatusBar.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class ScreenshotTest : public UiTest {};

TEST_F(ScreenshotTest, MainWindowAndSettingsDialog) {
  const fs::path Music = MakeFolder("Music/Harbour Lights");
  MakeFolder("Music/Night Ferries");
  MakeFolder("Playlists");
  // Songs minutes long with tags, so the table shows real lengths, album, title, artist, year.
  const struct {
    const char* File;
    int Copies; // of 7.56 s
    const char16_t* Title;
  } Songs[] = {
      {"01 - Morning Tide.mp3", 30, u"Morning Tide"},
      {"02 - Paper Lanterns.mp3", 26, u"Paper Lanterns"},
      {"03 - The Long Pier.mp3", 37, u"The Long Pier"},
      {"04 - Gulls over Glass.mp3", 22, u"Gulls over Glass"},
      {"05 - Salt and Static.mp3", 33, u"Salt and Static"},
      {"06 - untagged demo.mp3", 19, nullptr},
  };
  std::vector<std::string> Paths;
  for (const auto& S : Songs)
    Paths.push_back(
        MakeLongSong(Music, S.File, S.Copies,
                     S.Title ? TSongTexts{u"Harbour Lights", S.Title, u"The Paper Boats", u"2019"}
                             : TSongTexts{})
            .string());
  std::ofstream(Music / "cover.jpg") << "x";
  WriteSettings("[settings]\nsavetosource=0\ndefaultpath=" + (Root / "Playlists").string() +
                "\neverask=0\nplaylisttitel=Jazz Classics\nplaylistrelativ=0\n");
  LoadSettings();
  const fs::path Before = fs::current_path();
  fs::current_path(Music);
  CreateWindows();
  fs::current_path(Before);
  FormMain->DecimalSeparator = ".";
  QApplication::processEvents();
  SaveScreenshot(FormMain, "main-window-start.png");
  // As a user sees it after picking a folder and looking at its songs.
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  QApplication::processEvents();
  // The third song playing for a minute and a half.
  for (std::size_t I = 0; I < Paths.size(); ++I)
    Player->Lengths[Paths[I]] = Songs[I].Copies * 7560;
  FormMain->StrGridSongs->setCurrentCell(2, 1);
  FormMain->SpBTNPlay->click();
  Player->Advance(95000);
  FormMain->Timer1Timer();
  QApplication::processEvents();
  EXPECT_EQ(FormMain->LBLActualToMax->text().toStdString(), "4.65");
  SaveScreenshot(FormMain, "main-window.png");
  // Lengths as minutes:seconds, and the status bar after "&Save".
  Settings->ShowMinutesSeconds = true;
  FormMain->ShowLengths();
  FormMain->BitBtnSave->click();
  QApplication::processEvents();
  EXPECT_EQ(FormMain->LBLActualToMax->text().toStdString(), "4:39");
  SaveScreenshot(FormMain, "main-window-saved.png");

  FormSettings->show();
  QApplication::processEvents();
  SaveScreenshot(FormSettings, "settings-dialog.png");
  FormSettings->hide();
}

} // namespace
