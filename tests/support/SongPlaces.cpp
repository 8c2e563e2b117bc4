/*
 * Builds test folders holding one song whose owners, modes or extra hard link leave no room for a
 * replacement file to keep every property a test checks, then reads those properties back. Prepare
 * writes the song as the calling user and hands song and folder over with Own, which needs root
 * for chown.
 */
#include "support/SongPlaces.h"

#ifndef _WIN32

#include "support/ChildProcess.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace songplaces {

const std::vector<TPlace>& PlacesANewFileCannotTake() {
  using namespace testchild;
  // Each row gives folder owner, group and mode, then song owner, group and mode, then whether a
  // second name exists; owner 0 is root, and 0555 leaves the writer no way to add entries.
  static const std::vector<TPlace> Places = {
      {"read-only folder", 0, 0, 0555, Writer, WriterGroup, 0644, false},
      {"two names", Writer, WriterGroup, 0755, Writer, WriterGroup, 0644, true},
      {"another owner", 0, MusicGroup, 0775, OtherUser, MusicGroup, 0664, false},
      // Songs copied from another system often keep a group nobody here is in.
      {"a group the writer is not in", Writer, WriterGroup, 0755, Writer, OtherUser, 0644, false},
  };
  return Places;
}

std::string Prepare(const TPlace& Place, const std::string& Folder,
                    const tagbytes::Bytes& Content) {
  std::filesystem::create_directory(Folder);
  const std::string Song = Folder + "/song.mp3";
  testfiles::WriteAll(Song, Content);
  if (Place.SecondName)
    std::filesystem::create_hard_link(Song, Folder + "/second name.mp3");
  Own(Song, Place.SongOwner, Place.SongGroup, Place.SongMode);
  Own(Folder, Place.FolderOwner, Place.FolderGroup, Place.FolderMode);
  return Song;
}

void Remove(const std::string& Folder) {
  ::chmod(Folder.c_str(), 0755);
  std::filesystem::remove_all(Folder);
}

TFileFacts Facts(const std::string& Name) {
  struct stat St {};
  if (::stat(Name.c_str(), &St) != 0)
    throw std::runtime_error("cannot look at " + Name);
  // Only the low twelve bits of the mode are kept, dropping the file type, so a regular file with
  // mode 0100644 compares as 0644.
  return {St.st_ino, St.st_nlink, St.st_uid, St.st_gid, static_cast<mode_t>(St.st_mode & 07777)};
}

void Own(const std::string& Name, unsigned Owner, unsigned Group, mode_t Mode) {
  // Either failure gives the same error; when chown fails, chmod is not tried.
  if (::chown(Name.c_str(), Owner, Group) != 0 || ::chmod(Name.c_str(), Mode) != 0)
    throw std::runtime_error("cannot give away " + Name);
}

std::vector<std::string> NamesIn(const std::string& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

} // namespace songplaces

#endif
