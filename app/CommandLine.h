#pragma once
// The program's command line: the window with a source folder, or a playlist written without a
// window (no display needed), with --help and --version as every Qt program has them.

#include "functions/PlaylistJob.h"

#include <QStringList>

#include <optional>
#include <string>

struct TCommandLine {
  enum class TMode { cmWindow, cmPlaylist, cmHelp, cmVersion, cmUsageError };
  TMode Mode = TMode::cmWindow;
  std::optional<std::string> SourceFolder; // the window's, when given
  TPlaylistRequest Request;                // the playlist's
  std::string Text;                        // the help text or what is wrong with the usage
};

// Arguments as the program got them (the program's name first). Qt's own window options
// ("-platform offscreen", "-style ...") are accepted and left to the application object.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// Whether the command line runs without a window: the playlist, help, version or a usage error.
bool RunsWithoutWindow(const TCommandLine& Line);

// Runs what needs no window, printing on stdout and stderr; the program's exit code: 0 done, 1 a
// playlist not written, 2 bad usage.
int RunWithoutWindow(const TCommandLine& Line);
