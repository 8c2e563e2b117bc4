#pragma once
// The extended M3U playlist: "#EXTM3U", then per song "#EXTINF:" seconds "," title and the path
// line; CR LF after every line, no byte order mark.

#include "functions/TextFile.h"

#include <string>
#include <vector>

class TMpegInfo;
class TID3v2Tag;

// Binds File to FileName and creates the file empty. Raises EInOutError.
void CreateEmptyPlaylistFile(const std::string& FileName, TTextFile& File);

// Writes the playlist into the open File and closes it. Songs name the files whose length and
// title are read; PathLines (when given, at least as many as Songs) replace them on the path
// lines. Every control character of a title is written as a space; a song whose path line
// cannot be one line is left out. Returns the number of songs left out. The reader and the tag
// keep the last song's data. Raises EInOutError; lines already written stay.
std::size_t WritePlaylistLines(TTextFile& File, const std::vector<std::string>& Songs,
                               TMpegInfo& MpegInfo, TID3v2Tag& Tag,
                               const std::vector<std::string>* PathLines);

// False for a path that holds a line break: no playlist line can hold it.
bool CanBePathLine(const std::string& Path);
// The path as a playlist line: one that would begin with "#" (a comment to players) gets the
// current folder ("./") before it.
std::string PathLine(const std::string& Path);
