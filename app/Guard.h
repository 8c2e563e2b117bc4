#pragma once
// Every event handler runs under this guard: an error that escapes it is shown in a critical
// message box with its text, the handler ends there, and the program runs on.

#include <functional>

void RunGuarded(const std::function<void()>& Handler) noexcept;

// A slot for connect(): runs Handler under the guard, ignoring the signal's arguments.
template <class THandler> auto Guarded(THandler Handler) {
  return [Handler]() { RunGuarded(Handler); };
}
