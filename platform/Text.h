#pragma once
// Text conversions between UTF-16, UTF-8, the system's 8-bit strings and 8-bit code pages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Plain Unicode conversions. Invalid input becomes U+FFFD; a four-byte UTF-8 sequence becomes a
// surrogate pair; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);
std::u16string Utf8ToUtf16(std::string_view Text);

// The system's 8-bit strings: file names and the windows' text. UTF-8 on Linux, the ANSI code
// page on Windows.
std::u16string SystemToWide(std::string_view Text);
std::string WideToSystem(std::u16string_view Text);

// The default 8-bit code page of tag text (Windows-1252 on Linux, the ANSI code page on Windows).
std::u16string TagAnsiToWide(std::string_view Bytes);
// Empty when some character has no byte in that code page, so that nothing is written as "?".
std::optional<std::string> WideToTagAnsi(std::u16string_view Text);

// Converts 8-bit text of a Windows code page number (0 = the tag text's default code page).
// Empty for an unknown code page or when the conversion fails.
std::u16string CodePageToWide(uint32_t CodePage, std::string_view Bytes);

} // namespace platform
