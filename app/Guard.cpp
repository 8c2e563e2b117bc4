/*
 * Runs a handler and shows any exception it throws in an error box; a failing box is swallowed,
 * because a noexcept function must not throw.
 */
#include "app/Guard.h"

#include "functions/Dialogs.h"

#include <exception>

void RunGuarded(const std::function<void()>& Handler) noexcept {
  try {
    Handler();
  } catch (const std::exception& E) {
    try {
      ShowErrorBox(E.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      ShowErrorBox("Unknown error");
    } catch (...) {
    }
  }
}
