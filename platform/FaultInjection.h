#pragma once
// A seam for tests: every file operation of the platform layer asks the hook first, so a test can
// make the n-th read, write or rename fail and check that nothing was damaged. Unset in the
// program; the check costs one pointer test.

namespace platform {

enum class TFaultPoint {
  fpOpen,
  fpCreate,
  fpRead,
  fpWrite,
  fpSeek,
  fpTruncate,
  fpFlush,
  fpRename,
  fpSyncFolder, // a folder's sync: after a replacing rename, after naming a kept copy (Linux)
  fpUnnamed,    // the file system cannot make unnamed files (Linux): callers use named ones
};

// Returns true when the operation must fail.
using TFaultHook = bool (*)(TFaultPoint Point);

void SetFaultHook(TFaultHook Hook);
bool ShouldFail(TFaultPoint Point);

} // namespace platform
