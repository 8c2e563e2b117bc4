#include "mp3/ErrorReport.h"

#include <cstdio>
#include <mutex>

namespace {

// The hook is set on the window thread and read by whichever thread reports: the lock guards
// the function object, never the call, so a reporter that waits (a message box) blocks no one.
std::mutex ReporterLock;

TErrorReporter& CurrentReporter() {
  static TErrorReporter Reporter;
  return Reporter;
}

thread_local TErrorReporter ThreadReporter;

} // namespace

void SetErrorReporter(TErrorReporter Reporter) {
  const std::lock_guard Lock(ReporterLock);
  CurrentReporter() = std::move(Reporter);
}

TErrorReporter SetThreadErrorReporter(TErrorReporter Reporter) {
  TErrorReporter Previous = std::move(ThreadReporter);
  ThreadReporter = std::move(Reporter);
  return Previous;
}

void ReportError(const std::string& Caption, const std::string& Text) noexcept {
  try {
    if (ThreadReporter) {
      ThreadReporter(Caption, Text);
      return;
    }
    TErrorReporter Reporter;
    {
      const std::lock_guard Lock(ReporterLock);
      Reporter = CurrentReporter();
    }
    if (Reporter) {
      Reporter(Caption, Text);
      return;
    }
  } catch (...) {
    // A failing reporter must not turn a result code into a crash; fall back to stderr.
  }
  std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
}
