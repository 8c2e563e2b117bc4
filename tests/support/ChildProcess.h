#pragma once
// Running a piece of a test in a child process: for limits that must not touch the test runner
// (a file size limit, another user) and for measuring peak memory from a clean start.

#include <functional>
#include <string>

namespace testchild {

#ifndef _WIN32
// Runs Body in a child; returns what it returned ("" for success), or a description of how the
// child died. Linux only: Windows has no fork.
std::string Run(const std::function<std::string()>& Body);

// The user RunAsUser runs as: no privilege, a group of its own, and a member of MusicGroup.
constexpr unsigned Writer = 4321;
constexpr unsigned WriterGroup = 4321;
constexpr unsigned MusicGroup = 8765;
// Another user, who owns songs the writer may only write.
constexpr unsigned OtherUser = 5432;
// Makes the calling process (a child) the user Writer; false when it cannot.
bool BecomeUser();
// Run as the user Writer. Returns "skip: ..." when the test runner cannot give up its rights.
std::string RunAsUser(const std::function<std::string()>& Body);
#endif

// Runs Body in a child and returns how far the child's peak resident memory rose while it ran,
// in KiB; -1 when this system cannot measure it (Windows: Body is not run at all).
long PeakRiseKiB(const std::function<void()>& Body);

} // namespace testchild
