// 8-bit text on Linux: the system's strings are UTF-8; tag text defaults to Windows-1252; other
// Windows code pages go through iconv.
#include "platform/Text.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <vector>

namespace platform {

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes that code page leaves undefined map to the
// control character of the same value, as Windows itself does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const char* IconvName(uint32_t CodePage) {
  static const std::map<uint32_t, const char*> Names = {
      {437, "CP437"},         {850, "CP850"},         {866, "CP866"},
      {874, "CP874"},         {932, "CP932"},         {936, "CP936"},
      {949, "CP949"},         {950, "CP950"},         {1250, "CP1250"},
      {1251, "CP1251"},       {1252, "CP1252"},       {1253, "CP1253"},
      {1254, "CP1254"},       {1255, "CP1255"},       {1256, "CP1256"},
      {1257, "CP1257"},       {1258, "CP1258"},       {20866, "KOI8-R"},
      {21866, "KOI8-U"},      {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},
      {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},
      {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},  {28598, "ISO-8859-8"},
      {28599, "ISO-8859-9"},  {28600, "ISO-8859-10"}, {28601, "ISO-8859-11"},
      {28603, "ISO-8859-13"}, {28604, "ISO-8859-14"}, {28605, "ISO-8859-15"},
      {65001, "UTF-8"}};
  const auto It = Names.find(CodePage);
  return It == Names.end() ? nullptr : It->second;
}

} // namespace

// File names are bytes: every byte survives the trip through UTF-16.
std::u16string SystemToWide(std::string_view Text) {
  return Utf8ToUtf16KeepingBytes(Text);
}
std::string WideToSystem(std::u16string_view Text) {
  return Utf16ToUtf8KeepingBytes(Text);
}

std::filesystem::path PathFromWide(std::u16string_view Name) {
  return std::filesystem::path(WideToSystem(Name));
}
std::u16string WideFromPath(const std::filesystem::path& Path) {
  return SystemToWide(Path.native());
}

std::u16string TagAnsiToWide(std::string_view Bytes) {
  std::u16string Out(Bytes.size(), u'\0');
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    const auto B = static_cast<unsigned char>(Bytes[i]);
    Out[i] = (B >= 0x80 && B < 0xA0) ? Cp1252High[B - 0x80] : static_cast<char16_t>(B);
  }
  return Out;
}

std::optional<std::string> WideToTagAnsi(std::u16string_view Text) {
  std::string Out(Text.size(), '\0');
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char16_t C = Text[i];
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      Out[i] = static_cast<char>(C);
      continue;
    }
    bool Found = false;
    for (int k = 0; k < 32 && !Found; ++k) {
      // The undefined bytes map to themselves on reading only; C1 controls have no byte.
      if (Cp1252High[k] == C && !(C >= 0x80 && C < 0xA0)) {
        Out[i] = static_cast<char>(0x80 + k);
        Found = true;
      }
    }
    if (!Found)
      return std::nullopt;
  }
  return Out;
}

std::u16string CodePageToWide(uint32_t CodePage, std::string_view Bytes) {
  // 1252 named or by default: one table, so both read the same (iconv refuses its five
  // undefined bytes, which Windows reads as the controls of the same value).
  if (CodePage == 0 || CodePage == 1252)
    return TagAnsiToWide(Bytes);
  const char* Name = IconvName(CodePage);
  if (Name == nullptr)
    return {};
  // One converter per code page for the life of the program: opening one costs far more than
  // converting a tag's text.
  struct TConverters {
    std::map<uint32_t, iconv_t> ByCodePage;
    ~TConverters() {
      for (const auto& [Number, Cd] : ByCodePage)
        if (Cd != reinterpret_cast<iconv_t>(-1))
          iconv_close(Cd);
    }
  };
  static thread_local TConverters Converters;
  auto It = Converters.ByCodePage.find(CodePage);
  if (It == Converters.ByCodePage.end())
    It = Converters.ByCodePage.emplace(CodePage, iconv_open("UTF-16LE", Name)).first;
  iconv_t Cd = It->second;
  if (Cd == reinterpret_cast<iconv_t>(-1))
    return {};
  iconv(Cd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
  std::vector<char> Out(Bytes.size() * 4 + 16);
  char* In = const_cast<char*>(Bytes.data());
  std::size_t InLeft = Bytes.size();
  char* OutPtr = Out.data();
  std::size_t OutLeft = Out.size();
  // Code page 1258 holds a base letter back until it knows whether a combining mark follows: a
  // flush writes it out, before a substitute and at the end of the text.
  const auto Flush = [&] {
    return iconv(Cd, nullptr, nullptr, &OutPtr, &OutLeft) != static_cast<std::size_t>(-1);
  };
  while (iconv(Cd, &In, &InLeft, &OutPtr, &OutLeft) == static_cast<std::size_t>(-1)) {
    // A byte the code page leaves undefined, or a sequence cut off at the end, becomes one
    // replacement character, as the Windows conversion substitutes it, instead of failing the
    // whole text. Windows reads the undefined bytes 80..9F of its 125x code pages as the
    // control characters of the same value.
    if ((errno != EILSEQ && errno != EINVAL) || InLeft == 0 || !Flush() || OutLeft < 2)
      return {};
    const auto Byte = static_cast<unsigned char>(*In);
    const bool Control = CodePage >= 1250 && CodePage <= 1258 && Byte >= 0x80 && Byte <= 0x9F;
    *OutPtr++ = static_cast<char>(Control ? Byte : 0xFD);
    *OutPtr++ = static_cast<char>(Control ? 0x00 : 0xFF);
    OutLeft -= 2;
    ++In;
    --InLeft;
  }
  if (!Flush())
    return {};
  const std::size_t Produced = (Out.size() - OutLeft) / 2;
  std::u16string Result(Produced, u'\0');
  for (std::size_t i = 0; i < Produced; ++i)
    Result[i] = static_cast<char16_t>(static_cast<unsigned char>(Out[2 * i]) |
                                      (static_cast<unsigned char>(Out[2 * i + 1]) << 8));
  return Result;
}

} // namespace platform
