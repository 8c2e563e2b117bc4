/*
 * Lowers the calling thread's priority below normal so other threads run first.
 */
#include "platform/Threads.h"

#include "platform/win32/WinApi.h"

namespace platform {

void YieldToOtherThreads() noexcept {
  (void)::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace platform
