// The command line: the built program run as a user runs it, without a display, and what it
// writes compared with the window's Save.

#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "settings/SettingsData.h"
#include "tests/ui/SongFiles.h"
#include "tests/ui/UiFixture.h"

#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// One run of the program: its exit code, or -1 when it timed out or did not exit normally, plus
// its standard output and standard error.
struct TRun {
  int Exit = -1;
  std::string Out, Err;
};

// Builds a Music folder of three songs, one of them in the Live sub-folder, an empty Lists folder,
// and a copy of the built program placed in ProgramFolder.
class CommandLineTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Music = MakeFolder("Music");
    Lists = MakeFolder("Lists");
    // Only the title is set, and it holds a comma, which the #EXTINF line must keep as it is.
    MakeSong(Music, "01 Intro.mp3", "cbr128_44100_stereo.mp3", {u"", u"Intro, live", u"", u""});
    // This song has no tag, so its #EXTINF line has an empty title. Because its name starts with
    // "#", the playlist writes it as "./#2 Noise.mp3".
    MakeSong(Music, "#2 Noise.mp3", "vbr_44100_stereo.mp3");
    fs::create_directory(Music / "Live");
    MakeSong(Music / "Live", "03 Encore.mp3", "cbr16_8000_mono.mp3", {u"", u"Encore", u"", u""});
    // The program beside its own settings, never the build's.
    Program = ProgramFolder / "tamboril";
    fs::copy_file(TAMBORIL_PROGRAM, Program);
  }
  // Runs the program with no display at all.
  TRun Run(const QStringList& Arguments) const { return Start(Q(Program), Arguments); }
  // Removes every display variable, so a passing run shows that the command line needs no display.
  // Waits at most 60 seconds; a run that does not finish returns Exit -1 with empty output.
  TRun Start(const QString& Executable, const QStringList& Arguments) const {
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      Environment.remove(Name);
    Process.setProcessEnvironment(Environment);
    Process.start(Executable, Arguments);
    TRun Result;
    if (!Process.waitForFinished(60000))
      return Result;
    // A crash gives -1, whatever exitCode would report.
    Result.Exit = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Result.Out = Process.readAllStandardOutput().toStdString();
    Result.Err = Process.readAllStandardError().toStdString();
    return Result;
  }
  static QString Q(const fs::path& Path) { return QString::fromStdString(Path.string()); }
  static std::string Read(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    // Read in binary mode, so "\r\n" line ends are compared byte for byte.
    return {std::istreambuf_iterator<char>(In), {}};
  }

  fs::path Music, Lists, Program;
};

TEST_F(CommandLineTest, HelpVersionAndBadUsage) {
  const TRun Help = Run({"--help"});
  EXPECT_EQ(Help.Exit, 0);
  for (const char* Option : {"--playlist", "--title", "--destination", "--relative", "--absolute",
                             "--sub-folders", "--sort", "--replace", "--each-folder", "--version"})
    EXPECT_NE(Help.Out.find(Option), std::string::npos) << Option;
  EXPECT_EQ(Help.Out.find("platform"), std::string::npos); // Qt's own stay hidden
  const TRun Version = Run({"--version"});
  EXPECT_EQ(Version.Exit, 0);
  EXPECT_EQ(Version.Out, "tamboril 0.2.0\n");

  // Each of these is a usage error: an unknown option, a missing or stray value, options that
  // conflict, or two folders. Every one must exit with 2, print nothing to standard output, and
  // start standard error with the program's name.
  const QStringList Bad[] = {
      {"--bogus"},
      {"--playlist"},
      {"--title", "x"},
      {"--sub-folders", Q(Music)},
      {"--playlist", Q(Music), "--sort", "colour"},
      {"--playlist", Q(Music), "--relative", "--absolute"},
      {"--playlist", Q(Music), "--each-folder", "--title", "x"},
      {"--playlist", Q(Music), Q(Lists)},
  };
  for (const QStringList& Arguments : Bad) {
    const TRun Result = Run(Arguments);
    EXPECT_EQ(Result.Exit, 2) << Arguments.join(' ').toStdString();
    EXPECT_TRUE(Result.Out.empty()) << Result.Out;
    EXPECT_EQ(Result.Err.rfind("tamboril: ", 0), 0u) << Result.Err;
  }
  // None of the failing runs wrote anything, not even the one that named Lists.
  EXPECT_TRUE(fs::is_empty(Lists));
}

TEST_F(CommandLineTest, WritesTheSameBytesAsTheWindowsSave) {
  // Saved by the window: typed titles, relative and absolute lines into Lists.
  CreateWindows();
  FormMain->EDTSourceFolder->setText(Q(Music));
  FormMain->EDTDestinationFolder->setText(Q(Lists));
  // The window saves twice through scripted dialogs, and each answer's text is the title the user
  // typed.
  for (const bool Relative : {true, false}) {
    Settings->RelativePaths = Relative ? 1 : 0;
    Dialogs.Answers.push_back({TModalResult::mrOk, Relative ? "window relative" : "window"});
    FormMain->BitBtnSave->click();
  }
  for (const bool Relative : {true, false}) {
    const std::string Title = Relative ? "line relative" : "line";
    // The command line uses the same folders with a different title. The bytes must still match
    // the window's file, so the title names the file and is not written into it.
    const TRun Result =
        Run({"--playlist", Q(Music), "--destination", Q(Lists), "--title",
             QString::fromStdString(Title), Relative ? "--relative" : "--absolute"});
    EXPECT_EQ(Result.Exit, 0) << Result.Err;
    // Only the two songs directly in Music are counted; the song in Live is not included in this
    // run.
    EXPECT_EQ(Result.Out, (Lists / (Title + ".m3u")).string() + ": 2 songs\n");
    EXPECT_EQ(Result.Err, "");
    const std::string Window = Read(Lists / (Relative ? "window relative.m3u" : "window.m3u"));
    EXPECT_EQ(Read(Lists / (Title + ".m3u")), Window);
    // Relative lines lead from Lists to Music with "/", absolute lines start at the root, and
    // every line ends in "\r\n".
    EXPECT_NE(Window.find(Relative ? "\r\n../Music/01 Intro.mp3\r\n" : "\r\n/"), std::string::npos)
        << Window;
  }
}

