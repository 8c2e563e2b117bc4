#pragma once
// The MP3 files of a source folder, and with sub-folders those of every folder below it: the songs
// a playlist lists and the table shows, in one order for the window and the command line.

#include <cstddef>
#include <string>
#include <vector>

// One folder that holds songs.
struct TSongFolder {
  std::string Path;               // the source folder's text, or it joined with Relative
  std::string Relative;           // from the source folder; empty for the source itself
  std::vector<std::string> Names; // the song files' names, in the listing's order
};

// A folder below the source that could not be read.
struct TSkippedFolder {
  std::string Path;
  std::string Reason; // the system's
};

struct TFoundSongs {
  // Folder by folder: the source first, then each folder below it (in the listing's order,
  // before the next folder beside it); only folders that hold songs.
  std::vector<TSongFolder> Folders;
  std::vector<TSkippedFolder> Skipped;
  // The source folder itself could not be read: its reason, else empty.
  std::string SourceError;

  std::size_t SongCount() const;
  // Full paths: the source folder's text, a separator unless it ends in one, the relative name.
  std::vector<std::string> Songs() const;
  // Relative names as the Filename column shows them ("Album/01 Song.mp3").
  std::vector<std::string> RelativeNames() const;
};

// Lists the songs of Folder (its text as typed: "" is the working folder), with SubFolders also
// those of every folder below it. A folder reached a second time (through a link or a bind mount)
// is read once, so a link loop ends; a folder below that cannot be read is skipped and named.
TFoundSongs FindSongs(const std::string& Folder, bool SubFolders);

// Folder joined with Name by the system's separator, not doubled.
std::string JoinPath(const std::string& Folder, const std::string& Name);
