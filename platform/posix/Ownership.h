#pragma once
// Owner, group and permission bits handed from a song to the file that is to take its place.

#include <sys/stat.h>

namespace platform::posix {

// Gives the file open as Fd the owner, group and permission bits (set-ID and sticky bits
// included) of Song, as far as the caller may: anyone may hand over a group they belong to, only
// a privileged caller another owner. true only when the file has all of them now.
bool GiveOwnerAndMode(int Fd, const struct stat& Song);

} // namespace platform::posix
