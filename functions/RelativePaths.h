#pragma once
// Path lines of a playlist relative to the playlist's own folder.

#include <string>
#include <vector>

enum class TPathStyle {
  psWindows, // "\" separates; drive letters and \\server\share; folder names without letter case
  psLinux,   // "/" separates; every absolute path shares the root; folder names with letter case
};

// The style of the system the program runs on.
TPathStyle NativePathStyle();

// The file name part of a path: everything after its last separator (or a drive's ":").
std::string FileNamePart(const std::string& Path, TPathStyle Style);

// One path line per song, in order, for a playlist in DestinationFolder listing songs that lie in
// SourceFolder. When the two folders share no drive (or root) the lines are the songs' paths as
// they stand.
std::vector<std::string> RelativePathLines(const std::string& SourceFolder,
                                           const std::string& DestinationFolder,
                                           const std::vector<std::string>& Songs, TPathStyle Style);
