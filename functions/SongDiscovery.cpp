/*
 * Finds the MP3 files of a folder, and optionally those of every folder below it. TSongSearch
 * walks the tree depth first on its own stack and records each folder's songs in the shared
 * TFoundSongs. Failures go to SourceError for the source and to Skipped for folders below it. With
 * sub-folders, a set of folder identities keeps a folder reached twice from being read again.
 * TFoundSongs then joins each folder's path or relative name with its song names.
 */
#include "functions/SongDiscovery.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <set>

namespace {

char NativeSeparator() {
  return static_cast<char>(platform::PathSeparator);
}

class TSongSearch {
public:
  TSongSearch(TFoundSongs& Found, bool SubFolders) : Found(Found), SubFolders(SubFolders) {}

  void Search(const std::string& Source) {
    // Depth first on a stack of our own: no depth of folders can exhaust the call stack.
    struct TPending {
      std::string Path;
      std::string Relative;
    };
    std::vector<TPending> Stack{{Source, {}}};
    while (!Stack.empty()) {
      TPending Folder = std::move(Stack.back());
      Stack.pop_back();
      std::vector<std::u16string> Below;
      // A folder that failed or was already seen yields no sub-folders, so nothing below it is
      // walked.
      if (!Visit(Folder.Path, Folder.Relative, Below))
        continue;
      // Pushed last to first, so the first folder is read next.
      for (auto Name = Below.rbegin(); Name != Below.rend(); ++Name) {
        const std::string Text = platform::WideToSystem(*Name);
        Stack.push_back({JoinPath(Folder.Path, Text), JoinPath(Folder.Relative, Text)});
      }
    }
  }

private:
  // Reads one folder's songs; Below gets the folders inside it when sub-folders are searched.
  bool Visit(const std::string& Path, const std::string& Relative,
             std::vector<std::u16string>& Below) {
    const std::u16string Wide = platform::SystemToWide(Path);
    std::string Reason;
    if (SubFolders) {
      platform::TFolderId Id;
      // The identity is taken before listing, so a link back to an ancestor hits the Seen set and
      // the loop ends there.
      if (!platform::FolderIdentity(Wide, Id, Reason))
        return Fail(Path, Relative, Reason);
      if (!Seen.insert(Id).second)
        return false;
      if (!platform::ListSubFolders(Wide, Below, Reason))
        return Fail(Path, Relative, Reason);
    }
    TSongFolder Folder{Path, Relative, {}};
    for (const std::u16string& Name : platform::ListMp3Files(Wide))
      Folder.Names.push_back(platform::WideToSystem(Name));
    if (!Folder.Names.empty()) {
      Found.Folders.push_back(std::move(Folder));
    } else if (!SubFolders) {
      // No songs: the folder may be missing or unreadable, which the listing does not tell.
      platform::TFolderId Id;
      if (!platform::FolderIdentity(Wide, Id, Reason) ||
          !platform::ListSubFolders(Wide, Below, Reason))
        return Fail(Path, Relative, Reason);
      // Without sub-folders the listing only checked that the folder can be read; nothing below it
      // is searched.
      Below.clear();
    }
    return true;
  }

  bool Fail(const std::string& Path, const std::string& Relative, const std::string& Reason) {
    // Only the source has no relative name.
    if (Relative.empty())
      Found.SourceError = Reason;
    else
      Found.Skipped.push_back({Path, Reason});
    return false;
  }

  TFoundSongs& Found;
  const bool SubFolders;
  std::set<platform::TFolderId> Seen;
};

} // namespace

std::string JoinPath(const std::string& Folder, const std::string& Name) {
  if (Folder.empty())
    return Name;
  // A folder that already ends in the separator, such as "/", gets no second one; an empty folder
  // returns Name bare, as for the source's own relative names.
  if (Folder.back() == NativeSeparator())
    return Folder + Name;
  return Folder + NativeSeparator() + Name;
}

std::size_t TFoundSongs::SongCount() const {
  std::size_t Count = 0;
  for (const TSongFolder& Folder : Folders)
    Count += Folder.Names.size();
  return Count;
}

std::vector<std::string> TFoundSongs::Songs() const {
  std::vector<std::string> List;
  // SongCount sizes the list up front; the songs follow Folders, source first.
  List.reserve(SongCount());
  for (const TSongFolder& Folder : Folders)
    for (const std::string& Name : Folder.Names)
      List.push_back(JoinPath(Folder.Path, Name));
  return List;
}

std::vector<std::string> TFoundSongs::RelativeNames() const {
  std::vector<std::string> List;
  List.reserve(SongCount());
  for (const TSongFolder& Folder : Folders)
    for (const std::string& Name : Folder.Names)
      List.push_back(JoinPath(Folder.Relative, Name));
  return List;
}

TFoundSongs FindSongs(const std::string& Folder, bool SubFolders) {
  TFoundSongs Found;
  TSongSearch(Found, SubFolders).Search(Folder);
  return Found;
}
