// 8-bit text on Windows: the system's strings and the tag text's default are the ANSI code page
// (GetACP); other code pages go through MultiByteToWideChar.
#include "platform/Text.h"

#include "platform/win32/WinApi.h"

#include <climits>

namespace platform {

namespace {

// Code pages that take no flags at all: MB_PRECOMPOSED makes the call fail for them.
bool RefusesFlags(UINT CodePage) {
  return CodePage == 42 || CodePage == 50220 || CodePage == 50221 || CodePage == 50222 ||
         CodePage == 50225 || CodePage == 50227 || CodePage == 50229 || CodePage == 52936 ||
         CodePage == 54936 || (CodePage >= 57002 && CodePage <= 57011) || CodePage == 65000 ||
         CodePage == 65001;
}

// Empty when the system does not know the code page or the conversion fails.
std::u16string ToWide(UINT CodePage, std::string_view Bytes) {
  if (Bytes.empty() || Bytes.size() > INT_MAX)
    return {};
  const DWORD Flags = RefusesFlags(CodePage) ? 0 : MB_PRECOMPOSED;
  const int Length = static_cast<int>(Bytes.size());
  const int N = ::MultiByteToWideChar(CodePage, Flags, Bytes.data(), Length, nullptr, 0);
  if (N <= 0)
    return {};
  std::u16string Out(static_cast<std::size_t>(N), u'\0');
  const int Done = ::MultiByteToWideChar(CodePage, Flags, Bytes.data(), Length,
                                         reinterpret_cast<wchar_t*>(Out.data()), N);
  if (Done <= 0)
    return {};
  Out.resize(static_cast<std::size_t>(Done));
  return Out;
}

// With Exact, empty when some character has no byte of its own in the code page (no best-fit
// look-alike, no default character). Without, such characters become the substitute.
std::optional<std::string> FromWide(UINT CodePage, std::u16string_view Text, bool Exact) {
  if (Text.empty())
    return std::string();
  if (Text.size() > INT_MAX / 4)
    return std::nullopt;
  const bool Utf8 = CodePage == CP_UTF8 || (CodePage == CP_ACP && ::GetACP() == CP_UTF8);
  // UTF-8 takes neither flags nor a default character; it can only fail on lone surrogates.
  const DWORD Flags =
      Utf8 ? (Exact ? WC_ERR_INVALID_CHARS : 0) : (Exact ? WC_NO_BEST_FIT_CHARS : 0);
  BOOL UsedDefault = FALSE;
  BOOL* UsedDefaultOut = Utf8 || !Exact ? nullptr : &UsedDefault;
  const auto* In = reinterpret_cast<const wchar_t*>(Text.data());
  const int Length = static_cast<int>(Text.size());
  const int N =
      ::WideCharToMultiByte(CodePage, Flags, In, Length, nullptr, 0, nullptr, UsedDefaultOut);
  if (N <= 0 || UsedDefault)
    return std::nullopt;
  std::string Out(static_cast<std::size_t>(N), '\0');
  const int Done =
      ::WideCharToMultiByte(CodePage, Flags, In, Length, Out.data(), N, nullptr, UsedDefaultOut);
  if (Done <= 0 || UsedDefault)
    return std::nullopt;
  Out.resize(static_cast<std::size_t>(Done));
  return Out;
}

} // namespace

std::u16string SystemToWide(std::string_view Text) {
  return ToWide(CP_ACP, Text);
}

std::string WideToSystem(std::u16string_view Text) {
  return FromWide(CP_ACP, Text, false).value_or(std::string());
}

std::filesystem::path PathFromWide(std::u16string_view Name) {
  return std::filesystem::path(std::u16string(Name));
}
std::u16string WideFromPath(const std::filesystem::path& Path) {
  return Path.u16string();
}

std::u16string TagAnsiToWide(std::string_view Bytes) {
  return ToWide(CP_ACP, Bytes);
}

std::optional<std::string> WideToTagAnsi(std::u16string_view Text) {
  // A C1 control stands for a byte the code page leaves undefined; such a byte is read, never
  // written.
  for (const char16_t C : Text)
    if (C >= 0x80 && C <= 0x9F)
      return std::nullopt;
  return FromWide(CP_ACP, Text, true);
}

std::u16string CodePageToWide(uint32_t CodePage, std::string_view Bytes) {
  // 0 is the tag text's default. The system's other aliases (1 OEM, 2 Macintosh, 3 the thread's
  // code page) depend on the machine and name no code page of a tag.
  if (CodePage >= 1 && CodePage <= 3)
    return {};
  return ToWide(CodePage, Bytes);
}

} // namespace platform
