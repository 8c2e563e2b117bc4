/*
 * Drives the settings dialog through its own widgets, with scripted dialogs answering its prompts.
 * It checks the checked radio buttons, the greyed edits, the questions asked, the Settings fields
 * and the ini that was written. SetUp points TMPDIR and HOME at folders under Root before the
 * windows are created, because the dialog's fallback folder and the start of its folder browse
 * come from them. Show writes and loads an ini before showing the dialog, so each test, and each
 * loop pass, starts from known settings.
 */
#include "settings/SettingsForm.h"
#include "app/MainForm.h"
#include "app/QtDialogs.h"
#include "settings/SettingsData.h"
#include "tests/ui/UiFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <fstream>

#include <functional>

namespace fs = std::filesystem;

namespace {

class SettingsFormTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // The fallback folder of the dialog is the system's temporary folder.
    const char* Old = std::getenv("TMPDIR");
    // An optional tells an unset TMPDIR apart from an empty one, so TearDown can unset it again
    // rather than leave it set to nothing.
    SavedTmpDir = Old != nullptr ? std::optional<std::string>(Old) : std::nullopt;
    // Fallback is never created here; tests check that it still does not exist, showing that a
    // refused save made no folder in place of the one that was missing.
    Fallback = Root / "tmp" / "Temp";
    ::setenv("TMPDIR", Fallback.c_str(), 1);
    Home = MakeFolder("home");
    const char* OldHome = std::getenv("HOME");
    SavedHome = OldHome != nullptr ? OldHome : "";
    ::setenv("HOME", Home.c_str(), 1);
    // Windows are created only after both variables are set, so the dialog reads the test's
    // folders.
    CreateWindows();
  }
  void TearDown() override {
    if (SavedTmpDir)
      ::setenv("TMPDIR", SavedTmpDir->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    ::setenv("HOME", SavedHome.c_str(), 1);
    UiTest::TearDown();
  }
  void Show(const std::string& Ini) {
    WriteSettings(Ini);
    LoadSettings();
    FormSettings->show();
  }
  // True only when the edit is disabled, empty and painted in the window's own background colour
  // rather than an input colour.
  bool Greyed(QLineEdit* Edit) {
    return !Edit->isEnabled() && Edit->text().isEmpty() &&
           Edit->palette().color(QPalette::Base) == Edit->palette().color(QPalette::Window);
  }

  std::optional<std::string> SavedTmpDir;
  std::string SavedHome;
  fs::path Fallback, Home;
};

TEST_F(SettingsFormTest, ShowsTheSettings) {
  Show("[settings]\nsavetosource=0\ndefaultpath=/music/lists\neverask=0\nplaylisttitel=Mix\n"
       "playlistrelativ=0\n");
  TFormSettings& F = *FormSettings;
  // The table options' panel adds to the height.
  EXPECT_EQ(F.size(), QSize(433, 372 + F.PanelSongTable->sizeHint().height() + 8));
  EXPECT_EQ(F.windowTitle(), "Settings");
  EXPECT_TRUE(F.RadioBtnSaveInFollFolder->isChecked());
  EXPECT_EQ(F.EDTDefaultSaveFolder->text(), "/music/lists");
  EXPECT_TRUE(F.SpBTNDefaultSaveFolder->isEnabled());
  EXPECT_TRUE(F.RadioBtnPlaylistTitleFollowing->isChecked());
  EXPECT_EQ(F.EDTPlaylistTitle->text(), "Mix");
  EXPECT_TRUE(F.RadioBtnRelativ->isChecked());
  F.hide();

  // An empty ini gives the defaults: save beside the source, always ask for a title, absolute
  // paths.
  Show("");
  EXPECT_TRUE(F.RadioBtnSaveInSourcefolder->isChecked());
  EXPECT_TRUE(Greyed(F.EDTDefaultSaveFolder));
  EXPECT_FALSE(F.SpBTNDefaultSaveFolder->isEnabled());
  EXPECT_TRUE(F.RadioBtnPlaylistTitleAlwaysAsk->isChecked());
  EXPECT_TRUE(Greyed(F.EDTPlaylistTitle));
  EXPECT_TRUE(F.RadioBtnAbsolut->isChecked());
}

