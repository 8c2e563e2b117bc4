/*
 * Drives the main window through the UiTest fixture and checks what the user sees: the first state
 * of each control, how the destination folder follows the settings file and the settings dialog,
 * the exit and help prompts, Enter on Save, how mp3 files are listed, and library error reports.
 * No prompt appears on screen: prompts are recorded in Dialogs.Asked, and the tests queue their
 * answers in Dialogs.Answers before triggering them. Tests that need settings write and load them
 * before the form is built, because a freshly built form already shows the destination they give.
 */
#include "app/MainForm.h"
#include "app/QtDialogs.h"
#include "mp3/ErrorReport.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"
#include "tests/ui/UiFixture.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class MainFormTest : public UiTest {};

TEST_F(MainFormTest, StartsWithEveryControlInItsFirstState) {
  CreateWindows();
  TFormMain& M = *FormMain;
  EXPECT_EQ(M.windowTitle(), "Tamboril");
  EXPECT_EQ(M.minimumSize(), QSize(833, 697));
  QStringList Menus;
  // Each top menu becomes "text: item, item" with a shortcut appended after a space, so Exit reads
  // "E&xit Ctrl+Q" and the menus are joined with " | ".
  for (QAction* Menu : M.MainMenuMainForm->actions()) {
    QStringList Items;
    for (QAction* Item : Menu->menu()->actions())
      Items << Item->text() + (Item->shortcut().isEmpty() ? "" : " " + Item->shortcut().toString());
    Menus << Menu->text() + ": " + Items.join(", ");
  }
  EXPECT_EQ(Menus.join(" | "), "&File: E&xit Ctrl+Q | &Edit: Se&ttings | &Help: Help F1, &About");

  EXPECT_EQ(M.LBLSourceFolder->text(), "Source Folder:");
  EXPECT_EQ(M.LBLDestinationFolder->text(), "Destination Folder:");
  EXPECT_EQ(M.EDTSourceFolder->width(), 288);
  EXPECT_EQ(M.EDTSourceFolder->text(), "");
  EXPECT_EQ(M.EDTDestinationFolder->text(), "");
  EXPECT_FALSE(M.BitBtnSave->isEnabled());
  EXPECT_EQ(M.BitBtnSave->text(), "&Save");
  EXPECT_GE(M.BitBtnSave->width(), 361);
  EXPECT_EQ(M.BitBtnSave->height(), 41);

  EXPECT_EQ(M.PGCFolderEdit->tabText(0), "Detail-Information");
  EXPECT_EQ(M.PGCFolderEdit->tabText(1), "Treeview");
  EXPECT_EQ(M.PGCFolderEdit->currentWidget(), M.TSTree);
  EXPECT_EQ(M.StrGridSongs->rowCount(), 1); // one empty row under the heading row
  const int Widths[] = {20, 215, 50, 160, 170, 150, 50};
  const char* Headings[] = {"#", "Filename", "Length", "Album", "Title", "Artist", "Year"};
  ASSERT_EQ(M.StrGridSongs->columnCount(), 7);
  for (int Column = 0; Column < 7; ++Column) {
    // Cell takes the column first and the row second; row 0 is the heading row, so row 1 is the
    // first song row.
    EXPECT_EQ(M.Cell(Column, 0), Headings[Column]);
    EXPECT_EQ(M.StrGridSongs->columnWidth(Column), Widths[Column]);
    EXPECT_EQ(M.Cell(Column, 1), "");
  }
  EXPECT_EQ(M.StrGridSongs->editTriggers(), QAbstractItemView::NoEditTriggers);

  for (QWidget* W :
       std::initializer_list<QWidget*>{M.SpBTNPlay, M.SpBTNBreak, M.SpBTNStop, M.ProgBarSongLength,
                                       M.EDTAlbum, M.EDTInterpret, M.EDTTitle})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_EQ(M.ProgBarSongLength->maximum(), 0);
  EXPECT_EQ(M.LBLActualToMax->text(), "");
  EXPECT_EQ(M.LBLLength->text(), "Length:");
  EXPECT_EQ(M.DriveSelCBB1->itemText(0), "/"); // the root volume first
  EXPECT_TRUE(M.SongList.empty());
  EXPECT_TRUE(Dialogs.Asked.empty());
}

