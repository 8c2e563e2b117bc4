// Pictures of the real windows, for a look by eye and for the README.

#include "app/MainForm.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"
#include "tests/ui/SongFiles.h"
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
  // Real songs with real tags, so the table shows lengths, album, title, artist and year.
  const struct {
    const char* File;
    const char* Fixture;
    const char16_t* Title;
  } Songs[] = {
      {"01 - So What.mp3", "cbr16_8000_mono.mp3", u"So What"},
      {"02 - Freddie Freeloader.mp3", "vbr_22050_stereo.mp3", u"Freddie Freeloader"},
      {"03 - Blue in Green.mp3", "vbr_44100_mono.mp3", u"Blue in Green"},
      {"04 - All Blues.mp3", "vbr_44100_stereo.mp3", u"All Blues"},
      {"05 - Flamenco Sketches.mp3", "cbr128_44100_stereo.mp3", u"Flamenco Sketches"},
      {"06 - untagged take.mp3", "cbr64_22050_stereo.mp3", nullptr},
  };
  for (const auto& S : Songs)
    MakeSong(Music, S.File, S.Fixture,
             S.Title ? TSongTexts{u"Kind of Blue", S.Title, u"Miles Davis", u"1959"}
                     : TSongTexts{});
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
  SaveScreenshot(FormMain, "main-window.png");

  FormSettings->show();
  QApplication::processEvents();
  SaveScreenshot(FormSettings, "settings-dialog.png");
  FormSettings->hide();
}

} // namespace
