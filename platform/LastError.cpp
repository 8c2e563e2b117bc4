/*
 * Keeps one failure text per thread: recording replaces it, clearing empties it, and no thread
 * sees another's.
 */
#include "platform/LastError.h"

#include <utility>

namespace platform {

namespace {

thread_local std::string Reason;

} // namespace

void ClearLastError() {
  Reason.clear();
}

std::string LastErrorText() {
  return Reason;
}

const std::string& RecordLastError(std::string Text) {
  Reason = std::move(Text);
  return Reason;
}

} // namespace platform
