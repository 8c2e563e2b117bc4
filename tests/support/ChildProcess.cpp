/*
 * Runs a test body in a forked child and carries its string result back through a pipe, so that
 * process-wide changes such as dropped user rights or memory peaks never reach the test runner.
 * RunAsUser and PeakRiseKiB both wrap their body in Run: one calls BecomeUser first, the other
 * reads /proc/self/status before and after the body, inside the child.
 */
#include "support/ChildProcess.h"

#ifndef _WIN32

#include <cstring>
#include <fstream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testchild {

namespace {

// Loops because a pipe write may take fewer bytes than asked; stops at the first failed or empty
// write, so the parent then reads a shortened result.
void WriteAllTo(int Fd, const void* Data, std::size_t Size) {
  const auto* P = static_cast<const char*>(Data);
  while (Size > 0) {
    const ssize_t N = ::write(Fd, P, Size);
    if (N <= 0)
      return;
    P += N;
    Size -= static_cast<std::size_t>(N);
  }
}

std::string ReadAllFrom(int Fd) {
  std::string Out;
  char Buffer[4096];
  ssize_t N;
  while ((N = ::read(Fd, Buffer, sizeof Buffer)) > 0)
    Out.append(Buffer, static_cast<std::size_t>(N));
  return Out;
}

// Returns the number after Key on the first line starting with it: "VmRSS:   2048 kB" gives 2048,
// since stol skips the spaces and stops at " kB"; -1 when no line matches.
long StatusKiB(const char* Key) {
  std::ifstream In("/proc/self/status");
  std::string Line;
  const std::size_t KeyLength = std::strlen(Key);
  while (std::getline(In, Line))
    if (Line.compare(0, KeyLength, Key) == 0)
      return std::stol(Line.substr(KeyLength));
  return -1;
}

} // namespace

std::string Run(const std::function<std::string()>& Body) {
  int Pipe[2];
  if (::pipe(Pipe) != 0)
    return "pipe failed";
  const pid_t Child = ::fork();
  if (Child < 0)
    return "fork failed";
  if (Child == 0) {
    ::close(Pipe[0]);
    std::string Result;
    try {
      Result = Body();
    } catch (const std::exception& E) {
      Result = std::string("exception: ") + E.what();
    }
    WriteAllTo(Pipe[1], Result.data(), Result.size());
    ::_exit(0);
  }
  ::close(Pipe[1]);
  // Reads before waitpid, so a child writing more than the pipe holds is never left blocked while
  // the parent waits for it.
  std::string Result = ReadAllFrom(Pipe[0]);
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return "child died (status " + std::to_string(Status) + ") " + Result;
  return Result;
}

bool BecomeUser() {
  // Groups and gid change while still root, because after setuid to Writer they can no longer be
  // changed; a runner that is not root gets false without trying.
  const gid_t Groups[] = {MusicGroup};
  return ::geteuid() == 0 && ::setgroups(1, Groups) == 0 && ::setgid(WriterGroup) == 0 &&
         ::setuid(Writer) == 0;
}

std::string RunAsUser(const std::function<std::string()>& Body) {
  return Run([&]() -> std::string {
    if (!BecomeUser())
      return "skip: cannot become another user";
    return Body();
  });
}

long PeakRiseKiB(const std::function<void()>& Body) {
  const std::string Text = Run([&]() -> std::string {
    // Resets the peak to the present size, so that the peak after Body is Body's own.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long Before = StatusKiB("VmRSS:");
    // Gives -1 when VmRSS is missing or the peak stayed more than 1024 KiB above the present size
    // after the reset.
    if (Before < 0 || StatusKiB("VmHWM:") > Before + 1024)
      return "-1";
    Body();
    return std::to_string(StatusKiB("VmHWM:") - Before);
  });
  try {
    return std::stol(Text);
  } catch (...) {
    return -1;
  }
}

} // namespace testchild

#else // _WIN32

namespace testchild {

// A Windows process cannot be forked, nor its peak working set reset.
long PeakRiseKiB(const std::function<void()>&) {
  return -1;
}

} // namespace testchild

#endif
