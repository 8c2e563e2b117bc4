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

// File names are bytes: whatever they hold comes back byte for byte, and only a byte that is not
// part of valid UTF-8 becomes U+DC80..U+DCFF (shown as U+FFFD).
TEST(TextTest, KeepsEveryByteOfAName) {
  struct Case {
    std::string Bytes;
    std::u16string Wide;
  };
  const Case Cases[] = {
      {"Caf\xE9.mp3", u"Caf\xDCE9.mp3"},                 // Latin-1
      {"\xC3\xA9\xE9", u"\u00E9\xDCE9"},                 // valid, then not
      {"a\xC3", u"a\xDCC3"},                             // cut off
      {"\xC3(x", u"\xDCC3(x"},                           // bad continuation
      {"\xC0\x80", u"\xDCC0\xDC80"},                     // overlong
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},           // encoded surrogate
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},           // encoded U+DC80 itself
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"}, // above U+10FFFF
      {"\xF0\x9F\x8E\xB5\xFF", u"\U0001F3B5\xDCFF"},     // a pair, then a byte
      {"\x80\xBF\xFE", u"\xDC80\xDCBF\xDCFE"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(platform::Utf8ToUtf16KeepingBytes(C.Bytes), C.Wide) << C.Bytes;
    EXPECT_EQ(platform::Utf16ToUtf8KeepingBytes(C.Wide), C.Bytes) << C.Bytes;
  }
  // Every byte string of up to two bytes survives the round trip.
  for (int A = 0; A < 256; ++A)
    for (int B = 0; B < 256; ++B) {
      const std::string Bytes{static_cast<char>(A), static_cast<char>(B)};
      ASSERT_EQ(platform::Utf16ToUtf8KeepingBytes(platform::Utf8ToUtf16KeepingBytes(Bytes)), Bytes)
          << A << " " << B;
    }
  // Other lone surrogates cannot name a byte: they become U+FFFD.
  EXPECT_EQ(platform::Utf16ToUtf8KeepingBytes(u"\xDC7F\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(platform::DisplayText(u"Caf\xDCE9 \U0001F3B5\xD800"), u"Caf\uFFFD \U0001F3B5\uFFFD");
#ifndef _WIN32
  EXPECT_EQ(platform::SystemToWide("Caf\xE9"), u"Caf\xDCE9");
  EXPECT_EQ(platform::WideToSystem(u"Caf\xDCE9"), "Caf\xE9");
#endif
}

} // namespace
