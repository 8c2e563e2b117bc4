#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(TextTest, ConvertsBetweenUtf8AndUtf16) {
  struct Case {
    std::string Utf8;
    std::u16string Utf16;
  };
  const Case Cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x8E\xB5", u"\U0001F3B5"}, // four bytes: a surrogate pair
      {"a\0b"s, u"a\0b"s},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(platform::Utf8ToUtf16(C.Utf8), C.Utf16) << C.Utf8;
    EXPECT_EQ(platform::Utf16ToUtf8(C.Utf16), C.Utf8) << C.Utf8;
  }
}

TEST(TextTest, InvalidUnicodeBecomesReplacementCharacters) {
  EXPECT_EQ(platform::Utf8ToUtf16("a\xC3"), u"a\uFFFD");         // cut off
  EXPECT_EQ(platform::Utf8ToUtf16("\xC3(x"), u"\uFFFD(x");       // bad continuation
  EXPECT_EQ(platform::Utf8ToUtf16("\xC0\x80"), u"\uFFFD");       // overlong
  EXPECT_EQ(platform::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");   // encoded surrogate
  EXPECT_EQ(platform::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx"); // lone surrogate
}

TEST(TextTest, ConvertsWindows1252BothWays) {
  EXPECT_EQ(platform::TagAnsiToWide("A\x80\x9F\xA0\xFF"), u"A\u20AC\u0178\u00A0\u00FF");
  // The undefined bytes read as the control character of the same value...
  EXPECT_EQ(platform::TagAnsiToWide("\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
  EXPECT_EQ(platform::TagAnsiToWide("a\0b"s), u"a\0b"s);
  EXPECT_EQ(platform::WideToTagAnsi(u"A\u20AC\u0178\u00E9\u00FF"), "A\x80\x9F\xE9\xFF");
  EXPECT_EQ(platform::WideToTagAnsi(u""), "");
  // ...but no character without a byte of its own is ever written.
  for (const char16_t C : {u'\u0081', u'\u0085', u'\u009F', u'\u0100', u'\u0410', u'\uFFFD'})
    EXPECT_EQ(platform::WideToTagAnsi(std::u16string(u"a") + C), std::nullopt) << int(C);
}

TEST(TextTest, ConvertsWindowsCodePages) {
  struct Case {
    uint32_t CodePage;
    std::string Bytes;
    std::u16string Expected;
  };
  const Case Cases[] = {
      {1251, "\xC0\xFF", u"\u0410\u044F"},
      {1252, "\x80\xE9", u"\u20AC\u00E9"},
      {0, "\x80\x81\xE9", u"\u20AC\u0081\u00E9"}, // the tag text's default code page
      {20866, "\xE1", u"\u0410"},                 // KOI8-R
      {28595, "\xB0", u"\u0410"},                 // ISO-8859-5
      {65001, "\xE2\x82\xAC", u"\u20AC"},
      {99999, "abc", u""}, // unknown code page
      {1, "abc", u""},
      {1251, "", u""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(platform::CodePageToWide(C.CodePage, C.Bytes), C.Expected) << C.CodePage;
}

} // namespace
