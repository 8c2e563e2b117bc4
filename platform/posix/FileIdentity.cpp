// The identity of an open file on Linux: device, inode, size and modification time from fstat.
#include "platform/FileStream.h"

#include <sys/stat.h>

TFileIdentity TFileStream::Identity() const {
  struct stat St {};
  if (Handle < 0 || ::fstat(static_cast<int>(Handle), &St) != 0)
    throw EReadError("Cannot tell the file's identity");
  TFileIdentity Id;
  Id.Volume = static_cast<uint64_t>(St.st_dev);
  Id.Index = static_cast<uint64_t>(St.st_ino);
  Id.Size = static_cast<int64_t>(St.st_size);
  Id.Modified = static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
  return Id;
}
