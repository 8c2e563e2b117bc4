// Tamboril: turns a folder of MP3 files into an extended M3U playlist.

#include "about/AboutForm.h"
#include "about/VersionInformation.h"
#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "app/QtDialogs.h"
#include "functions/Dialogs.h"
#include "functions/Functions.h"
#include "mp3/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsLocation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The bin folder of the install prefix, through any links, as the running program's own path is.
std::u16string InstalledBinFolder() {
  std::error_code Error;
  const std::filesystem::path Folder =
      std::filesystem::weakly_canonical(TAMBORIL_INSTALL_BINDIR, Error);
  return platform::SystemToWide(Error ? std::string(TAMBORIL_INSTALL_BINDIR) : Folder.string());
}

} // namespace

int main(int argc, char* argv[]) {
  // The command line decides first: a playlist, help or the version need no display.
  QStringList Arguments;
  for (int i = 0; i < argc; ++i) {
    // Every byte of a file name kept (QString::fromLocal8Bit would make a name that is not
    // UTF-8 name another file).
    const std::u16string Wide = platform::SystemToWide(argv[i]);
    Arguments.push_back(QString::fromUtf16(Wide.data(), static_cast<qsizetype>(Wide.size())));
  }
  const TCommandLine Line = ParseCommandLine(Arguments);
  const auto LoadSettings = [] {
    // The shared functions and the settings, read from beside the program or, for the installed
    // program, from the user's configuration folder. ProgramVersion is built while the program
    // loads.
    SharedFunctions = std::make_unique<TFunctions>();
    Settings = std::make_unique<TSettingsData>(
        PrepareSettingsFolder(platform::ProgramFolder(), InstalledBinFolder()));
  };
  if (RunsWithoutWindow(Line)) {
    QCoreApplication Application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamboril"));
    if (Line.Mode == TCommandLine::TMode::cmPlaylist)
      LoadSettings();
    const int Result = RunWithoutWindow(Line);
    Settings.reset();
    SharedFunctions.reset();
    return Result;
  }

  // Before any window.
  LoadSettings();
  QApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tamboril"));
  // The desktop pairs the windows with the menu entry; the icon comes from the installed theme.
  QApplication::setDesktopFileName(QStringLiteral("org.tamboril.Tamboril"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tamboril.Tamboril")));
  SetApplicationTitle("Tamboril");
  TQtDialogs QtDialogs;
  SetDialogs(&QtDialogs);
  InstallLibraryErrorHook();

  int Result = 0;
  {
    // Created in this order; the main window is the only one shown and ends the program.
    auto Main = std::make_unique<TFormMain>();
    FormMain = Main.get();
    auto About = std::make_unique<TFormAbout>();
    FormAbout = About.get();
    auto SettingsDialog = std::make_unique<TFormSettings>(Main.get());
    FormSettings = SettingsDialog.get();
    Main->show();
    // A folder given on the command line is taken as if typed.
    if (Line.SourceFolder)
      Main->EDTSourceFolder->setText(QString::fromStdString(*Line.SourceFolder));
    Result = Application.exec();
    FormSettings = nullptr;
    FormAbout = nullptr;
    FormMain = nullptr;
  }

  SetErrorReporter(nullptr);
  SetDialogs(nullptr);
  Settings.reset();
  SharedFunctions.reset();
  return Result;
}
