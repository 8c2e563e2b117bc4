#pragma once
// Why the calling thread's last file operation failed, in the system's words, for messages that
// name the reason: the library reports failures by result codes and keeps no text.

#include <string>

namespace platform {

// Forgets the reason: call before the operation whose failure is to be explained.
void ClearLastError();
// The system's reason for the last failed file operation since ClearLastError; "" for none.
std::string LastErrorText();
// Keeps Text as that reason; returns it. Only the platform layer records.
const std::string& RecordLastError(std::string Text);

} // namespace platform
