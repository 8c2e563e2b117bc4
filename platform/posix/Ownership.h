#pragma once
// Owner, group and permission bits handed from a song to the file that is to take its place.

#include <sys/stat.h>

namespace platform::posix {

// Gives the file open as Fd the owner, group and permission bits (set-ID and sticky bits
// included) of Song, as far as the caller may: anyone may hand over a group they belong to, only
// a privileged caller another owner. true only when the file has all of them now.
bool GiveOwnerAndMode(int Fd, const struct stat& Song);

// true when the file open as Fd has extended attributes that a new file would not get: an access
// list, a user's own attributes. A security label, which the system gives every new file, does
// not count.
bool HasOwnAttributes(int Fd);

} // namespace platform::posix