TEST_F(SettingsFormTest, BrowsedFolderIsSavedAndClosesTheDialog) {
  const fs::path Lists = MakeFolder("lists");
  Show("");
  FormSettings->RadioBtnSaveInFollFolder->click();
  // The click alone updates Settings, before any save.
  EXPECT_EQ(Settings->SaveInFollowingFolder, 1);
  // The answer must be queued before the browse button is clicked; the chosen folder's text
  // becomes the edit's text.
  Dialogs.Answers.push_back({TModalResult::mrOk, Lists.string()});
  FormSettings->SpBTNDefaultSaveFolder->click();
  EXPECT_EQ(Dialogs.Asked.back().Caption, "Select the Path");
  // The browse starts at Home, the folder HOME was pointed at in SetUp.
  EXPECT_EQ(Dialogs.Asked.back().Text, Home.string()); // the documents folder
  FormSettings->BitBtnSave->click();
  EXPECT_FALSE(FormSettings->isVisible());
  EXPECT_EQ(ReadSettings(), "[settings]\nsavetosource=0\ndefaultpath=" + Lists.string() +
                                "\neverask=1\nplaylisttitel=\nplaylistrelativ=1\n");
}

// A typed folder that is not there is said, and nothing is saved in its place.
TEST_F(SettingsFormTest, MissingFolderIsSaidAndNothingIsSaved) {
  const std::string Ini = "[settings]\nsavetosource=0\n";
  Show(Ini);
  FormSettings->RadioBtnRelativ->click();
  FormSettings->EDTDefaultSaveFolder->setText(QString::fromStdString((Root / "gone").string()));
  FormSettings->BitBtnSave->click();
  // The dialog stays open because the save was refused.
  EXPECT_TRUE(FormSettings->isVisible());
  EXPECT_EQ(FormSettings->EDTDefaultSaveFolder->text().toStdString(), (Root / "gone").string());
  EXPECT_FALSE(fs::exists(Fallback));
  EXPECT_EQ(ReadSettings(), Ini);
  // The one question is the error message, an OK-only message that takes no queued answer.
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text, "The folder " + (Root / "gone").string() + " does not exist.");
  // Cancel then leaves every setting as the dialog found it.
  FormSettings->BitBtnCancel->click();
  // Cancel undoes the Relative click and leaves DefaultPath empty, as the ini held none.
  EXPECT_EQ(Settings->RelativePaths, 0);
  EXPECT_EQ(Settings->DefaultPath, "");
}

// An empty folder asks for one; still none is said, and nothing is saved in its place.
TEST_F(SettingsFormTest, EmptyFolderAsksAndSavesNothingWhenStillEmpty) {
  const std::string Ini = "[settings]\nsavetosource=0\n";
  Show(Ini);
  // This Cancel answers the folder chooser that Save opens on an empty path; the following "It is
  // still empty" is an OK-only message, so one queued answer covers both questions.
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  FormSettings->BitBtnSave->click();
  ASSERT_EQ(Dialogs.Asked.size(), 2u);
  EXPECT_EQ(Dialogs.Asked[0].Caption, "The Path is empty, please select one");
  EXPECT_EQ(Dialogs.Asked[1].Text, "It is still empty");
  EXPECT_EQ(FormSettings->EDTDefaultSaveFolder->text().toStdString(), "");
  EXPECT_FALSE(fs::exists(Fallback));
  EXPECT_EQ(ReadSettings(), Ini);
  EXPECT_TRUE(FormSettings->isVisible());

  // A folder chosen in that chooser is taken and closes the dialog.
  const fs::path Lists = MakeFolder("lists");
  // The second Save opens the chooser again; this folder fills the path and lets the dialog close.
  Dialogs.Answers.push_back({TModalResult::mrOk, Lists.string()});
  FormSettings->BitBtnSave->click();
  EXPECT_EQ(Settings->DefaultPath, Lists.string());
  EXPECT_FALSE(FormSettings->isVisible());
}

