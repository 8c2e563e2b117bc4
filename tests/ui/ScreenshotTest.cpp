// Pictures of the real windows, for a look by eye and for the README.

#include "app/MainForm.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"
#include "tests/ui/UiFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeView>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class ScreenshotTest : public UiTest {};

TEST_F(ScreenshotTest, MainWindowAndSettingsDialog) {
  const fs::path Music = MakeFolder("Music/Jazz Classics");
  MakeFolder("Music/Rock");
  MakeFolder("Playlists");
  for (const char* Name :
       {"01 - So What.mp3", "02 - Freddie Freeloader.mp3", "03 - Blue in Green.mp3",
        "04 - All Blues.mp3", "05 - Flamenco Sketches.mp3", "cover.jpg"})
    std::ofstream(Music / Name) << "x";
  WriteSettings("[settings]\nsavetosource=0\ndefaultpath=" + (Root / "Playlists").string() +
                "\neverask=0\nplaylisttitel=Jazz Classics\nplaylistrelativ=0\n");
  LoadSettings();
  const fs::path Before = fs::current_path();
  fs::current_path(Music);
  CreateWindows();
  fs::current_path(Before);
  QApplication::processEvents();
  SaveScreenshot(FormMain, "main-window-start.png");
  // As a user sees it after picking a folder and looking at its songs.
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  FormMain->PGCFolderEdit->setCurrentWidget(FormMain->TSInfo);
  QApplication::processEvents();
  SaveScreenshot(FormMain, "main-window.png");

  FormSettings->show();
  QApplication::processEvents();
  SaveScreenshot(FormSettings, "settings-dialog.png");
  FormSettings->hide();
}

} // namespace
