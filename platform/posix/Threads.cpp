#include "platform/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

void YieldToOtherThreads() noexcept {
  // On Linux a nice value belongs to one thread (its kernel id), not to the whole process.
  const auto Thread = static_cast<id_t>(::syscall(SYS_gettid));
  const int Now = ::getpriority(PRIO_PROCESS, Thread);
  (void)::setpriority(PRIO_PROCESS, Thread, Now + 5);
}

} // namespace platform
