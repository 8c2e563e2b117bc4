#include "mp3/ErrorReport.h"

#include <cstdio>

namespace {

TErrorReporter& CurrentReporter() {
  static TErrorReporter Reporter;
  return Reporter;
}

} // namespace

void SetErrorReporter(TErrorReporter Reporter) {
  CurrentReporter() = std::move(Reporter);
}

void ReportError(const std::string& Caption, const std::string& Text) noexcept {
  try {
    if (CurrentReporter()) {
      CurrentReporter()(Caption, Text);
      return;
    }
  } catch (...) {
    // A failing reporter must not turn a result code into a crash; fall back to stderr.
  }
  std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
}
