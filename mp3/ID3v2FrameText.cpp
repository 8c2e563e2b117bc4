// Text of a frame: the four ID3v2 text encodings to and from UTF-16.
#include "mp3/ID3v2Frames.h"
#include "platform/Text.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr bool IsTrimmed(uint32_t C) {
  return C <= 0x20;
}

// Removes leading and trailing characters up to U+0020 (spaces, controls, terminators).
void Trim(std::u16string& Text) {
  std::size_t End = Text.size();
  while (End > 0 && IsTrimmed(Text[End - 1]))
    --End;
  std::size_t Begin = 0;
  while (Begin < End && IsTrimmed(Text[Begin]))
    ++Begin;
  Text.resize(End);
  Text.erase(0, Begin);
}

std::u16string DecodeLatin(std::string_view Bytes) {
  while (!Bytes.empty() && IsTrimmed(static_cast<unsigned char>(Bytes.front())))
    Bytes.remove_prefix(1);
  while (!Bytes.empty() && IsTrimmed(static_cast<unsigned char>(Bytes.back())))
    Bytes.remove_suffix(1);
  return platform::TagAnsiToWide(Bytes);
}

// Strict UTF-8: a bad continuation byte, a cut-off sequence, a stray continuation byte as a
// lead or a character beyond U+10FFFF make the whole text invalid (empty). Characters above
// U+FFFF become surrogate pairs. An overlong form or an encoded surrogate is one U+FFFD, as the
// system's own conversion reads it: taken as it stands it could smuggle in a U+0000 or a lone
// surrogate.
std::u16string DecodeUtf8(const uint8_t* Bytes, std::size_t Count) {
  std::u16string Out;
  Out.reserve(Count);
  std::size_t i = 0;
  while (i < Count) {
    const uint8_t B = Bytes[i];
    if (B < 0x80) {
      Out.push_back(B);
      ++i;
      continue;
    }
    std::size_t Len;
    char32_t C;
    if ((B & 0xE0) == 0xC0) {
      Len = 2;
      C = B & 0x1F;
    } else if ((B & 0xF0) == 0xE0) {
      Len = 3;
      C = B & 0x0F;
    } else if ((B & 0xF8) == 0xF0) {
      Len = 4;
      C = B & 0x07;
    } else {
      return {};
    }
    if (Count - i < Len)
      return {};
    for (std::size_t k = 1; k < Len; ++k) {
      if ((Bytes[i + k] & 0xC0) != 0x80)
        return {};
      C = (C << 6) | (Bytes[i + k] & 0x3F);
    }
    if (C > 0x10FFFF)
      return {};
    static constexpr char32_t Shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (C < Shortest[Len] || (C >= 0xD800 && C <= 0xDFFF)) {
      Out.push_back(u'\uFFFD');
    } else if (C >= 0x10000) {
      C -= 0x10000;
      Out.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
      Out.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
    } else {
      Out.push_back(static_cast<char16_t>(C));
    }
    i += Len;
  }
  return Out;
}

std::u16string DecodeUtf16(const uint8_t* Bytes, std::size_t Units, bool BigEndian) {
  std::u16string Out(Units, u'\0');
  for (std::size_t k = 0; k < Units; ++k) {
    const uint8_t A = Bytes[2 * k];
    const uint8_t B = Bytes[2 * k + 1];
    Out[k] = static_cast<char16_t>(BigEndian ? (A << 8) | B : (B << 8) | A);
  }
  return Out;
}

// Encoding 1: every value (values are separated by U+0000) begins with its own byte order mark,
// which is not text: FE FF means big-endian, FF FE little-endian. A value without a mark, as
// several taggers write it, is little-endian from its first byte. An odd last byte is ignored.
std::u16string DecodeUtf16Values(const uint8_t* Bytes, std::size_t Count) {
  std::u16string Out;
  Out.reserve(Count / 2);
  bool BigEndian = false;
  bool ValueStart = true;
  for (std::size_t i = 0; i + 1 < Count; i += 2) {
    const uint8_t A = Bytes[i];
    const uint8_t B = Bytes[i + 1];
    if (ValueStart) {
      ValueStart = false;
      BigEndian = A == 0xFE && B == 0xFF;
      if (BigEndian || (A == 0xFF && B == 0xFE))
        continue;
    }
    const auto C = static_cast<char16_t>(BigEndian ? (A << 8) | B : (B << 8) | A);
    Out.push_back(C);
    ValueStart = C == u'\0';
  }
  return Out;
}

} // namespace