TEST_F(CommandLineTest, SettingsTreesAndAPlaylistInTheWay) {
  // The settings' title and "Include sub-folders"; saved in the source with relative lines.
  WriteSettings("[settings]\neverask=0\nplaylisttitel=Road.trip\nplaylistrelativ=0\n"
                "subfolders=1\n");
  // "-title" sorts by title, descending: "Intro, live", then "Encore", then the untitled song
  // last. The file is named Road.m3u, so ".trip" is not kept.
  TRun Result = Run({"--playlist", Q(Music), "--sort", "-title"});
  EXPECT_EQ(Result.Exit, 0) << Result.Err;
  EXPECT_EQ(Result.Out, (Music / "Road.m3u").string() + ": 3 songs\n");
  EXPECT_EQ(Read(Music / "Road.m3u"), "#EXTM3U\r\n#EXTINF:3,Intro, live\r\n01 Intro.mp3\r\n"
                                      "#EXTINF:7,Encore\r\nLive/03 Encore.mp3\r\n"
                                      "#EXTINF:4,\r\n./#2 Noise.mp3\r\n");

  // Not replaced unless asked.
  std::ofstream(Music / "Road.m3u", std::ios::trunc) << "mine";
  // The playlist already exists: exit 1, nothing on standard output, the path named on standard
  // error, and the file left as it was.
  Result = Run({"--playlist", Q(Music)});
  EXPECT_EQ(Result.Exit, 1);
  EXPECT_EQ(Result.Out, "");
  EXPECT_NE(Result.Err.find((Music / "Road.m3u").string()), std::string::npos) << Result.Err;
  EXPECT_EQ(Read(Music / "Road.m3u"), "mine");
  EXPECT_EQ(Run({"--playlist", Q(Music), "--replace"}).Exit, 0);
  EXPECT_NE(Read(Music / "Road.m3u"), "mine");

  // One playlist per folder, each named after its folder and saved in it.
  Result = Run({"--playlist", Q(Music), "--each-folder", "--replace"});
  EXPECT_EQ(Result.Exit, 0) << Result.Err;
  EXPECT_EQ(Result.Out, (Music / "Music.m3u").string() + ": 2 songs\n" +
                            (Music / "Live" / "Live.m3u").string() + ": 1 song\n");
  EXPECT_EQ(Read(Music / "Live" / "Live.m3u"), "#EXTM3U\r\n#EXTINF:7,Encore\r\n03 Encore.mp3\r\n");

  // A folder that is not there: its path and the system's reason.
  Result = Run({"--playlist", Q(Root / "gone")});
  EXPECT_EQ(Result.Exit, 1);
  EXPECT_NE(Result.Err.find((Root / "gone").string() + "\": No such file or directory"),
            std::string::npos)
      << Result.Err;
}

TEST_F(CommandLineTest, AFolderNameThatIsNotUtf8KeepsItsBytes) {
  const fs::path Latin = Root / "Caf\xe9"; // Latin-1, as old disks name it
  fs::create_directory(Latin);
  MakeSong(Latin, "01 Song.mp3", "cbr16_8000_mono.mp3");
  // A test's own arguments are text; the shell hands the program the name's bytes.
  const TRun Result = Start(
      "/bin/sh", {"-c", "exec \"$0\" --playlist \"$1/$(printf 'Caf\\351')\"", Q(Program), Q(Root)});
  EXPECT_EQ(Result.Exit, 0) << Result.Err;
  // The playlist's name, the reported path and the song's full-path line all keep the same byte.
  EXPECT_EQ(Result.Out, (Latin / "Caf\xe9.m3u").string() + ": 1 song\n");
  EXPECT_EQ(Read(Latin / "Caf\xe9.m3u"),
            "#EXTM3U\r\n#EXTINF:7,\r\n" + (Latin / "01 Song.mp3").string() + "\r\n");
}

TEST_F(CommandLineTest, TheWindowTakesAFolderOrTheFolderOfSongs) {
  // Parses a list shaped like the program's own arguments, with the program name first.
  const auto Folder = [](const QStringList& Items) {
    QStringList Arguments{"tamboril"};
    Arguments.append(Items);
    return ParseCommandLine(Arguments);
  };
  EXPECT_FALSE(Folder({}).SourceFolder);
  EXPECT_EQ(Folder({Q(Music)}).SourceFolder, Music.string());
  // When songs are given instead of a folder, the window opens the folder that holds them.
  EXPECT_EQ(Folder({Q(Music / "01 Intro.mp3"), Q(Music / "#2 Noise.mp3")}).SourceFolder,
            Music.string());
  // Qt's "-platform" option and its value are skipped.
  EXPECT_EQ(Folder({"-platform", "offscreen", Q(Music)}).SourceFolder, Music.string());
  EXPECT_EQ(Folder({Q(Music), Q(Lists)}).Mode, TCommandLine::TMode::cmUsageError);
  EXPECT_EQ(Folder({Q(Music)}).Mode, TCommandLine::TMode::cmWindow);
}

} // namespace
