#pragma once
// Songs placed where a new file cannot take their place unnoticed: a folder that takes no new
// file, a second name, another user as owner, a group the writer is not in (Linux; the writer is
// testchild::Writer).

#ifndef _WIN32

#include "support/TagBytes.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace songplaces {

struct TPlace {
  const char* Name;
  unsigned FolderOwner, FolderGroup;
  mode_t FolderMode;
  unsigned SongOwner, SongGroup;
  mode_t SongMode;
  bool SecondName; // a hard link "second name.mp3" beside the song
};
const std::vector<TPlace>& PlacesANewFileCannotTake();

// Makes Folder with the song "song.mp3" holding Content, placed as Place says (as root).
// Returns the song's full name.
std::string Prepare(const TPlace& Place, const std::string& Folder, const tagbytes::Bytes& Content);
// Makes Folder writable again and removes it.
void Remove(const std::string& Folder);

struct TFileFacts {
  ino_t Inode;
  nlink_t Links;
  uid_t Owner;
  gid_t Group;
  mode_t Mode; // permission, set-ID and sticky bits
};
TFileFacts Facts(const std::string& Name);
void Own(const std::string& Name, unsigned Owner, unsigned Group, mode_t Mode);
std::vector<std::string> NamesIn(const std::string& Folder); // sorted

} // namespace songplaces

#endif
