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
#endif

// Runs Body in a child and returns how far the child's peak resident memory rose while it ran,
// in KiB; -1 when this system cannot measure it (Windows: Body is not run at all).
long PeakRiseKiB(const std::function<void()>& Body);

} // namespace testchild
