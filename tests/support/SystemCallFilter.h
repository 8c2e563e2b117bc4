#pragma once
// The system's own answers to file calls, changed or watched for one child process (Linux
// seccomp): a file system that refuses unnamed files, a record of the syncs and renames a write
// makes. Both stay for the rest of the thread's life: call them in a child (ChildProcess.h).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace syscallfilter {

#ifdef __linux__
// From now on every open of an unnamed file (O_TMPFILE) by the calling thread fails with Error,
// as on a file system without them. false where calls cannot be filtered here.
bool RefuseUnnamedFiles(int Error);

// Runs Body with the calling thread's syncs, renames, links and removals recorded in the order
// the system saw them, as "sync PATH", "rename FROM TO", "link TO", "remove PATH" (the paths of
// open files as /proc shows them). nullopt where calls cannot be watched here.
std::optional<std::vector<std::string>> RecordFileCalls(const std::function<void()>& Body);
#endif

} // namespace syscallfilter
