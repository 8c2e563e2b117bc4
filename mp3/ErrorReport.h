#pragma once
// The library never shows anything itself. An unexpected error is handed to this hook, which the
// program sets to show a message box; by default it goes to standard error.

#include <functional>
#include <string>

using TErrorReporter = std::function<void(const std::string& Caption, const std::string& Text)>;

// Installs a reporter; an empty function restores the default.
void SetErrorReporter(TErrorReporter Reporter);
// For the calling thread only, Reporter takes the reports instead of the program's hook (a worker
// thread must not show a window); an empty function hands them back. Returns the one it replaces.
TErrorReporter SetThreadErrorReporter(TErrorReporter Reporter);
// Never throws. Safe from any thread.
void ReportError(const std::string& Caption, const std::string& Text) noexcept;