TEST_F(SettingsFormTest, EmptyTitleOpensTheAttentionPrompt) {
  // Answer is what the attention prompt returns; EverAsk and Title are substrings the written ini
  // must contain.
  struct Case {
    TAnswer Answer;
    std::string EverAsk, Title;
  };
  // Only OK with a title stores "use this title": an empty one would name every playlist
  // ".m3u". Escape and the close box leave the playlists asking, as Ignore does.
  const Case Cases[] = {
      {{TModalResult::mrIgnore, "typed"}, "everask=1", "playlisttitel=\n"},
      {{TModalResult::mrOk, "Road trip"}, "everask=0", "playlisttitel=Road trip\n"},
      {{TModalResult::mrCancel, ""}, "everask=1", "playlisttitel=\n"}, // Escape, the close box
      {{TModalResult::mrCancel, "typed"}, "everask=1", "playlisttitel=\n"},
      {{TModalResult::mrOk, ""}, "everask=1", "playlisttitel=\n"},
  };
  // Each pass shows the dialog again from an empty ini and queues exactly one answer, for the
  // attention prompt.
  for (const Case& C : Cases) {
    Show("");
    FormSettings->RadioBtnPlaylistTitleFollowing->click();
    EXPECT_TRUE(FormSettings->EDTPlaylistTitle->isEnabled());
    Dialogs.Answers.push_back(C.Answer);
    // Asked is cleared so that Asked[0] is this pass's prompt and not one from an earlier pass.
    Dialogs.Asked.clear();
    FormSettings->BitBtnSave->click();
    ASSERT_EQ(Dialogs.Asked.size(), 1u);
    EXPECT_EQ(Dialogs.Asked[0].Caption, "Attention");
    EXPECT_EQ(Dialogs.Asked[0].Text, "You don't have enter a playlisttitle.\r\nPlease enter a "
                                     "title or you where ever ask before saving");
    const std::string Ini = ReadSettings();
    EXPECT_NE(Ini.find(C.EverAsk), std::string::npos) << Ini;
    EXPECT_NE(Ini.find(C.Title), std::string::npos) << Ini;
    // PlaylistTitleFollowing is 1 exactly when "everask=0" was written, that is only for OK with a
    // non-empty title.
    EXPECT_EQ(Settings->PlaylistTitleFollowing, C.EverAsk == "everask=0" ? 1 : 0) << Ini;
  }
}

// Escape in the real prompt is the close box's answer: the playlists keep asking for a title,
// and the next "&Save" of the main window asks instead of writing ".m3u".
TEST_F(SettingsFormTest, EscapeInTheAttentionPromptKeepsAskingForTitles) {
  const fs::path Music = MakeFolder("music");
  std::ofstream(Music / "a.mp3") << "x";
  // Real Qt dialogs are swapped in so that Escape goes through an actual modal prompt; the
  // callback presses Escape on it as soon as it is shown.
  TQtDialogs Real;
  SetDialogs(&Real);
  Show("");
  FormSettings->RadioBtnPlaylistTitleFollowing->click();
  bool Prompted = false;
  WhenModalShown([&](QWidget* Prompt) {
    Prompted = true;
    QTest::keyClick(Prompt, Qt::Key_Escape);
  });
  FormSettings->BitBtnSave->click();
  // Scripted dialogs are put back before the main window's Save, so its question is recorded in
  // Asked.
  SetDialogs(&Dialogs);
  EXPECT_TRUE(Prompted);
  EXPECT_EQ(Settings->PlaylistTitleFollowing, 0);
  EXPECT_NE(ReadSettings().find("everask=1"), std::string::npos) << ReadSettings();

  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  // This Cancel answers the main window's title prompt, so no playlist file is written.
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  FormMain->BitBtnSave->click();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Caption, "Enter Playlist-title");
  EXPECT_FALSE(fs::exists(Music / ".m3u"));
}

