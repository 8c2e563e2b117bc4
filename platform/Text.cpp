/*
 * Converts between UTF-16 and UTF-8 by hand; the public functions differ only in whether invalid
 * bytes are kept as lone surrogates U+DC80..U+DCFF for a lossless round trip or replaced with
 * U+FFFD. DisplayText turns such kept text into something that can be shown.
 */
#include "platform/Text.h"

namespace platform {

namespace {

void PutUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    // Two bytes for up to 11 bits: U+00E9 gives 0xC3 0xA9.
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

bool IsKeptByte(char16_t C) {
  return C >= 0xDC80 && C <= 0xDCFF;
}

std::string ToUtf8(std::u16string_view Text, bool KeepBytes) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char32_t C = Text[i];
    if (C >= 0xD800 && C <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
        Text[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one is one code point: D83D DE00 gives 0x10000 + (0x3D
      // << 10) + 0x200 = 0x1F600.
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
      ++i;
    } else if (KeepBytes && IsKeptByte(Text[i])) {
      // U+DC80..U+DCFF stands for the raw byte 0x80..0xFF that decoding kept; other lone
      // surrogates fall to U+FFFD below.
      Out += static_cast<char>(C - 0xDC00);
      continue;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = 0xFFFD;
    }
    PutUtf8(Out, C);
  }
  return Out;
}

// An invalid sequence becomes one U+FFFD, or with KeepBytes its first byte as U+DC80..U+DCFF
// (decoding goes on at the next byte, so every byte of it is kept).
std::u16string ToUtf16(std::string_view Text, bool KeepBytes) {
  std::u16string Out;
  Out.reserve(Text.size());
  std::size_t i = 0;
  const std::size_t N = Text.size();
  while (i < N) {
    const auto B = static_cast<unsigned char>(Text[i]);
    char32_t C;
    std::size_t Len;
    char32_t Min;
    if (B < 0x80) {
      Out += static_cast<char16_t>(B);
      ++i;
      continue;
    } else if ((B & 0xE0) == 0xC0) {
      C = B & 0x1F;
      Len = 2;
      Min = 0x80;
    } else if ((B & 0xF0) == 0xE0) {
      C = B & 0x0F;
      Len = 3;
      Min = 0x800;
    } else if ((B & 0xF8) == 0xF0) {
      C = B & 0x07;
      Len = 4;
      Min = 0x10000;
    } else {
      // A continuation byte or 0xF8..0xFF cannot start a sequence.
      Out += KeepBytes ? static_cast<char16_t>(0xDC00 + B) : u'\uFFFD';
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < Len && i + k < N; ++k) {
      const auto Cont = static_cast<unsigned char>(Text[i + k]);
      if ((Cont & 0xC0) != 0x80)
        break;
      C = (C << 6) | (Cont & 0x3F);
    }
    // Rejects a cut-off sequence, an overlong form (C0 80 decodes to 0, below Min 0x80), anything
    // past U+10FFFF and encoded surrogates.
    if (k < Len || C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
      Out += KeepBytes ? static_cast<char16_t>(0xDC00 + B) : u'\uFFFD';
      // Keeping bytes, only the lead is consumed so each following byte is decoded again: C3 28
      // gives U+DCC3 then '('. Otherwise the lead and the continuation bytes read so far become
      // one U+FFFD.
      i += KeepBytes ? 1 : k;
      continue;
    }
    i += Len;
    if (C >= 0x10000) {
      C -= 0x10000;
      Out += static_cast<char16_t>(0xD800 + (C >> 10));
      Out += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
    } else {
      Out += static_cast<char16_t>(C);
    }
  }
  return Out;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view Text) {
  return ToUtf8(Text, false);
}

std::u16string Utf8ToUtf16(std::string_view Text) {
  return ToUtf16(Text, false);
}

std::u16string Utf8ToUtf16KeepingBytes(std::string_view Text) {
  return ToUtf16(Text, true);
}

std::string Utf16ToUtf8KeepingBytes(std::u16string_view Text) {
  return ToUtf8(Text, true);
}

std::u16string DisplayText(std::u16string_view Text) {
  std::u16string Out(Text);
  for (std::size_t i = 0; i < Out.size(); ++i) {
    const char16_t C = Out[i];
    // A valid pair is skipped whole; only lone surrogates are replaced.
    if (C >= 0xD800 && C <= 0xDBFF && i + 1 < Out.size() && Out[i + 1] >= 0xDC00 &&
        Out[i + 1] <= 0xDFFF)
      ++i;
    else if (C >= 0xD800 && C <= 0xDFFF)
      Out[i] = u'\uFFFD';
  }
  return Out;
}

} // namespace platform
