/*
 * Builds classic BPF seccomp programs that either refuse unnamed-file opens with a chosen error or
 * hand sync, rename, link and remove calls to a listener for recording. Each program begins with
 * Start, which lets calls of a foreign architecture through and loads the call number, and then
 * tests that number. Install switches the program on for the calling thread; in RecordFileCalls a
 * watcher thread receives each notified call, describes it from its arguments and lets it
 * continue.
 */
#include "support/SystemCallFilter.h"

#ifdef __linux__

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <fcntl.h>
#include <future>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace syscallfilter {

namespace {

#if defined(__x86_64__)
constexpr uint32_t NativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t NativeArch = AUDIT_ARCH_AARCH64;
#else
// Zero makes Install and RecordFileCalls give up, so other machines run no filter.
constexpr uint32_t NativeArch = 0; // not filtered here
#endif

using TProgram = std::vector<sock_filter>;

sock_filter Load(uint32_t Offset) {
  return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Offset);
}
sock_filter Return(uint32_t Action) {
  return BPF_STMT(BPF_RET | BPF_K, Action);
}
sock_filter JumpIfEqual(uint32_t Value, uint8_t True, uint8_t False) {
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Value, True, False);
}
// The low half of a call's argument (little-endian machines only: those named above).
uint32_t Argument(int Index) {
  // Each argument takes a 64-bit slot in seccomp_data.args, so argument 2 starts 16 bytes after
  // args, and a 32-bit load there reads its low half.
  return static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * Index);
}

// Calls of another architecture pass unfiltered; then the number is loaded.
TProgram Start() {
  // Jump offsets count the instructions after the jump: a match skips the allow and reaches the
  // number load, a mismatch falls through to allow.
  return {Load(offsetof(seccomp_data, arch)), JumpIfEqual(NativeArch, 1, 0),
          Return(SECCOMP_RET_ALLOW), Load(offsetof(seccomp_data, nr))};
}

// Returns the listener's descriptor when Flags asks for one, 0 otherwise, -1 on failure.
int Install(const TProgram& Program, unsigned Flags) {
  // A thread without privilege may install a filter only after setting no-new-privileges.
  if (NativeArch == 0 || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
    return -1;
  sock_fprog Filter{static_cast<unsigned short>(Program.size()),
                    const_cast<sock_filter*>(Program.data())};
  return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, Flags, &Filter));
}

std::string Link(const std::string& Name) {
  char Target[PATH_MAX];
  const ssize_t N = ::readlink(Name.c_str(), Target, sizeof Target - 1);
  // A failed readlink gives back Name itself, so an unknown descriptor shows as its /proc path.
  return N > 0 ? std::string(Target, static_cast<std::size_t>(N)) : Name;
}

std::string OpenFile(long Fd) {
  return Link("/proc/self/fd/" + std::to_string(Fd));
}

// A path argument as the system resolves it: relative ones from the folder Folder or the
// working folder. The thread that made the call waits, so its memory holds still.
std::string PathArgument(long Folder, uint64_t Pointer) {
  const std::string Path(reinterpret_cast<const char*>(Pointer));
  if (!Path.empty() && Path[0] == '/')
    return Path;
  // For example, Folder 3 and "b.mp3" give the target of /proc/self/fd/3 followed by "/b.mp3".
  const std::string Base = Folder == AT_FDCWD ? Link("/proc/self/cwd") : OpenFile(Folder);
  return Base + "/" + Path;
}

std::string Describe(const seccomp_data& Call) {
  const auto Arg = [&](int I) { return static_cast<long>(Call.args[I]); };
  switch (Call.nr) {
  case SYS_fsync:
  case SYS_fdatasync:
  case SYS_syncfs:
    return "sync " + OpenFile(Arg(0));
#ifdef SYS_rename
  case SYS_rename:
    return "rename " + PathArgument(AT_FDCWD, Call.args[0]) + " " +
           PathArgument(AT_FDCWD, Call.args[1]);
#endif
  case SYS_renameat:
  case SYS_renameat2:
    // These calls pass a folder descriptor before each path: arguments 0 and 1 name the source, 2
    // and 3 the target.
    return "rename " + PathArgument(Arg(0), Call.args[1]) + " " +
           PathArgument(Arg(2), Call.args[3]);
#ifdef SYS_link
  case SYS_link:
    // Links are recorded by their new name only.
    return "link " + PathArgument(AT_FDCWD, Call.args[1]);
#endif
  case SYS_linkat:
    return "link " + PathArgument(Arg(2), Call.args[3]);
#ifdef SYS_unlink
  case SYS_unlink:
    return "remove " + PathArgument(AT_FDCWD, Call.args[0]);
#endif
  case SYS_unlinkat:
    return "remove " + PathArgument(Arg(0), Call.args[1]);
  default:
    return "call " + std::to_string(Call.nr);
  }
}

} // namespace