// Cancel, Escape and the close box undo every choice made since the dialog was shown; a Save
// that kept the dialog open is what they go back to.
TEST_F(SettingsFormTest, EveryWayOfClosingButSaveUndoesTheChoices) {
  // The three ways of closing the dialog without saving: the Cancel button, the Escape key, and
  // close().
  const std::function<void()> Ways[] = {
      [] { FormSettings->BitBtnCancel->click(); },
      [] { QTest::keyClick(FormSettings, Qt::Key_Escape); },
      [] { FormSettings->close(); },
  };
  for (const auto& Close : Ways) {
    const std::string Ini = "[settings]\nplaylistrelativ=1\n";
    Show(Ini);
    FormSettings->RadioBtnRelativ->click();
    FormSettings->RadioBtnSaveInFollFolder->click();
    FormSettings->RadioBtnPlaylistTitleFollowing->click();
    Close();
    EXPECT_FALSE(FormSettings->isVisible());
    EXPECT_FALSE(FormSettings->Saved());
    EXPECT_EQ(Settings->RelativePaths, 0);
    EXPECT_EQ(Settings->SaveInFollowingFolder, 0);
    EXPECT_EQ(Settings->PlaylistTitleFollowing, 0);
    EXPECT_EQ(ReadSettings(), Ini);
    // Showing the dialog again proves the radio buttons were reset as well as the Settings fields.
    FormSettings->show();
    EXPECT_TRUE(FormSettings->RadioBtnAbsolut->isChecked());
    FormSettings->hide();
  }

  // Save keeps the choices, also when it closes through the title prompt's Ignore.
  Show("[settings]\neverask=0\n");
  FormSettings->RadioBtnRelativ->click();
  FormSettings->EDTPlaylistTitle->clear();
  // Ignore answers the attention prompt that the cleared title brings up, since the ini set
  // everask=0.
  Dialogs.Answers.push_back({TModalResult::mrIgnore, ""});
  FormSettings->BitBtnSave->click();
  ASSERT_FALSE(FormSettings->isVisible());
  EXPECT_TRUE(FormSettings->Saved());
  EXPECT_EQ(Settings->RelativePaths, 1);
}

TEST_F(SettingsFormTest, SourceFolderChoiceEmptiesTheBoxAndTheOtherBringsBackTheDefault) {
  Show("[settings]\nsavetosource=0\ndefaultpath=/music/lists\n");
  // The typed text is dropped: switching back brings the stored "/music/lists", not "/typed".
  FormSettings->EDTDefaultSaveFolder->setText("/typed");
  FormSettings->RadioBtnSaveInSourcefolder->click();
  EXPECT_TRUE(Greyed(FormSettings->EDTDefaultSaveFolder));
  EXPECT_FALSE(FormSettings->SpBTNDefaultSaveFolder->isEnabled());
  EXPECT_EQ(Settings->SaveInFollowingFolder, 0);
  FormSettings->RadioBtnSaveInFollFolder->click();
  EXPECT_EQ(FormSettings->EDTDefaultSaveFolder->text(), "/music/lists");

  // A cancelled browse empties the box.
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  // The scripted chooser answers a cancel with an empty text, and that empty text is what ends up
  // in the box.
  FormSettings->SpBTNDefaultSaveFolder->click();
  EXPECT_EQ(FormSettings->EDTDefaultSaveFolder->text(), "");
}

TEST_F(SettingsFormTest, WriteFailureShowsTheErrorAndStillCloses) {
  const fs::path Lists = MakeFolder("lists");
  Show("");
  fs::remove_all(ProgramFolder); // nowhere to write "settings.ini"
  FormSettings->RadioBtnSaveInFollFolder->click();
  FormSettings->EDTDefaultSaveFolder->setText(QString::fromStdString(Lists.string()));
  // The failed write shows an mtError message, but the dialog still closes and keeps the new
  // DefaultPath in memory.
  FormSettings->BitBtnSave->click();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text,
            "Unable to write to " + (ProgramFolder / "settings.ini").string());
  EXPECT_EQ(Dialogs.Asked[0].Type, TMsgType::mtError);
  EXPECT_EQ(Dialogs.Asked[0].Caption, "Tamboril");
  EXPECT_FALSE(FormSettings->isVisible());
  EXPECT_EQ(Settings->DefaultPath, Lists.string());
}

} // namespace