TEST_F(MainFormTest, DestinationComesFromTheSettings) {
  const fs::path Lists = MakeFolder("lists");
  struct Case {
    std::string Ini;
    std::string Destination;
    bool SaveEnabled;
  };
  // The third case shows that Save depends on the folder existing: a missing default path still
  // fills the destination box, yet Save stays disabled. With savetosource=1 the default path is
  // ignored.
  const Case Cases[] = {
      {"", "", false},
      {"[settings]\nsavetosource=0\ndefaultpath=" + Lists.string() + "\n", Lists.string(), true},
      {"[settings]\nsavetosource=0\ndefaultpath=" + (Root / "gone").string() + "\n",
       (Root / "gone").string(), false},
      {"[settings]\nsavetosource=1\ndefaultpath=" + Lists.string() + "\n", "", false},
  };
  for (const Case& C : Cases) {
    WriteSettings(C.Ini);
    LoadSettings();
    // A new form for each case, built after LoadSettings, so the destination reflects only that
    // case's ini.
    TFormMain M;
    EXPECT_EQ(M.EDTDestinationFolder->text().toStdString(), C.Destination) << C.Ini;
    EXPECT_EQ(M.DestinationFolder, C.Destination) << C.Ini;
    EXPECT_EQ(M.BitBtnSave->isEnabled(), C.SaveEnabled) << C.Ini;
  }
}

TEST_F(MainFormTest, ExitAsksAndOnlyOkCloses) {
  CreateWindows();
  // Cancel is queued first, so the first Exit must leave the window shown; the Ok queued later
  // lets the second Exit hide it.
  Dialogs.Answers.push_back({TModalResult::mrCancel, ""});
  FormMain->Exit1->trigger();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_EQ(Dialogs.Asked[0].Text, "You really want to quit the program?");
  EXPECT_EQ(Dialogs.Asked[0].Caption, "Quit!");
  EXPECT_EQ(Dialogs.Asked[0].Buttons, TMsgButtons::mbOKCancel);
  EXPECT_TRUE(FormMain->isVisible());

  Dialogs.Answers.push_back({TModalResult::mrOk, ""});
  FormMain->Exit1->trigger();
  EXPECT_FALSE(FormMain->isVisible());
}

TEST_F(MainFormTest, HelpShowsItsMessageFromMenuAndF1) {
  CreateWindows();
  FormMain->Help2->trigger();
  FormMain->activateWindow();
  // Waits for the window to be active so that the F1 key press reaches the form and shows the help
  // message a second time.
  ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain, 30000));
  QTest::keyClick(FormMain->EDTSourceFolder, Qt::Key_F1);
  ASSERT_EQ(Dialogs.Asked.size(), 2u);
  for (const TAsked& A : Dialogs.Asked) {
    EXPECT_EQ(A.Text, "Sorry, the helpfile is still under construction.");
    EXPECT_EQ(A.Caption, "Tamboril");
    EXPECT_EQ(A.Type, TMsgType::mtInformation);
  }
}

TEST_F(MainFormTest, EnterPressesSaveOnlyWhenItIsEnabled) {
  CreateWindows();
  // Save is still disabled here, so Return must not run it and no prompt may appear.
  QTest::keyClick(FormMain->EDTSourceFolder, Qt::Key_Return);
  EXPECT_TRUE(Dialogs.Asked.empty());

  FormMain->EDTDestinationFolder->setText(QString::fromStdString(MakeFolder("lists").string()));
  ASSERT_TRUE(FormMain->BitBtnSave->isEnabled());
  // Three Returns from different focused widgets, plus Enter and keypad Enter below, make five
  // presses of Save. Each one reports that there are no mp3 files, since the source folder was
  // never set.
  for (QWidget* Focus : std::initializer_list<QWidget*>{
           FormMain->EDTSourceFolder, FormMain->EDTDestinationFolder, FormMain->StrGridSongs})
    QTest::keyClick(Focus, Qt::Key_Return);
  QTest::keyClick(FormMain->EDTSourceFolder, Qt::Key_Enter);
  // The keypad's Enter comes with the keypad modifier.
  QTest::keyClick(FormMain->EDTSourceFolder, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(Dialogs.Asked.size(), 5u);
  EXPECT_EQ(Dialogs.Asked[0].Text, "There are no mp3-files to create a playlist.");
}

// Closing the settings dialog by either button sets the destination from the settings.
TEST_F(MainFormTest, SettingsDialogRefreshesTheDestinationWhenItCloses) {
  const fs::path Lists = MakeFolder("lists");
  const fs::path Music = MakeFolder("music");
  WriteSettings("[settings]\nsavetosource=0\ndefaultpath=" + Lists.string() + "\n");
  LoadSettings();
  CreateWindows();
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string()));
  // Setting the source folder fills the destination from the loaded default path, not from the
  // source.
  EXPECT_EQ(FormMain->EDTDestinationFolder->text().toStdString(), Lists.string());

  // Cancel after choosing the source folder undoes the choice, and a destination the user typed
  // stays as typed.
  const fs::path Typed = MakeFolder("typed");
  FormMain->EDTDestinationFolder->setText(QString::fromStdString(Typed.string()));
  const std::string IniBefore = ReadSettings();
  WhenModalShown([](QWidget* Dialog) {
    ASSERT_EQ(Dialog, FormSettings);
    FormSettings->RadioBtnSaveInSourcefolder->click();
    FormSettings->BitBtnCancel->click();
  });
  FormMain->Settings1->trigger();
  EXPECT_EQ(FormMain->EDTDestinationFolder->text().toStdString(), Typed.string());
  // Cancel also keeps the stored choice as 1 and leaves the ini file byte for byte as it was.
  EXPECT_EQ(Settings->SaveInFollowingFolder, 1);
  EXPECT_EQ(ReadSettings(), IniBefore);

  // Save with the default folder again.
  WhenModalShown([&](QWidget*) {
    FormSettings->RadioBtnSaveInFollFolder->click();
    EXPECT_EQ(FormSettings->EDTDefaultSaveFolder->text().toStdString(), Lists.string());
    FormSettings->BitBtnSave->click();
  });
  FormMain->Settings1->trigger();
  EXPECT_FALSE(FormSettings->isVisible());
  // Save puts the default path back into the destination, replacing the typed folder, and Save
  // stays enabled because that folder exists.
  EXPECT_EQ(FormMain->EDTDestinationFolder->text().toStdString(), Lists.string());
  EXPECT_TRUE(FormMain->BitBtnSave->isEnabled());
}

