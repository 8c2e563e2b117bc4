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
// The same for songs in SourceFolder or below it: Names[i] is Songs[i] relative to SourceFolder
// ("Album/01 Song.mp3"), and follows the way from the destination to the source.
std::vector<std::string> RelativePathLines(const std::string& SourceFolder,
                                           const std::string& DestinationFolder,
                                           const std::vector<std::string>& Songs,
                                           const std::vector<std::string>& Names, TPathStyle Style);

// A folder text as the folder it names, from the root: an empty text is the working folder (an
// empty source lists the working folder's songs), a relative text is read from the working
// folder. An existing folder comes back as its real path (links and ".." resolved, as a player
// resolves a relative line from the folder a playlist really lies in), without a trailing
// separator except at the root.
std::string ResolvedFolder(const std::string& Folder);
bool IsAbsoluteFolder(const std::string& Folder);

// Absolute path lines for songs listed from SourceFolder: the songs as they are when the folder
// text is absolute, otherwise each song's name in the resolved folder.
std::vector<std::string> AbsolutePathLines(const std::string& SourceFolder,
                                           const std::vector<std::string>& Songs, TPathStyle Style);
// The same for songs named relative to SourceFolder (see RelativePathLines).
std::vector<std::string> AbsolutePathLines(const std::string& SourceFolder,
                                           const std::vector<std::string>& Songs,
                                           const std::vector<std::string>& Names, TPathStyle Style);