bool RefuseUnnamedFiles(int Error) {
  // O_TMPFILE includes O_DIRECTORY; only its own bit tells it apart.
  constexpr uint32_t Unnamed = O_TMPFILE & ~O_DIRECTORY;
  TProgram Program = Start();
  const auto Refuse = [&](uint32_t Number, int FlagsArgument) {
    // Five instructions for each call: a different number jumps 3 ahead to the reload; otherwise
    // the flags are loaded, and if the Unnamed bit is set the error returns (errno in the low 16
    // bits), else the return is skipped. The reload puts the number back in the accumulator for
    // the next check, since the flag load replaced it.
    Program.push_back(JumpIfEqual(Number, 0, 3));
    Program.push_back(Load(Argument(FlagsArgument)));
    Program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, Unnamed, 0, 1));
    Program.push_back(Return(SECCOMP_RET_ERRNO | (static_cast<uint32_t>(Error) & 0xFFFF)));
    Program.push_back(Load(offsetof(seccomp_data, nr)));
  };
  // openat carries its flags in argument 2, open in argument 1.
  Refuse(SYS_openat, 2);
#ifdef SYS_open
  Refuse(SYS_open, 1);
#endif
  Program.push_back(Return(SECCOMP_RET_ALLOW));
  return Install(Program, 0) == 0;
}

std::optional<std::vector<std::string>> RecordFileCalls(const std::function<void()>& Body) {
  const long Watched[] = {SYS_fsync,     SYS_fdatasync, SYS_syncfs,   SYS_renameat,
                          SYS_renameat2, SYS_linkat,    SYS_unlinkat,
#ifdef SYS_rename
                          SYS_rename,    SYS_link,      SYS_unlink
#endif
  };
  TProgram Program = Start();
  for (const long Number : Watched) {
    // One pair for each number: a match reaches the notify return, a mismatch skips it to the next
    // test.
    Program.push_back(JumpIfEqual(static_cast<uint32_t>(Number), 0, 1));
    Program.push_back(Return(SECCOMP_RET_USER_NOTIF));
  }
  Program.push_back(Return(SECCOMP_RET_ALLOW));

  seccomp_notif_sizes Sizes{};
  // The kernel may report notification sizes larger than this header's structs, so each buffer
  // takes the larger of the two.
  if (NativeArch == 0 || ::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &Sizes) != 0)
    return std::nullopt;
  std::vector<std::string> Calls;
  std::mutex CallsLock;
  std::atomic<bool> Done{false};
  std::promise<int> Listener;
  // The watcher starts before the filter, which then holds for this thread alone.
  std::thread Watcher([&, Future = Listener.get_future()]() mutable {
    // Blocks until Install has answered; a negative descriptor means no filter, and the watcher
    // ends at once.
    const int Fd = Future.get();
    if (Fd < 0)
      return;
    std::vector<char> Request(std::max<std::size_t>(Sizes.seccomp_notif, sizeof(seccomp_notif)));
    std::vector<char> Response(
        std::max<std::size_t>(Sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
    for (;;) {
      pollfd Wait{Fd, POLLIN, 0};
      // Polls with a 20 ms timeout so that it notices Done after Body returns; a pending
      // notification is served before Done is checked.
      if (::poll(&Wait, 1, 20) <= 0) {
        if (Done.load())
          return;
        continue;
      }
      std::fill(Request.begin(), Request.end(), 0);
      auto* Call = reinterpret_cast<seccomp_notif*>(Request.data());
      // A failed receive is skipped and waiting resumes.
      if (::ioctl(Fd, SECCOMP_IOCTL_NOTIF_RECV, Call) != 0)
        continue;
      {
        const std::lock_guard Lock(CallsLock);
        Calls.push_back(Describe(Call->data));
      }
      std::fill(Response.begin(), Response.end(), 0);
      auto* Answer = reinterpret_cast<seccomp_notif_resp*>(Response.data());
      Answer->id = Call->id;
      Answer->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE; // the call goes ahead as asked
      ::ioctl(Fd, SECCOMP_IOCTL_NOTIF_SEND, Answer);
    }
  });
  const int Fd = Install(Program, SECCOMP_FILTER_FLAG_NEW_LISTENER);
  Listener.set_value(Fd);
  if (Fd < 0) {
    // Joined before returning, because the thread captures locals of this function by reference.
    Watcher.join();
    return std::nullopt;
  }
  Body();
  Done.store(true);
  Watcher.join();
  ::close(Fd); // watched calls fail from now on (ENOSYS): the child is about to end
  return Calls;
}

} // namespace syscallfilter

#endif // __linux__
