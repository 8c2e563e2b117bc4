/*
 * Sets up the window-test fixture. Each test gets a fresh temporary folder with a program
 * subfolder, the scripted dialogs, a player factory that records the scripted player it builds,
 * then shared functions and settings loaded from that folder. The windows are owned at file level,
 * so DestroyWindows can reset them in reverse order of creation and clear the program's global
 * pointers. WhenModalShown polls for a visible modal widget and registers its timer, so TearDown
 * can fail a test whose wait never ended. TearDown undoes SetUp's globals and checks that no
 * scripted answers are left.
 */
#include "tests/ui/UiFixture.h"

#include "about/AboutForm.h"
#include "app/MainForm.h"

#include "functions/Functions.h"
#include "mp3/ErrorReport.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"
#include <QTableWidget>

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Waits for a modal window end with the test that started them: one still waiting there saw no
// window, and must not act on a later test's.
std::vector<QTimer*> PendingModalWaits;
// These own the windows while FormMain, FormAbout and FormSettings only point at them;
// DestroyWindows resets them in reverse order of creation.
std::unique_ptr<TFormMain> MainWindow;
std::unique_ptr<TFormAbout> AboutWindow;
std::unique_ptr<TFormSettings> SettingsWindow;
} // namespace

void UiTest::SetUp() {
  std::string Pattern = (fs::temp_directory_path() / "tamboril-ui-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so Pattern then names the created folder;
  // nullptr means no folder was made.
  ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
  Root = Pattern;
  ProgramFolder = Root / "program";
  fs::create_directories(ProgramFolder);
  SetDialogs(&Dialogs);
  // Each player the program asks for is a new scripted one, and Player is moved to it, so it
  // tracks the newest main window's player.
  SetMediaPlayerFactory([this] {
    auto Scripted = std::make_unique<TScriptedPlayer>();
    Player = Scripted.get();
    return std::unique_ptr<TMediaPlayer>(std::move(Scripted));
  });
  SetApplicationTitle("Tamboril");
  SharedFunctions = std::make_unique<TFunctions>();
  LoadSettings();
}

void UiTest::DestroyWindows() {
  SettingsWindow.reset();
  AboutWindow.reset();
  MainWindow.reset();
  FormMain = nullptr;
  FormAbout = nullptr;
  FormSettings = nullptr;
  // Player pointed at the destroyed main window's player, so it is cleared along with the windows.
  Player = nullptr;
}

void UiTest::TearDown() {
  // A timer still listed never saw a visible modal, so it is deleted here rather than left to act
  // during the next test.
  EXPECT_TRUE(PendingModalWaits.empty()) << "a modal window that was waited for never showed";
  for (QTimer* Poll : PendingModalWaits)
    delete Poll;
  PendingModalWaits.clear();
  // The windows are destroyed before the globals are unset and before Settings and SharedFunctions
  // are reset.
  DestroyWindows();
  SetMediaPlayerFactory(nullptr);
  SetErrorReporter(nullptr);
  SetDialogs(nullptr);
  Settings.reset();
  SharedFunctions.reset();
  EXPECT_TRUE(Dialogs.Answers.empty()) << "answers left over";
  fs::remove_all(Root);
}

void UiTest::LoadSettings() {
  // The folder is passed with a trailing "/" and converted to UTF-16.
  Settings = std::make_unique<TSettingsData>(platform::Utf8ToUtf16(ProgramFolder.string() + "/"));
}

void UiTest::CreateWindows() {
  MainWindow = std::make_unique<TFormMain>();
  FormMain = MainWindow.get();
  AboutWindow = std::make_unique<TFormAbout>();
  FormAbout = AboutWindow.get();
  // The settings window takes the main window at construction, so the main window must exist
  // first.
  SettingsWindow = std::make_unique<TFormSettings>(MainWindow.get());
  FormSettings = SettingsWindow.get();
  FormMain->show();
}

void UiTest::WriteSettings(const std::string& Content) const {
  // Replaces settings.ini with Content exactly as given, line endings included.
  std::ofstream(ProgramFolder / "settings.ini") << Content;
}

std::string UiTest::ReadSettings() const {
  // A missing file leaves the stream empty, giving "".
  std::ifstream In(ProgramFolder / "settings.ini");
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

fs::path UiTest::MakeFolder(const std::string& Name) const {
  const fs::path Folder = Root / Name;
  fs::create_directories(Folder);
  return Folder;
}

void UiTest::SaveScreenshot(QWidget* Widget, const std::string& FileName) {
  QDir().mkpath(QStringLiteral(TAMBORIL_SCREENSHOT_DIR));
  const QString Path =
      QStringLiteral(TAMBORIL_SCREENSHOT_DIR "/") + QString::fromStdString(FileName);
  EXPECT_TRUE(Widget->grab().save(Path)) << Path.toStdString();
}

void WhenModalShown(std::function<void(QWidget*)> Action) {
  auto* Poll = new QTimer;
  PendingModalWaits.push_back(Poll);
  Poll->setInterval(5);
  // This fires every 5 ms while the modal's exec() runs its event loop. The timer unlists and
  // stops itself before Action runs, so a modal Action opens cannot trigger it again. It is
  // deleted later because it is still inside its own slot.
  QObject::connect(Poll, &QTimer::timeout, [Poll, Action] {
    if (QWidget* Modal = QApplication::activeModalWidget();
        Modal != nullptr && Modal->isVisible()) {
      std::erase(PendingModalWaits, Poll);
      Poll->stop();
      Poll->deleteLater();
      Action(Modal);
    }
  });
  Poll->start();
}

std::vector<std::string> UiTest::Rows() {
  std::vector<std::string> Result;
  // Row runs from 1 through rowCount() inclusive; each line joins columns 0 to 6, so it holds six
  // "|" separators.
  for (int Row = 1; Row <= FormMain->StrGridSongs->rowCount(); ++Row) {
    std::string Line;
    for (int Column = 0; Column < 7; ++Column)
      Line += (Column ? "|" : "") + FormMain->Cell(Column, Row);
    Result.push_back(Line);
  }
  return Result;
}