TEST_F(MainFormTest, FileListShowsOnlyMp3FilesOfTheCurrentFolder) {
  const fs::path Music = MakeFolder("music");
  for (const char* Name : {"b.mp3", "A.MP3", "notes.txt", "c.mp3.bak", ".hidden.mp3", "x.Mp3"})
    std::ofstream(Music / Name) << "x";
  fs::create_directories(Music / "folder.mp3");
  const fs::path Before = fs::current_path();
  // The file list reads the current working folder when the window is created, so the test moves
  // into Music for that moment and then moves back so that later tests are not affected.
  fs::current_path(Music);
  CreateWindows();
  fs::current_path(Before);
  QStringList Items;
  for (int i = 0; i < FormMain->FileList1->count(); ++i)
    Items << FormMain->FileList1->item(i)->text();
  // Only regular files ending in lowercase ".mp3" are listed: A.MP3, x.Mp3, c.mp3.bak, notes.txt
  // and the folder folder.mp3 are left out. ".hidden.mp3" sorts before "b.mp3" because '.' comes
  // before 'b'.
  EXPECT_EQ(Items.join(","), ".hidden.mp3,b.mp3");
}

TEST_F(MainFormTest, AreMP3FilesExistKeepsExactlyMp3Extensions) {
  std::vector<std::string> Target = {"kept.mp3"};
  // Matching is on the exact lowercase ending ".mp3": "B.MP3" and "c.mp3x" fail, "/x.mp3/song"
  // fails because the ending belongs to a folder, and ".mp3" alone passes. Matches are appended
  // after "kept.mp3" in input order.
  TFormMain::AreMP3FilesExist(
      {"a.mp3", "B.MP3", "c.mp3x", "d", "e.txt.mp3", "/x.mp3/song", "/music/f.mp3", ".mp3"},
      Target);
  EXPECT_EQ(Target,
            (std::vector<std::string>{"kept.mp3", "a.mp3", "e.txt.mp3", "/music/f.mp3", ".mp3"}));
}

TEST_F(MainFormTest, SourceFolderListsItsSongs) {
  const fs::path Music = MakeFolder("music");
  for (const char* Name : {"b.mp3", "A.MP3", "notes.txt"})
    std::ofstream(Music / Name) << "x";
  CreateWindows();
  // The source is given with a trailing slash, yet the song paths below contain a single slash.
  FormMain->EDTSourceFolder->setText(QString::fromStdString(Music.string() + "/"));
  // Unlike the file list, the song list keeps "A.MP3", and it sorts before "b.mp3" because 'A'
  // comes before 'b'.
  EXPECT_EQ(FormMain->SongList,
            (std::vector<std::string>{Music.string() + "/A.MP3", Music.string() + "/b.mp3"}));
  // Row 2, the second song, shows "2" in the "#" column and "b.mp3" as its file name.
  EXPECT_EQ(FormMain->Cell(0, 2), "2");
  EXPECT_EQ(FormMain->Cell(1, 2), "b.mp3");
  // Without settings the destination follows the source.
  EXPECT_EQ(FormMain->EDTDestinationFolder->text().toStdString(), Music.string() + "/");
  EXPECT_TRUE(FormMain->BitBtnSave->isEnabled());
}

TEST_F(MainFormTest, LibraryErrorsShowACriticalBoxWithTheLibrarysCaption) {
  // After the hook is installed, each ReportError becomes a recorded error prompt whose caption is
  // the one the library passed.
  InstallLibraryErrorHook();
  ReportError("Error", "Access violation");
  ReportError("Error Error", "Out of memory");
  ASSERT_EQ(Dialogs.Asked.size(), 2u);
  EXPECT_EQ(Dialogs.Asked[0].Caption, "Error");
  EXPECT_EQ(Dialogs.Asked[0].Text, "Access violation");
  EXPECT_EQ(Dialogs.Asked[1].Caption, "Error Error");
  EXPECT_EQ(Dialogs.Asked[1].Type, TMsgType::mtError);
}

} // namespace
