#include "mp3/CharCode.h"
#include "mp3/ID3v2Frames.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// A version-3 text frame holding 8-bit text, decoded under the given code page settings.
std::u16string ReadLatinText(const std::string& Bytes, bool AutoCorrect, uint32_t CodePage) {
  TID3v2Frame Frame("TIT2", 3);
  Frame.Data.assign(1, 0);
  Frame.Data.insert(Frame.Data.end(), Bytes.begin(), Bytes.end());
  Frame.AutoCorrectCodepage = AutoCorrect;
  Frame.CodePage.WindowsCodePage = CodePage;
  return Frame.GetText();
}

TEST(CharCodeTest, DefaultCodePageIsTheSystemDefault) {
  EXPECT_EQ(DefaultCodePage.Description, "System default");
  EXPECT_EQ(DefaultCodePage.WindowsCodePage, 0u);
  EXPECT_EQ(DefaultCodePage.Index, 0);
  const TID3v2Frame Frame("TIT2", 4);
  EXPECT_EQ(Frame.CodePage.Description, "System default");
  EXPECT_EQ(Frame.CodePage.WindowsCodePage, 0u);
  EXPECT_FALSE(Frame.AutoCorrectCodepage);
}

TEST(CharCodeTest, DecodesEightBitTextByTheFramesCodePage) {
  struct Case {
    const char* Name;
    std::string Bytes;
    bool AutoCorrect;
    uint32_t CodePage;
    std::u16string Expected;
  };
  const Case Cases[] = {
      {"1251 on", "\xC0", true, 1251, u"\u0410"},
      {"1251 off", "\xC0", false, 1251, u"\u00C0"},
      {"1251 on, trimmed", " \xC0\xC1 \0"s, true, 1251, u"\u0410\u0411"},
      {"unknown code page reads as the default", " \x80\xC0 ", true, 99999, u"\u20AC\u00C0"},
      {"default code page on", "\x80\xC0\x81", true, 0, u"\u20AC\u00C0\u0081"},
      {"default code page off", "\x80\xC0\x81", false, 0, u"\u20AC\u00C0\u0081"},
      {"ISO-8859-5 on", "\xB0", true, 28595, u"\u0410"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ReadLatinText(C.Bytes, C.AutoCorrect, C.CodePage), C.Expected) << C.Name;
}

// One byte that the code page leaves undefined is one unknown character, as the system's own
// conversion gives it; the rest of the text still reads in that code page.
TEST(CharCodeTest, UndefinedByteKeepsTheCodePage) {
  const std::u16string Text = ReadLatinText("\xC0\x98\xC1", true, 1251);
  ASSERT_EQ(Text.size(), 3u);
  EXPECT_EQ(Text[0], u'\u0410');
  EXPECT_EQ(Text[2], u'\u0411');
}

// Code page 1252 named explicitly reads exactly as the default: the five bytes it leaves
// undefined are the controls of the same value, as Windows reads them, on every system. The other
// Windows code pages read their undefined bytes 80..9F the same way.
TEST(CharCodeTest, UndefinedWindowsBytesReadAsOnWindows) {
  const std::string Undefined = "a\x81\x8D\x8F\x90\x9D";
  const std::u16string Controls = u"a\u0081\u008D\u008F\u0090\u009D";
  EXPECT_EQ(ReadLatinText(Undefined, true, 1252), Controls);
  EXPECT_EQ(ReadLatinText(Undefined, false, 0), Controls);
  EXPECT_EQ(ReadLatinText(Undefined, true, 0), Controls);
  EXPECT_EQ(ReadLatinText("\xC0\x98\xC1", true, 1251), u"\u0410\u0098\u0411");
  EXPECT_EQ(ReadLatinText("\x81\xA5", true, 1250), u"\u0081\u0104");
  // 1258, the last of them, holds a letter back for a combining mark that may follow.
  EXPECT_EQ(ReadLatinText("a\x8A\xC3", true, 1258), u"a\u008A\u0102");
  EXPECT_EQ(ReadLatinText("Ca \xC3", true, 1258), u"Ca \u0102");
}

// Writing always uses the default code page, whatever the frame's code page.
TEST(CharCodeTest, WritingIgnoresTheCodePage) {
  TID3v2Frame Frame("TIT2", 3);
  Frame.AutoCorrectCodepage = true;
  Frame.CodePage.WindowsCodePage = 1251;
  Frame.SetText(u"\u00C0");
  EXPECT_EQ(Frame.Data, (TBuffer{0x00, 0xC0}));
}

} // namespace