TTextEncoding ByteToTextEncoding(uint8_t Value) {
  return Value <= 3 ? static_cast<TTextEncoding>(Value) : teISO8859_1;
}

std::u16string TID3v2Frame::GetText() const {
  if (Parsable && Deferred()) {
    // Asked for once in a while: read from the file each time rather than kept.
    TID3v2Frame Loaded(*this);
    return Loaded.LoadBody() ? Loaded.GetText() : std::u16string();
  }
  if (!Parsable || Data.empty())
    return {};
  return DecodeText(1, static_cast<int64_t>(Data.size()) - 1, ByteToTextEncoding(Data[0]));
}

std::u16string TID3v2Frame::DecodeText(int64_t From, int64_t To, TTextEncoding Encoding) const {
  const auto Length = static_cast<int64_t>(Data.size());
  if (To >= Length)
    To = Length - 1;
  if (From < 0)
    From = 0;
  if (From > To)
    return {};
  const auto N = static_cast<std::size_t>(To - From + 1);
  const uint8_t* Bytes = Data.data() + From;

  std::u16string Text;
  switch (Encoding) {
  case teISO8859_1: {
    const std::string_view S(reinterpret_cast<const char*>(Bytes), N);
    if (AutoCorrectCodepage)
      Text = platform::CodePageToWide(CodePage.WindowsCodePage, S);
    if (Text.empty())
      Text = DecodeLatin(S);
    break;
  }
  case teUTF16:
    Text = DecodeUtf16Values(Bytes, N);
    break;
  case teUTF16BE:
    Text = DecodeUtf16(Bytes, N / 2, true);
    break;
  case teUTF8:
    Text = DecodeUtf8(Bytes, N);
    break;
  }
  Trim(Text);
  return Text;
}

bool TID3v2Frame::NeedsUnicode(const std::u16string& Value) const {
  bool AllAscii = true;
  for (const char16_t C : Value) {
    if (C > 0xFF)
      return true;
    AllAscii = AllAscii && C < 0x80;
  }
  // Characters the default code page has no byte for are written as UTF-16, never as "?".
  return !AllAscii && !platform::WideToTagAnsi(Value).has_value();
}

int64_t TID3v2Frame::EncodeText(const std::u16string& Value, int64_t Offset, bool Unicode) {
  const auto At = static_cast<std::size_t>(Offset);
  if (Unicode) {
    Data.resize(std::max(Data.size(), At + 2 + 2 * Value.size()));
    Data[At] = 0xFF;
    Data[At + 1] = 0xFE;
    for (std::size_t k = 0; k < Value.size(); ++k) {
      Data[At + 2 + 2 * k] = static_cast<uint8_t>(Value[k] & 0xFF);
      Data[At + 3 + 2 * k] = static_cast<uint8_t>(Value[k] >> 8);
    }
    return static_cast<int64_t>(2 + 2 * Value.size());
  }
  const auto Bytes = platform::WideToTagAnsi(Value);
  if (!Bytes)
    return -1;
  Data.resize(std::max(Data.size(), At + Bytes->size()));
  std::copy(Bytes->begin(), Bytes->end(), Data.begin() + static_cast<std::ptrdiff_t>(At));
  return static_cast<int64_t>(Bytes->size());
}

void TID3v2Frame::SetText(const std::u16string& Value) {
  BodySource.reset(); // the old body, wherever it is, is replaced
  const bool Unicode = AlwaysWriteUnicode || NeedsUnicode(Value);
  Data.assign(1, static_cast<uint8_t>(Unicode ? teUTF16 : teISO8859_1));
  EncodeText(Value, 1, Unicode);
  if (!Parsable) {
    // The new text is plain content: the frame becomes readable again. Its group byte was never
    // split off the old content, so the grouping flag goes rather than grouping the text with
    // a byte of it.
    Parsable = true;
    ClearFlag(ffGroupingIdentity);
    GroupID = 0;
  }
  ClearFlagsForNewContent();
  SetDataSize(-1);
}
