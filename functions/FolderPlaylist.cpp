#include "functions/FolderPlaylist.h"

#include "functions/PlaylistWriter.h"
#include "functions/RelativePaths.h"
#include "functions/SongDiscovery.h"

#include <algorithm>
#include <cstring>

std::vector<std::string> NamesBelow(const std::string& SourceFolder,
                                    const std::vector<std::string>& Songs) {
  const std::string Prefix = JoinPath(SourceFolder, "");
  std::vector<std::string> Names;
  Names.reserve(Songs.size());
  for (const std::string& Song : Songs)
    Names.push_back(Song.size() > Prefix.size() && Song.compare(0, Prefix.size(), Prefix) == 0
                        ? Song.substr(Prefix.size())
                        : FileNamePart(Song, NativePathStyle()));
  return Names;
}

std::vector<std::string> PlaylistPathLines(const std::string& SourceFolder,
                                           const std::string& DestinationFolder,
                                           const std::vector<std::string>& Songs, bool Relative) {
  const std::vector<std::string> Names = NamesBelow(SourceFolder, Songs);
  if (!Relative)
    return AbsolutePathLines(SourceFolder, Songs, Names, NativePathStyle());
  if (NativePathStyle() == TPathStyle::psLinux)
    // A player resolves a relative line from the folder the playlist really lies in: through a
    // link or a "..", the typed text may name another place. The real folders give lines that
    // always lead to the song; an empty or relative text names a folder from the working folder.
    return RelativePathLines(ResolvedFolder(SourceFolder), ResolvedFolder(DestinationFolder), Songs,
                             Names, NativePathStyle());
  return RelativePathLines(SourceFolder, DestinationFolder, Songs, Names, NativePathStyle());
}

std::size_t WritePlaylistFile(const std::string& FileName, const std::vector<std::string>& Songs,
                              const std::vector<std::string>& PathLines, TMpegInfo& MpegInfo,
                              TID3v2Tag& Tag) {
  TTextFile File;
  CreateEmptyPlaylistFile(FileName, File);
  File.Append();
  return WritePlaylistLines(File, Songs, MpegInfo, Tag, &PathLines);
}

namespace {

// A title names one file in the destination: a separator in it would put the playlist into
// another folder, where its relative lines lead nowhere.
std::string WithoutSeparators(std::string Title) {
  const char* Separators = NativePathStyle() == TPathStyle::psWindows ? "\\/:" : "/";
  for (char& C : Title)
    if (std::strchr(Separators, C) != nullptr)
      C = '_';
  return Title;
}

} // namespace

std::string StoredTitleFileName(const std::string& StoredTitle) {
  const std::string Title = WithoutSeparators(StoredTitle);
  const auto Dot = Title.find_last_of('.');
  if (Dot == std::string::npos)
    return Title + ".m3u";
  return Title.substr(0, Dot) + ".m3u";
}

std::string TypedTitleFileName(const std::string& TypedTitle) {
  std::string Title = WithoutSeparators(TypedTitle);
  std::replace(Title.begin(), Title.end(), '.', '_');
  return (Title.empty() ? "list" : Title) + ".m3u";
}
