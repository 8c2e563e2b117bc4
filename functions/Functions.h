#pragma once
// TFunctions: the operations that more than one window needs, reached through the one global
// object SharedFunctions. Each concept has its own file pair; this class only gathers them.

#include "functions/SpecialFolders.h"

#include <memory>
#include <string>
#include <vector>

class TID3v2Tag;
class TMpegInfo;
class TTextFile;

class TFunctions {
public:
  // Shows the folder chooser at StartFolder with Caption; the chosen folder's full path (no
  // trailing separator except at the root), or "" on cancel.
  std::string BrowseForFolder(const std::string& Caption, const std::string& StartFolder) const;
  std::string GetSpecialFolder(TSpecialFolder Folder, TSpecialFolderPathKind Kind) const;
  double RoundDecimals(int Places, double Value) const;

  // The M3U writer (PlaylistWriter.h). Each raises EInOutError; lines already written stay.
  // Binds File to FileName and creates the file empty, cutting an existing one.
  void CreateEmptyFile(const std::string& FileName, TTextFile& File) const;
  // Into the open File: "#EXTM3U", then per song its "#EXTINF:" line and its path; closes File.
  // Returns the number of songs left out because their path cannot be one line.
  std::size_t WritePlaylist(TTextFile& File, const std::vector<std::string>& Songs,
                            TMpegInfo& MpegInfo, TID3v2Tag& Tag) const;
  // The same with Paths[i] as the path line of Songs[i].
  std::size_t WritePlaylistWithPaths(TTextFile& File, const std::vector<std::string>& Songs,
                                     TMpegInfo& MpegInfo, TID3v2Tag& Tag,
                                     const std::vector<std::string>& Paths) const;
};

// Created before any window, freed after the last one.
extern std::unique_ptr<TFunctions> SharedFunctions;
