#include "platform/posix/Ownership.h"

#include <cstring>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform::posix {

namespace {

bool SameOwner(const struct stat& A, const struct stat& B) {
  return A.st_uid == B.st_uid && A.st_gid == B.st_gid;
}

bool SameMode(const struct stat& A, const struct stat& B) {
  return (A.st_mode & 07777) == (B.st_mode & 07777);
}

} // namespace

bool GiveOwnerAndMode(int Fd, const struct stat& Song) {
  struct stat Mine {};
  if (::fstat(Fd, &Mine) != 0)
    return false;
  // The group alone where only that can be given; whatever was given, the fresh look below
  // judges the result, so the calls' own answers are not needed.
  if (!SameOwner(Song, Mine) && ::fchown(Fd, Song.st_uid, Song.st_gid) != 0 &&
      Song.st_gid != Mine.st_gid && ::fchown(Fd, static_cast<uid_t>(-1), Song.st_gid) != 0) {
  }
  // After the owner: a change of owner clears the set-user and set-group bits. The system may also
  // drop set-group silently (a group the caller is not in), so only a fresh look tells.
  if (::fstat(Fd, &Mine) != 0 || (!SameMode(Song, Mine) && ::fchmod(Fd, Song.st_mode & 07777) != 0))
    return false;
  return ::fstat(Fd, &Mine) == 0 && SameOwner(Song, Mine) && SameMode(Song, Mine);
}

bool HasOwnAttributes(int Fd) {
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    const ssize_t Size = ::flistxattr(Fd, nullptr, 0);
    if (Size <= 0)
      return false; // none, or a file system without them
    std::vector<char> Names(static_cast<std::size_t>(Size));
    const ssize_t Got = ::flistxattr(Fd, Names.data(), Names.size());
    if (Got < 0)
      continue; // the list grew meanwhile
    for (std::size_t At = 0; At < static_cast<std::size_t>(Got);) {
      const std::string_view Name(Names.data() + At);
      if (Name != "security.selinux")
        return true;
      At += Name.size() + 1;
    }
    return false;
  }
  return true; // cannot tell: as if it had some
}

} // namespace platform::posix
