#pragma once
// What tells that a file is still the one that was read: which file it is on its volume (device
// and inode, or volume serial and file index), its size and its last modification time.

#include <cstdint>

struct TFileIdentity {
  uint64_t Volume = 0;
  uint64_t Index = 0;
  int64_t Size = 0;
  int64_t Modified = 0; // in the system's own unit (nanoseconds, or 100 ns on Windows)

  bool operator==(const TFileIdentity&) const = default;
};
