/*
 * Runs the command-line playlist job. TJob finds the songs under the requested folder and reports
 * unreadable folders. It then writes either one playlist per song folder or a single playlist at
 * the chosen destination. Each write refuses an existing file unless Replace is set, orders the
 * songs when asked, and turns them into path lines for WritePlaylistFile, catching its
 * EInOutError. OrderSongs reorders a song list by a column, reading tags first only when that
 * column needs them. TJob holds references to the request, the settings and both outputs, so it
 * lives only for one RunPlaylistJob call.
 */
#include "functions/PlaylistJob.h"

#include "functions/FolderPlaylist.h"
#include "functions/RelativePaths.h"
#include "functions/SongDiscovery.h"
#include "functions/TextFile.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"

namespace {

std::string Quoted(const std::string& Path) {
  return "\"" + Path + "\"";
}

std::string Count(std::size_t N, const char* One, const char* Many) {
  return std::to_string(N) + " " + (N == 1 ? One : Many);
}

// The playlist's file name after a folder: its own name, kept whole ("list" for the root).
std::string FolderTitleFileName(const std::string& Folder) {
  // The folder is resolved first, so "" or "." yield the working folder's real name; a root such
  // as "/" has an empty name part, hence "list.m3u".
  const std::string Name = FileNamePart(ResolvedFolder(Folder), NativePathStyle());
  return (Name.empty() ? "list" : Name) + ".m3u";
}

class TJob {
public:
  TJob(const TPlaylistRequest& Request, const TSettingsData& Settings, const TJobOutput& Out,
       const TJobOutput& Err)
      : Request(Request), Settings(Settings), Out(Out), Err(Err) {}

  int Run() {
    // EachFolder forces a recursive search, since it writes one playlist per folder of the tree.
    const bool SubFolders = Request.EachFolder || Request.SubFolders || Settings.IncludeSubFolders;
    const TFoundSongs Found = FindSongs(Request.Folder, SubFolders);
    // Only the source folder's own failure ends the job; folders below that were skipped are
    // reported and the run goes on.
    if (!Found.SourceError.empty()) {
      Err("Cannot read the folder " + Quoted(Request.Folder) + ": " + Found.SourceError);
      return 1;
    }
    for (const TSkippedFolder& Folder : Found.Skipped)
      Err("Skipped the folder " + Quoted(Folder.Path) + ": " + Folder.Reason);
    if (!Found.Skipped.empty())
      Err(Count(Found.Skipped.size(), "folder", "folders") + " could not be read");
    if (Found.Folders.empty()) {
      Err("No MP3 files in " + Quoted(Request.Folder));
      return 1;
    }
    // Skipped folders and songs left out are told, not failures: the playlist holds the rest.
    bool Failed = false;
    if (Request.EachFolder) {
      for (const TSongFolder& Folder : Found.Folders) {
        // Each folder gets a TFoundSongs of its own, so Songs() yields just that folder's files,
        // and its playlist lies beside them, relative by default.
        TFoundSongs One;
        One.Folders.push_back(Folder);
        const std::string Name = JoinPath(Folder.Path, FolderTitleFileName(Folder.Path));
        // Failed accumulates, so one folder that cannot be written makes the exit code 1 while the
        // other folders are still written.
        Failed |= !Write(Folder.Path, Folder.Path, Name, One, Request.Relative.value_or(true));
      }
    } else {
      // An explicit --destination wins; otherwise a nonzero SaveInFollowingFolder picks the
      // settings' DefaultPath over the source folder.
      const std::string Destination = Request.Destination.value_or(
          Settings.SaveInFollowingFolder != 0 ? Settings.DefaultPath : Request.Folder);
      // The window's Save stays off without a destination; here nothing would say where it went.
      if (Destination.empty()) {
        Err(Request.Destination ? "No folder to save the playlist in: --destination is empty"
                                : "No folder to save the playlist in: the settings' default folder "
                                  "is empty (--destination names one)");
        return 1;
      }
      Failed |= !Write(Request.Folder, Destination, JoinPath(Destination, FileName()), Found,
                       Request.Relative.value_or(Settings.RelativePaths != 0));
    }
    return Failed ? 1 : 0;
  }

private:
  std::string FileName() const {
    if (Request.Title)
      return TypedTitleFileName(*Request.Title);
    // Title order: the typed title, then the stored title when PlaylistTitleFollowing is 1, then
    // the folder's name.
    if (Settings.PlaylistTitleFollowing == 1)
      return StoredTitleFileName(Settings.PlaylistTitle);
    return FolderTitleFileName(Request.Folder);
  }

  bool Write(const std::string& Source, const std::string& Destination, const std::string& Name,
             const TFoundSongs& Found, bool Relative) {
    // Without Replace, an existing file stops this playlist before any song is read.
    if (!Request.Replace && platform::FileExists(platform::SystemToWide(Name))) {
      Err("The playlist " + Quoted(Name) + " already exists (--replace replaces it)");
      return false;
    }
    std::vector<std::string> Songs = Found.Songs();
    if (Request.Order)
      OrderSongs(Songs, NamesBelow(Source, Songs), *Request.Order);
    try {
      TMpegInfo MpegInfo;
      TID3v2Tag Tag;
      const std::size_t LeftOut = WritePlaylistFile(
          Name, Songs, PlaylistPathLines(Source, Destination, Songs, Relative), MpegInfo, Tag);
      // Songs left out had a line break in their path, so the count reported on Out covers only
      // the lines written.
      Out(Name + ": " + Count(Songs.size() - LeftOut, "song", "songs"));
      if (LeftOut > 0)
        Err(Count(LeftOut, "song", "songs") + " left out of " + Quoted(Name) +
            ": a line break in the file's path cannot be written into a playlist line");
      return true;
    } catch (const EInOutError& E) {
      Err(E.what());
      return false;
    }
  }

  const TPlaylistRequest& Request;
  const TSettingsData& Settings;
  const TJobOutput& Out;
  const TJobOutput& Err;
};

} // namespace

void OrderSongs(std::vector<std::string>& Songs, const std::vector<std::string>& Names,
                TSongOrder Order) {
  std::vector<TSongFacts> Facts;
  // Lengths and tags are read only when the column needs them; otherwise Facts stays empty for
  // SortedRows.
  if (NeedsFacts(Order.Column)) {
    Facts.reserve(Songs.size());
    TMpegInfo MpegInfo;
    TID3v2Tag Tag;
    TSongReads().Read(Songs, MpegInfo, Tag,
                      [&](std::size_t, const TSongFacts& Song) { Facts.push_back(Song); });
  }
  std::vector<std::string> Ordered;
  Ordered.reserve(Songs.size());
  // SortedRows gives row indices in the new order; the strings are moved out of Songs, which is
  // then replaced by the ordered list.
  for (const std::size_t Row : SortedRows(Names, Facts, Order))
    Ordered.push_back(std::move(Songs[Row]));
  Songs = std::move(Ordered);
}

int RunPlaylistJob(const TPlaylistRequest& Request, const TSettingsData& Settings,
                   const TJobOutput& Out, const TJobOutput& Err) {
  return TJob(Request, Settings, Out, Err).Run();
}
