#pragma once
// Text conversions between UTF-16, UTF-8, the system's 8-bit strings and 8-bit code pages.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Plain Unicode conversions. Invalid input becomes U+FFFD; a four-byte UTF-8 sequence becomes a
// surrogate pair; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);
std::u16string Utf8ToUtf16(std::string_view Text);
// The same, but lossless for any bytes: a byte that is not part of valid UTF-8 becomes
// U+DC80..U+DCFF, and on the way back such a lone surrogate becomes its byte again.
std::u16string Utf8ToUtf16KeepingBytes(std::string_view Text);
std::string Utf16ToUtf8KeepingBytes(std::u16string_view Text);

// The system's 8-bit strings: file names and the windows' text. UTF-8 on Linux, the ANSI code
// page on Windows. On Linux a file name is any string of bytes: each byte that is not part of
// valid UTF-8 becomes U+DC80..U+DCFF and turns back into the same byte, so every name survives
// the round trip (a lone surrogate of another value becomes U+FFFD).
std::u16string SystemToWide(std::string_view Text);
std::string WideToSystem(std::u16string_view Text);

// A file name as a std::filesystem path and back, every byte kept (std::filesystem's own
// conversion from UTF-16 fails on the bytes SystemToWide keeps as lone surrogates).
std::filesystem::path PathFromWide(std::u16string_view Name);
std::u16string WideFromPath(const std::filesystem::path& Path);

// Text for display: every byte kept by SystemToWide as U+DC80..U+DCFF (and any other lone
// surrogate) shown as U+FFFD.
std::u16string DisplayText(std::u16string_view Text);

// The default 8-bit code page of tag text (Windows-1252 on Linux, the ANSI code page on Windows).
std::u16string TagAnsiToWide(std::string_view Bytes);
// Empty when some character has no byte in that code page, so that nothing is written as "?".
std::optional<std::string> WideToTagAnsi(std::u16string_view Text);

// Converts 8-bit text of a Windows code page number (0 = the tag text's default code page).
// Empty for an unknown code page or when the conversion fails.
std::u16string CodePageToWide(uint32_t CodePage, std::string_view Bytes);

} // namespace platform
