#pragma once
// The Win32 API for the platform layer's Windows side. <windows.h> defines DeleteFile and
// ReplaceFile as macros, which would rename our own functions of those names: they go.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef DeleteFile
#undef ReplaceFile

#include <string>

namespace platform::win32 {

// UTF-16 is what the wide Win32 functions take; wchar_t is 16 bits wide on Windows.
inline const wchar_t* Wide(const std::u16string& Text) {
  return reinterpret_cast<const wchar_t*>(Text.c_str());
}

// A name with a NUL inside would silently name a different file once the system cuts it there.
inline bool UsableName(const std::u16string& Name) {
  return !Name.empty() && Name.find(u'\0') == std::u16string::npos;
}

// The system's message for an error code, in the system's 8-bit strings, without the line break.
std::string SystemErrorText(DWORD Code);

} // namespace platform::win32
