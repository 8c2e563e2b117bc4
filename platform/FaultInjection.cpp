/*
 * Holds one process-wide hook in an atomic pointer. ShouldFail returns false while no hook is set.
 */
#include "platform/FaultInjection.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<TFaultHook> CurrentHook{nullptr};
}

void SetFaultHook(TFaultHook Hook) {
  CurrentHook.store(Hook);
}

bool ShouldFail(TFaultPoint Point) {
  const TFaultHook Hook = CurrentHook.load(std::memory_order_relaxed);
  return Hook != nullptr && Hook(Point);
}

} // namespace platform
