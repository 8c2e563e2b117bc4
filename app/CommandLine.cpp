/*
 * Parses the arguments with QCommandLineParser into a TCommandLine. The mode is decided in this
 * order: help, version, window mode with an optional source folder, or a playlist request; every
 * rejection becomes a usage error with its reason. Qt's own options are registered as hidden
 * options so that they pass. RunWithoutWindow prints help, the version or the error, or runs the
 * playlist job with the loaded Settings. It returns the process exit code.
 */
#include "app/CommandLine.h"

#include "about/VersionInformation.h"
#include "app/FolderDrop.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <cstdio>

namespace {

// QGuiApplication's and the platform plugins' own options, taken out of the arguments by the
// application object; named here only so that they are no usage error.
const char* const QtValueOptions[] = {"platform",    "platformpluginpath", "platformtheme",
                                      "plugin",      "qmljsdebugger",      "qwindowgeometry",
                                      "qwindowicon", "qwindowtitle",       "session",
                                      "display",     "geometry",           "style",
                                      "stylesheet"};
// These options take no value. The options listed above consume the next argument, so "-style X"
// does not leave "X" as a positional argument.
const char* const QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The arguments come with every byte of a file name kept (main): back to those bytes.
std::string Text(const QString& Value) {
  // Converts Qt's UTF-16 text back to the 8-bit bytes the core uses.
  return platform::WideToSystem(std::u16string_view(
      reinterpret_cast<const char16_t*>(Value.utf16()), static_cast<std::size_t>(Value.size())));
}

// The folder of a launch from the menu entry: a folder, or MP3 files of one folder as a drop gives
// them; a single other text is taken as typed.
std::optional<std::string> WindowFolder(const QStringList& Items, std::string& Error) {
  // With no items there is no folder and no error, so the window opens without a source folder.
  if (Items.isEmpty())
    return std::nullopt;
  QMimeData Data;
  QList<QUrl> Urls;
  for (const QString& Item : Items)
    Urls.push_back(QUrl::fromLocalFile(QFileInfo(Item).absoluteFilePath()));
  Data.setUrls(Urls);
  // Uses the same rule as a drop: a folder, or MP3 files that all lie in one folder, gives that
  // folder.
  if (std::optional<std::string> Folder = DroppedFolder(&Data))
    return Folder;
  // A single item that names neither, such as a path that does not exist, is kept as typed and not
  // made absolute.
  if (Items.size() == 1)
    return Text(Items.front());
  // Several items that do not resolve to one folder are a usage error.
  Error = "The items given name no one folder";
  return std::nullopt;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& Arguments) {
  QCommandLineParser Parser;
  Parser.setApplicationDescription(
      "Tamboril lists the MP3 songs of a folder and makes an extended M3U playlist of them.");
  // Reads "-platform offscreen" as one long option instead of a cluster of single letters, which
  // Qt's own options need.
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption Help = Parser.addHelpOption();
  const QCommandLineOption Version = Parser.addVersionOption();
  const QCommandLineOption Playlist(
      "playlist", "Write the playlist of FOLDER without a window, print its file and songs.",
      "FOLDER");
  const QCommandLineOption Title("title", "The playlist's title (its file name).", "T");
  const QCommandLineOption Destination("destination", "The folder the playlist is saved in.", "D");
  const QCommandLineOption Relative("relative", "Song paths relative to the playlist.");
  const QCommandLineOption Absolute("absolute", "Full song paths.");
  const QCommandLineOption SubFolders("sub-folders", "Also the songs of every folder below.");
  const QCommandLineOption Sort("sort",
                                "Order by COLUMN: filename, length, album, title, artist or "
                                "year; a leading \"-\" reverses.",
                                "COLUMN");
  const QCommandLineOption Replace("replace", "Replace a playlist of the same name.");
  const QCommandLineOption EachFolder(
      "each-folder", "One playlist in every folder of the tree that holds songs, named after it.");
  Parser.addOptions(
      {Playlist, Title, Destination, Relative, Absolute, SubFolders, Sort, Replace, EachFolder});
  // Registered only so the parser accepts them; they stay out of the help text.
  for (const char* Name : QtValueOptions) {
    QCommandLineOption Option(Name, {}, "value");
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
  }
  for (const char* Name : QtFlagOptions) {
    QCommandLineOption Option(Name);
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
  }
  Parser.addPositionalArgument("FOLDER", "The source folder the window opens with.", "[FOLDER]");

  TCommandLine Line;
  // Sets the error mode and its reason and returns a copy of Line. Fields filled before the error
  // are kept, but Mode decides what runs.
  const auto Usage = [&](const std::string& Why) {
    Line.Mode = TCommandLine::TMode::cmUsageError;
    Line.Text = Why;
    return Line;
  };
  // parse, unlike process, returns on an error instead of exiting, so the error passes through
  // Usage.
  if (!Parser.parse(Arguments))
    return Usage(Text(Parser.errorText()));
  if (Parser.isSet(Help)) {
    Line.Mode = TCommandLine::TMode::cmHelp;
    // Parsed before the application object exists, which would give the program's name.
    Line.Text = Text(Parser.helpText().replace("<executable_name>", "tamboril"));
    return Line;
  }
  if (Parser.isSet(Version)) {
    Line.Mode = TCommandLine::TMode::cmVersion;
    Line.Text = "tamboril " + VersionText();
    return Line;
  }
  // In window mode, a playlist-only option is an error. For example, "--title x" gives "--title
  // needs --playlist", since names().front() is the option's first name.
  if (!Parser.isSet(Playlist)) {
    for (const QCommandLineOption& Option :
         {Title, Destination, Relative, Absolute, SubFolders, Sort, Replace, EachFolder})
      if (Parser.isSet(Option))
        return Usage("--" + Text(Option.names().front()) + " needs --playlist");
    std::string Error;
    Line.SourceFolder = WindowFolder(Parser.positionalArguments(), Error);
    if (!Error.empty())
      return Usage(Error);
    return Line;
  }

  Line.Mode = TCommandLine::TMode::cmPlaylist;
  TPlaylistRequest& Request = Line.Request;
  if (!Parser.positionalArguments().isEmpty())
    return Usage("Unexpected argument with --playlist: " +
                 Text(Parser.positionalArguments().front()));
  const QStringList Folders = Parser.values(Playlist);
  // values holds one entry for each --playlist given. isSet guarantees at least one, so front()
  // below always has an entry.
  if (Folders.size() > 1)
    return Usage("--playlist takes one folder");
  Request.Folder = Text(Folders.front());
  // Catches an empty value such as "--playlist=".
  if (Request.Folder.empty())
    return Usage("--playlist needs a folder");
  if (Parser.isSet(Relative) && Parser.isSet(Absolute))
    return Usage("--relative and --absolute exclude each other");
  // When neither option is given, Relative is left untouched and keeps the request's own default.
  if (Parser.isSet(Relative) || Parser.isSet(Absolute))
    Request.Relative = Parser.isSet(Relative);
  Request.EachFolder = Parser.isSet(EachFolder);
  if (Request.EachFolder && (Parser.isSet(Title) || Parser.isSet(Destination)))
    return Usage("--each-folder names each playlist after its folder and saves it there: "
                 "--title and --destination do not apply");
  if (Parser.isSet(Title))
    Request.Title = Text(Parser.value(Title));
  if (Parser.isSet(Destination))
    Request.Destination = Text(Parser.value(Destination));
  Request.SubFolders = Parser.isSet(SubFolders);
  Request.Replace = Parser.isSet(Replace);
  if (Parser.isSet(Sort)) {
    // An empty result means the column name was not recognised.
    Request.Order = ParseSongOrder(Text(Parser.value(Sort)));
    if (!Request.Order)
      return Usage("--sort takes filename, length, album, title, artist or year, not \"" +
                   Text(Parser.value(Sort)) + "\"");
  }
  return Line;
}

bool RunsWithoutWindow(const TCommandLine& Line) {
  return Line.Mode != TCommandLine::TMode::cmWindow;
}

int RunWithoutWindow(const TCommandLine& Line) {
  // Adds a newline only when the text lacks one; an empty text prints a blank line. The flush
  // after each print keeps the order of lines when stdout and stderr share a terminal.
  const auto Print = [](std::FILE* Stream, const std::string& Text) {
    std::fputs(Text.c_str(), Stream);
    if (Text.empty() || Text.back() != '\n')
      std::fputc('\n', Stream);
    std::fflush(Stream);
  };
  switch (Line.Mode) {
  case TCommandLine::TMode::cmHelp:
  case TCommandLine::TMode::cmVersion:
    Print(stdout, Line.Text);
    return 0;
  case TCommandLine::TMode::cmUsageError:
    // For example, "tamboril: --playlist takes one folder", followed by a hint line, with exit
    // code 2.
    Print(stderr, "tamboril: " + Line.Text + "\nTry \"tamboril --help\".");
    return 2;
  case TCommandLine::TMode::cmPlaylist:
    // The job's own result becomes the exit code. Settings must already be loaded when this runs.
    return RunPlaylistJob(
        Line.Request, *Settings, [&](const std::string& Text) { Print(stdout, Text); },
        [&](const std::string& Text) { Print(stderr, "tamboril: " + Text); });
  case TCommandLine::TMode::cmWindow:
    break;
  }
  return 0;
}
