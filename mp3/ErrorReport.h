#pragma once
// The library never shows anything itself. An unexpected error is handed to this hook, which the
// program sets to show a message box; by default it goes to standard error.

#include <functional>
#include <string>

using TErrorReporter = std::function<void(const std::string& Caption, const std::string& Text)>;

// Installs a reporter; an empty function restores the default.
void SetErrorReporter(TErrorReporter Reporter);
// Never throws.
void ReportError(const std::string& Caption, const std::string& Text) noexcept;
