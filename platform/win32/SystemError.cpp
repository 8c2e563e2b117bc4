/*
 * Turns a Windows error code into the system's message text. FormatMessageA allocates the buffer,
 * which is copied and then freed with LocalFree.
 */
#include "platform/win32/WinApi.h"

namespace platform::win32 {

std::string SystemErrorText(DWORD Code) {
  char* Text = nullptr;
  const DWORD N = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, Code, 0, reinterpret_cast<char*>(&Text), 0, nullptr);
  std::string Result = N > 0 && Text != nullptr ? std::string(Text, N) : std::string();
  ::LocalFree(Text);
  // Trailing line breaks, blanks and periods are stripped. An empty or unknown message becomes
  // "system error <code>".
  while (!Result.empty() && (Result.back() == '\n' || Result.back() == '\r' ||
                             Result.back() == ' ' || Result.back() == '.'))
    Result.pop_back();
  if (Result.empty())
    Result = "system error " + std::to_string(Code);
  return Result;
}

} // namespace platform::win32
