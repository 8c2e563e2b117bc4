#pragma once
// The one way from the songs of a source folder to a playlist file, which the window's Save and
// the command line both take: the path lines, the file's name and the writing. The same songs and
// folders give the same bytes either way.

#include <cstddef>
#include <string>
#include <vector>

class TMpegInfo;
class TID3v2Tag;

// Songs relative to SourceFolder (its text as given): what follows the folder and its separator
// ("Album/01 Song.mp3"); the file name for a song found elsewhere.
std::vector<std::string> NamesBelow(const std::string& SourceFolder,
                                    const std::vector<std::string>& Songs);

// The path lines of a playlist in DestinationFolder listing Songs found in SourceFolder or below
// it. Relative: relative to the playlist's real folder where the two folders allow it; otherwise
// full paths (a source text that is not absolute read from the working folder).
std::vector<std::string> PlaylistPathLines(const std::string& SourceFolder,
                                           const std::string& DestinationFolder,
                                           const std::vector<std::string>& Songs, bool Relative);

// Creates FileName empty (an existing file is cut), writes the playlist of Songs with PathLines
// and closes it. Returns the number of songs left out (a path no line can hold). Raises
// EInOutError, naming the file and the system's reason; lines already written stay.
std::size_t WritePlaylistFile(const std::string& FileName, const std::vector<std::string>& Songs,
                              const std::vector<std::string>& PathLines, TMpegInfo& MpegInfo,
                              TID3v2Tag& Tag);

// The playlist's file name for a title kept in the settings: a path separator becomes "_", and
// its extension (from its last ".") becomes ".m3u".
std::string StoredTitleFileName(const std::string& Title);
// For a title typed when asked: every "." and path separator becomes "_", an empty title is
// "list"; then ".m3u".
std::string TypedTitleFileName(const std::string& Title);
