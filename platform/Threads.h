#pragma once
// Threads of our own pools.

namespace platform {

// Lowers the calling thread's scheduling priority a little, so that the window thread, which
// turns the workers' results into rows, is not crowded out by them when every core is busy.
// Nothing happens where the system refuses.
void YieldToOtherThreads() noexcept;

} // namespace platform
