/*
 * Tests one ID3v2 frame on its own. A TID3v2Frame is built from an identifier and a version,
 * filled either by SetText or by reading from a stream, decoded by GetText or DecodeText, and
 * written back plain or unsynchronised. The helpers below drive a frame the way the tag does: the
 * caller reads the identifier, then ReadFromStream consumes the rest of the header and the body.
 * Expectations are exact byte buffers, so each layout shows directly in the cases: six header
 * bytes for version 2, ten for versions 3 and 4. Read faults come out as EReadError and write
 * faults as EWriteError.
 */
#include "mp3/ID3v2Frames.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace std::string_literals;

// Copies the raw bytes of the view. With s-suffixed literals embedded zeros are kept; a plain char
// literal would end at its first zero.
TBuffer Bytes(std::string_view Text) {
  return TBuffer(Text.begin(), Text.end());
}

// Reads one frame the way the tag does: identifier first, then the frame reads the rest.
std::unique_ptr<TID3v2Frame> ReadFrame(TStream& Stream, uint8_t Version) {
  // The identifier is three characters in version 2 and four otherwise. Reading it here means the
  // frame's ReadFromStream starts right after it, as it would inside a tag.
  std::string ID(Version == 2 ? 3 : 4, ' ');
  Stream.ReadBuffer(ID.data(), ID.size());
  auto Frame = std::make_unique<TID3v2Frame>(ID, Version);
  // Any EReadError thrown here leaves the helper untouched, which BadSizesAreReadErrors relies on.
  Frame->ReadFromStream(Stream);
  return Frame;
}

// After the read, the position must equal the stream size. A frame that stopped short of its
// stated size, or ran past it, fails here even if its Data looked right.
std::unique_ptr<TID3v2Frame> ReadFrame(const TBuffer& File, uint8_t Version) {
  TMemoryStream Stream(File);
  auto Frame = ReadFrame(Stream, Version);
  EXPECT_EQ(Stream.Position(), Stream.Size()) << "the frame must end where its size says";
  return Frame;
}

// Serialises into a fresh stream so the result holds only this frame's bytes. Unsynced selects
// WriteUnsyncedToStream, which may change the flags and the size.
TBuffer Written(TID3v2Frame& Frame, bool Unsynced = false) {
  TMemoryStream Out;
  if (Unsynced)
    Frame.WriteUnsyncedToStream(Out);
  else
    Frame.WriteToStream(Out);
  return Out.Data();
}

// A stream that remembers the largest read asked of it, to show that a huge announced size is
// refused before any buffer of that size is made. Small sizes may simply be tried.
constexpr std::size_t SmallRead = 64 * 1024;
// Only Read is overridden, so LargestRead records the biggest single request. A huge announced
// size that was trusted would show here as a request far above SmallRead.
class TWatchedStream : public TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  std::size_t Read(void* Buffer, std::size_t Count) override {
    LargestRead = std::max(LargestRead, Count);
    return TMemoryStream::Read(Buffer, Count);
  }
  std::size_t LargestRead = 0;
};

// An identifier is kept only if it has the exact length for its version and legal characters.
// Lowercase letters, a space, a byte above 127, an embedded zero or the wrong length all become
// XXX or XXXX. The header is then the identifier padded with zeros to 6 or 10 bytes.
TEST(ID3v2FrameTest, CreateKeepsValidIdentifiersOnly) {
  struct Case {
    std::string ID;
    uint8_t Version;
    std::string Expected;
  };
  const Case Cases[] = {
      {"TIT2", 3, "TIT2"}, {"TIT2", 4, "TIT2"},    {"XMP3", 4, "XMP3"},    {"TT2", 2, "TT2"},
      {"tit2", 3, "XXXX"}, {"TT2", 3, "XXXX"},     {"TIT2", 2, "XXX"},     {"TI 2", 4, "XXXX"},
      {"", 3, "XXXX"},     {"T\xC9T2", 3, "XXXX"}, {"TIT2\0"s, 3, "XXXX"},
  };
  for (const auto& C : Cases) {
    const TID3v2Frame Frame(C.ID, C.Version);
    EXPECT_EQ(Frame.FrameID, C.Expected) << C.ID;
    TBuffer Header = Bytes(C.Expected);
    Header.resize(C.Version == 2 ? 6 : 10, 0);
    EXPECT_EQ(Frame.Header, Header) << C.ID;
    EXPECT_TRUE(Frame.Parsable);
    EXPECT_TRUE(Frame.Data.empty());
    EXPECT_FALSE(Frame.AlwaysWriteUnicode);
  }
}

TEST(ID3v2FrameTest, SetTextChoosesTheEncoding) {
  struct Case {
    std::u16string Value;
    bool AlwaysWriteUnicode;
    TBuffer Expected;
  };
  // SetText writes encoding byte 00 when every character has a single Windows-1252 byte.
  // Otherwise, or when AlwaysWriteUnicode is set, it writes byte 01 with an FF FE mark and
  // little-endian UTF-16. For example, U+1F3B5 becomes the surrogates D83C DFB5, stored as 3C D8
  // B5 DF.
  const Case Cases[] = {
      {u"", false, {0x00}},
      {u"", true, {0x01, 0xFF, 0xFE}},
      {u"abc", false, {0x00, 'a', 'b', 'c'}},
      {u"abc", true, {0x01, 0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}},
      {u"\u00E9\u00FF", false, {0x00, 0xE9, 0xFF}},
      {u"\u20AC", false, {0x01, 0xFF, 0xFE, 0xAC, 0x20}},       // above 255
      {u"a\u0085", false, {0x01, 0xFF, 0xFE, 'a', 0, 0x85, 0}}, // no Windows-1252 byte
      {u"\U0001F3B5", false, {0x01, 0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF}},
  };
  for (const auto& C : Cases) {
    TID3v2Frame Frame("TIT2", 3);
    Frame.AlwaysWriteUnicode = C.AlwaysWriteUnicode;
    Frame.SetText(C.Value);
    EXPECT_EQ(Frame.Data, C.Expected);
    // Header[7] is the lowest byte of the version-3 size. Every expected buffer here is under 256
    // bytes, so that byte alone carries the size.
    EXPECT_EQ(Frame.Header[7], C.Expected.size()); // the size follows the new content
    EXPECT_EQ(Frame.GetText(), C.Value);
  }
}

// Taggers write UTF-16 without a byte order mark, and a mark before every value of a multi-value
// text: a value reads little-endian unless its own mark says big-endian, and no mark is text.
TEST(ID3v2FrameTest, Utf16ValuesCarryTheirOwnMarks) {
  struct Case {
    const char* Name;
    TBuffer Data;
    std::u16string Expected;
  };
  // A mark only counts right after the start or after a 00 00 terminator, and it sets the byte
  // order for that value alone. In "little then big", FE FF after the terminator makes 00 'B' read
  // as B. In "a mark inside a value is text", FF FE sits mid-value and decodes as U+FEFF.
  const Case Cases[] = {
      {"no mark", {0x01, 'S', 0, 'o', 0, 'n', 0, 'g', 0}, u"Song"},
      {"no mark, terminated", {0x01, 'S', 0, 'o', 0, 0, 0}, u"So"},
      {"no mark, one character", {0x01, 'A', 0}, u"A"},
      {"no mark, beyond Latin-1", {0x01, 0xAC, 0x20, 'x', 0}, u"\u20ACx"},
      {"two values, marks alike", {0x01, 0xFF, 0xFE, 'A', 0, 0, 0, 0xFF, 0xFE, 'B', 0}, u"A\0B"s},
      {"little then big", {0x01, 0xFF, 0xFE, 'A', 0, 0, 0, 0xFE, 0xFF, 0, 'B'}, u"A\0B"s},
      {"big then little", {0x01, 0xFE, 0xFF, 0, 'A', 0, 0, 0xFF, 0xFE, 'B', 0}, u"A\0B"s},
      {"big then no mark", {0x01, 0xFE, 0xFF, 0, 'A', 0, 0, 'B', 0}, u"A\0B"s},
      {"three values, terminated",
       {0x01, 0xFF, 0xFE, 'A', 0, 0, 0, 0xFF, 0xFE, 'B', 0, 0, 0, 0xFF, 0xFE, 'C', 0, 0, 0},
       u"A\0B\0C"s},
      {"empty value between",
       {0x01, 0xFF, 0xFE, 'A', 0, 0, 0, 0, 0, 0xFF, 0xFE, 'B', 0},
       u"A\0\0B"s},
      {"a mark inside a value is text",
       {0x01, 0xFF, 0xFE, 'A', 0, 0xFF, 0xFE, 'B', 0},
       u"A\uFEFFB"},
  };
  for (const auto& C : Cases) {
    TID3v2Frame Frame("TPE1", 3);
    Frame.Data = C.Data;
    EXPECT_EQ(Frame.GetText(), C.Expected) << C.Name;
  }
}

TEST(ID3v2FrameTest, GetTextDecodesTheFourEncodings) {
  struct Case {
    const char* Name;
    TBuffer Data;
    std::u16string Expected;
  };
  // Unknown encoding bytes such as 05 fall back to 8-bit. Leading and trailing spaces and zeros
  // are trimmed, and an odd trailing UTF-16 byte is dropped. A cut-off or badly continued UTF-8
  // sequence empties the whole result, while overlong forms and encoded surrogates each become a
  // single U+FFFD.
  const Case Cases[] = {
      {"empty", {}, u""},
      {"encoding byte only", {0x00}, u""},
      {"8-bit, trimmed", {0x00, ' ', 'A', 'B', ' ', 0x00}, u"AB"},
      {"8-bit Windows-1252", {0x00, 0x80, 0xE9}, u"\u20AC\u00E9"},
      {"unknown encoding as 8-bit", {0x05, 'A'}, u"A"},
      {"UTF-16 big-endian BOM", {0x01, 0xFE, 0xFF, 0x00, 'A'}, u"A"},
      {"UTF-16 little-endian BOM", {0x01, 0xFF, 0xFE, 'A', 0x00}, u"A"},
      {"UTF-16 without BOM", {0x01, 'A', 0x00, 'B', 0x00}, u"AB"},
      {"UTF-16 BOM only", {0x01, 0xFF, 0xFE}, u""},
      {"UTF-16 odd byte ignored", {0x01, 0xFF, 0xFE, 'A', 0x00, 'B'}, u"A"},
      {"UTF-16 inner zero kept", {0x01, 0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0, 0, 0}, u"A\0B"s},
      {"UTF-16BE", {0x02, 0x00, 'A'}, u"A"},
      {"UTF-16BE trimmed", {0x02, 0x00, ' ', 0x20, 0xAC, 0x00, 0x00, 0x00}, u"\u20AC"},
      {"UTF-8", {0x03, ' ', 'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x00}, u"A\u00E9\u20AC"},
      {"UTF-8 four bytes", {0x03, 0xF0, 0x9F, 0x8E, 0xB5}, u"\U0001F3B5"},
      {"UTF-8 cut off", {0x03, 'A', 0xC3}, u""},
      {"UTF-8 cut off four bytes", {0x03, 'A', 0xF0, 0x9F, 0x8E}, u""},
      {"UTF-8 bad continuation", {0x03, 0xC3, 'A', 'B'}, u""},
      {"UTF-8 stray continuation", {0x03, 'A', 0x80}, u""},
      {"UTF-8 beyond U+10FFFF", {0x03, 0xF4, 0x90, 0x80, 0x80}, u""},
      // Overlong forms and encoded surrogates are one replacement character each, never the
      // character they spell (C0 80 would be a hidden U+0000, ED A0 80 a lone surrogate).
      {"UTF-8 overlong zero", {0x03, 'a', 0xC0, 0x80, 'b'}, u"a\uFFFDb"},
      {"UTF-8 overlong slash", {0x03, 0xC1, 0xAF}, u"\uFFFD"},
      {"UTF-8 overlong three bytes", {0x03, 0xE0, 0x80, 0xAF, 'x'}, u"\uFFFDx"},
      {"UTF-8 overlong four bytes", {0x03, 0xF0, 0x8F, 0xBF, 0xBF}, u"\uFFFD"},
      {"UTF-8 lone high surrogate", {0x03, 0xED, 0xA0, 0x80}, u"\uFFFD"},
      {"UTF-8 lone low surrogate", {0x03, 'z', 0xED, 0xBF, 0xBF}, u"z\uFFFD"},
      {"UTF-8 edges of the legal ranges",
       {0x03, 0xC2, 0x80, 0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80},
       u"\u0080\uD7FF\uE000"},
      {"UTF-8 smallest four-byte", {0x03, 0xF0, 0x90, 0x80, 0x80}, u"\U00010000"},
  };
  for (const auto& C : Cases) {
    TID3v2Frame Frame("TIT2", 4);
    Frame.Data = C.Data;
    EXPECT_EQ(Frame.GetText(), C.Expected) << C.Name;
  }
}

// The range is inclusive and clamped to the Data indices 0 to 3. (2,2) picks only 'b', a reversed
// range gives nothing, and a start past the last index gives nothing. (-5,100) clamps to 0..3, and
// the decoded 00 does not show in the result.
TEST(ID3v2FrameTest, DecodeTextClampsItsRange) {
  TID3v2Frame Frame("TIT2", 3);
  Frame.Data = {0x00, 'a', 'b', 'c'};
  EXPECT_EQ(Frame.DecodeText(-5, 100, teISO8859_1), u"abc"); // From 0 includes the 00 byte
  EXPECT_EQ(Frame.DecodeText(2, 2, teISO8859_1), u"b");
  EXPECT_EQ(Frame.DecodeText(3, 1, teISO8859_1), u"");
  EXPECT_EQ(Frame.DecodeText(4, 9, teUTF8), u"");
}

TEST(ID3v2FrameTest, SetDataSizeWritesEachVersionsLayout) {
  struct Case {
    uint8_t Version;
    int64_t Size;
    TBuffer Expected; // header bytes from offset 3 (version 2) or 4
  };
  // Version 2 stores the size in three plain bytes and version 3 in four. Version 4 uses seven
  // bits per byte, so 300 = 2*128 + 44 gives 02 2C, and 2^28-1 gives 7F 7F 7F 7F. A size of -1
  // means the length of Data, here 3.
  const Case Cases[] = {
      {2, 300, {0x00, 0x01, 0x2C}},
      {3, 300, {0x00, 0x00, 0x01, 0x2C}},
      {4, 300, {0x00, 0x00, 0x02, 0x2C}},
      {3, 0x7FFFFFFF, {0x7F, 0xFF, 0xFF, 0xFF}},
      {4, (1 << 28) - 1, {0x7F, 0x7F, 0x7F, 0x7F}},
      {4, -1, {0x00, 0x00, 0x00, 0x03}}, // the length of Data
  };
  for (const auto& C : Cases) {
    TID3v2Frame Frame(C.Version == 2 ? "TT2" : "TIT2", C.Version);
    Frame.Data = {1, 2, 3};
    Frame.SetDataSize(C.Size);
    const auto At = static_cast<std::ptrdiff_t>(C.Version == 2 ? 3 : 4);
    EXPECT_EQ(TBuffer(Frame.Header.begin() + At, Frame.Header.begin() + At + C.Expected.size()),
              C.Expected)
        << int(C.Version) << " " << C.Size;
  }
}

TEST(ID3v2FrameTest, FlagsUseTheMasksOfTheVersion) {
  for (const uint8_t Version : {3, 4}) {
    // The flags before ffUnknownStatusFlags live in the status byte (8), the rest in the format
    // byte (9). Header[17 - Byte] is the other flag byte. Setting a flag on zeros must produce
    // exactly its mask, clearing it on FF must produce the complement, and the other byte must
    // stay as it was.
    for (int F = ffTagAlterPreservation; F <= ffUnknownFormatFlags; ++F) {
      const auto Flag = static_cast<TFrameFlag>(F);
      const std::size_t Byte = F <= ffUnknownStatusFlags ? 8 : 9;
      const uint8_t Mask = FrameFlagMasks[Version][F];
      TID3v2Frame Frame("TIT2", Version);
      Frame.SetFlag(Flag);
      EXPECT_EQ(Frame.Header[Byte], Mask) << int(Version) << " flag " << F;
      EXPECT_EQ(Frame.Header[17 - Byte], 0);
      Frame.Header[8] = Frame.Header[9] = 0xFF;
      Frame.ClearFlag(Flag);
      EXPECT_EQ(Frame.Header[Byte], uint8_t(~Mask)) << int(Version) << " flag " << F;
      EXPECT_EQ(Frame.Header[17 - Byte], 0xFF);
    }
  }
  // Each version's masks cover its flag bytes exactly once.
  for (const uint8_t Version : {3, 4}) {
    const auto* M = FrameFlagMasks[Version];
    // For four bytes, the OR and the sum can both be 0xFF only if no bit is shared. The pair of
    // checks therefore proves the status masks are disjoint and cover the byte.
    EXPECT_EQ(M[0] | M[1] | M[2] | M[3], 0xFF);
    EXPECT_EQ(M[0] + M[1] + M[2] + M[3], 0xFF);
    EXPECT_EQ(M[4] + M[5] + M[6] + M[7] + M[8] + M[9], 0xFF);
  }
  // A version-2 header has no flag bytes, so SetFlag and ClearFlag leave its six bytes as they
  // were, and grouping reads as absent.
  TID3v2Frame V2("TT2", 2);
  V2.SetFlag(ffGroupingIdentity);
  V2.ClearFlag(ffReadOnly);
  EXPECT_EQ(V2.Header, Bytes("TT2\0\0\0"s));
  EXPECT_FALSE(V2.HasGroupingIdentity());
}

TEST(ID3v2FrameTest, ClearFlagsForNewContentKeepsPreservationAndGrouping) {
  struct Case {
    uint8_t Version;
    uint8_t Status, Format;
  };
  // Only the preserved status bits and the grouping format bit survive: C0 and 20 for version 3,
  // 60 and 40 for version 4. Everything else is cleared from an all-FF header.
  for (const Case C : {Case{3, 0xC0, 0x20}, Case{4, 0x60, 0x40}}) {
    TID3v2Frame Frame("TIT2", C.Version);
    Frame.Header[8] = Frame.Header[9] = 0xFF;
    Frame.ClearFlagsForNewContent();
    EXPECT_EQ(Frame.Header[8], C.Status);
    EXPECT_EQ(Frame.Header[9], C.Format);
    EXPECT_TRUE(Frame.HasGroupingIdentity());
  }
}

// Frames read and written back unchanged, with what was read in between.
TEST(ID3v2FrameTest, ReadsAndWritesFramesOfEachVersion) {
  struct Case {
    const char* Name;
    uint8_t Version;
    TBuffer File;
    TBuffer Data;
    int GroupID; // -1: none
  };
  // In the grouped cases the size counts the group byte (5 = 1 + 4). Data excludes it and GroupID
  // holds it, and writing puts it back. In "v4 large" the size bytes 02 2C are 300 in seven-bit
  // form.
  const Case Cases[] = {
      {"v2", 2, Bytes("TT2\0\0\4\0abc"s), Bytes("\0abc"s), -1},
      {"v3", 3, Bytes("TIT2\0\0\0\4\0\0\0abc"s), Bytes("\0abc"s), -1},
      {"v4", 4, Bytes("TIT2\0\0\0\4\0\0\0abc"s), Bytes("\0abc"s), -1},
      {"v4 status flags", 4, Bytes("TIT2\0\0\0\4\x60\0\0abc"s), Bytes("\0abc"s), -1},
      {"v3 grouped", 3, Bytes("TIT2\0\0\0\5\0\x20\7\0abc"s), Bytes("\0abc"s), 7},
      {"v4 grouped", 4, Bytes("TIT2\0\0\0\5\0\x40\xFF\0abc"s), Bytes("\0abc"s), 0xFF},
      {"v4 large", 4, Bytes("TIT2\0\0\2\x2C\0\0"s + "\0"s + std::string(299, 'x')),
       Bytes("\0"s + std::string(299, 'x')), -1},
      {"empty body", 3, Bytes("TIT2\0\0\0\0\0\0"s), {}, -1},
  };
  for (const auto& C : Cases) {
    auto Frame = ReadFrame(C.File, C.Version);
    EXPECT_TRUE(Frame->Parsable) << C.Name;
    EXPECT_EQ(Frame->Data, C.Data) << C.Name;
    EXPECT_EQ(Frame->HasGroupingIdentity(), C.GroupID >= 0) << C.Name;
    if (C.GroupID >= 0) {
      EXPECT_EQ(Frame->GroupID, C.GroupID) << C.Name;
    }
    EXPECT_EQ(Written(*Frame), C.File) << C.Name;
  }
  // GetText reads Data, which no longer holds the group byte 7, so the text starts at the encoding
  // byte.
  EXPECT_EQ(ReadFrame(Cases[4].File, 3)->GetText(), u"abc");
}

TEST(ID3v2FrameTest, DataLengthIndicatorIsReadAndDropped) {
  // The size 8 covers the four indicator bytes plus the four body bytes. The indicator is kept in
  // DataLengthIndicator but not written back, so the output has format byte 00 and size 4.
  auto Frame = ReadFrame(Bytes("TIT2\0\0\0\x08\0\x01\0\0\0\4\0abc"s), 4);
  EXPECT_EQ(Frame->Data, Bytes("\0abc"s));
  EXPECT_EQ(Frame->DataLengthIndicator, (std::array<uint8_t, 4>{0, 0, 0, 4}));
  EXPECT_EQ(Written(*Frame), Bytes("TIT2\0\0\0\4\0\0\0abc"s));
}

// Format byte 03: unsynchronised with a data length indicator.
TEST(ID3v2FrameTest, UnsynchronisedVersion4FrameIsUndone) {
  // The size 9 is four indicator bytes plus five unsynchronised bytes, and FF 00 E0 is restored to
  // FF E0. A plain write clears both format bits. An unsynchronised write sets only 02, adds no
  // indicator, and stores size 5.
  auto Frame = ReadFrame(Bytes("TIT2\0\0\0\x09\0\x03"
                               "\0\0\0\4"
                               "\0A\xFF\0\xE0"s),
                         4);
  EXPECT_TRUE(Frame->Parsable);
  EXPECT_EQ(Frame->Data, Bytes("\0A\xFF\xE0"s));
  EXPECT_EQ(Written(*Frame), Bytes("TIT2\0\0\0\4\0\0\0A\xFF\xE0"s));
  EXPECT_EQ(Written(*Frame, true), Bytes("TIT2\0\0\0\5\0\x02\0A\xFF\0\xE0"s));
}

TEST(ID3v2FrameTest, WriteUnsyncedMarksVersion4FramesOnly) {
  struct Case {
    const char* Name;
    uint8_t Version;
    uint8_t Format; // format byte before the write
    TBuffer Data;
    TBuffer Expected;
  };
  // The 02 bit is set only when a zero actually had to be inserted, and the indicator bit 01 is
  // always dropped. In "v4 grouped", the group byte FF followed by data E0 forms FF E0, so the
  // group byte takes part in the unsynchronisation. Version 3 bytes are unsynchronised but its
  // flags are untouched.
  const Case Cases[] = {
      {"v4 FF E0", 4, 0x00, Bytes("\0\xFF\xE0"s), Bytes("TIT2\0\0\0\4\0\x02\0\xFF\0\xE0"s)},
      {"v4 ends in FF", 4, 0x00, Bytes("\0\xFF"s), Bytes("TIT2\0\0\0\3\0\x02\0\xFF\0"s)},
      {"v4 nothing to do", 4, 0x02, Bytes("\0\xFF\x12"s), Bytes("TIT2\0\0\0\3\0\0\0\xFF\x12"s)},
      {"v4 drops indicator", 4, 0x01, Bytes("\0a"s), Bytes("TIT2\0\0\0\2\0\0\0a"s)},
      {"v4 grouped", 4, 0x40, Bytes("\xE0"s), Bytes("TIT2\0\0\0\3\0\x42\xFF\0\xE0"s)},
      {"v3 flags unchanged", 3, 0x00, Bytes("\0\xFF\xE0"s), Bytes("TIT2\0\0\0\4\0\0\0\xFF\0\xE0"s)},
      {"v2", 2, 0x00, Bytes("\xFF\0"s), Bytes("TIT\0\0\3\xFF\0\0"s)},
  };
  for (const auto& C : Cases) {
    TID3v2Frame Frame(C.Version == 2 ? "TIT" : "TIT2", C.Version);
    if (C.Version > 2)
      Frame.Header[9] = C.Format;
    // GroupID is set for every case but is written only where the format byte has the grouping
    // bit, as only "v4 grouped" shows.
    Frame.GroupID = 0xFF;
    Frame.Data = C.Data;
    EXPECT_EQ(Written(Frame, true), C.Expected) << C.Name;
  }
}

// Frames that cannot be interpreted are kept and written back byte for byte.
TEST(ID3v2FrameTest, NonParsableFramesAreWrittenBackUnchanged) {
  struct Case {
    const char* Name;
    uint8_t Version;
    TBuffer File;
  };
  // Compression, encryption and unknown format bits make a frame non-parsable. Data then holds the
  // whole body as read, including any size prefix or group byte, which is why its length is the
  // file length minus the ten header bytes.
  const Case Cases[] = {
      {"v3 compressed", 3, Bytes("TIT2\0\0\0\x08\0\x80\0\0\0\x10x\x9C\1\2"s)},
      {"v3 compressed, grouped", 3, Bytes("TIT2\0\0\0\x05\0\xA0\0\0\0\x10\7"s)},
      {"v3 encrypted", 3, Bytes("APIC\0\0\0\x02\0\x40\1\2"s)},
      {"v3 unknown flag", 3, Bytes("TIT2\0\0\0\x02\0\x01\0a"s)},
      {"v4 compressed with indicator", 4, Bytes("TIT2\0\0\0\x02\0\x09\1\2"s)},
      {"v4 unknown flag", 4, Bytes("TIT2\0\0\0\x02\0\x80\0a"s)},
  };
  for (const auto& C : Cases) {
    auto Frame = ReadFrame(C.File, C.Version);
    EXPECT_FALSE(Frame->Parsable) << C.Name;
    EXPECT_EQ(Frame->GetText(), u"") << C.Name;
    EXPECT_EQ(Frame->Data.size(), C.File.size() - 10) << C.Name;
    EXPECT_EQ(Written(*Frame), C.File) << C.Name;
    EXPECT_EQ(Written(*Frame, true), C.File) << C.Name; // nothing to unsynchronise here
  }
  // An unsynchronised encrypted frame: kept without its unsynchronisation, which is put back
  // when written unsynchronised.
  const TBuffer File = Bytes("TIT2\0\0\0\x03\0\x06\xFF\0\xE0"s);
  // Format 06 is encrypted plus unsynchronised. The zero after FF is removed on read, a plain
  // write clears 02, and an unsynchronised write restores both the zero and the flag.
  auto Frame = ReadFrame(File, 4);
  EXPECT_EQ(Frame->Data, Bytes("\xFF\xE0"s));
  EXPECT_EQ(Written(*Frame), Bytes("TIT2\0\0\0\x02\0\x04\xFF\xE0"s));
  EXPECT_EQ(Written(*Frame, true), File);
}

// New text turns a frame that could not be read into a plain text frame; a group byte that was
// never split off the old content is not invented, so the frame is written ungrouped.
TEST(ID3v2FrameTest, SetTextMakesAFrameParsable) {
  // The status byte 40 is a preserved bit and survives. The format byte A0 is cleared entirely,
  // because the group byte 7 was still inside the undecoded body.
  auto Frame = ReadFrame(Bytes("TIT2\0\0\0\x05\x40\xA0\0\0\0\x10\7"s), 3);
  ASSERT_FALSE(Frame->Parsable);
  Frame->SetText(u"abc");
  EXPECT_TRUE(Frame->Parsable);
  EXPECT_EQ(Frame->GetText(), u"abc");
  EXPECT_EQ(Written(*Frame), Bytes("TIT2\0\0\0\4\x40\0\0abc"s));
}

TEST(ID3v2FrameTest, BadSizesAreReadErrors) {
  struct Case {
    const char* Name;
    uint8_t Version;
    TBuffer File;
  };
  // The cases cover: sizes too big for the bytes present, a version-3 size with its top bit set,
  // and a version-4 size byte that is not seven-bit. They also cover a grouped frame of size 0,
  // and format 41 with size 4 where the group byte leaves only three bytes for the indicator. The
  // last case is an unsynchronised indicator containing FF 00.
  const Case Cases[] = {
      {"header cut off", 3, Bytes("TIT2\0\0\0"s)},
      {"body cut off", 3, Bytes("TIT2\0\0\0\x0A\0\0\0ab"s)},
      {"v2 huge", 2, Bytes("TT2\xFF\xFF\xFF\0a"s)},
      {"v3 huge", 3, Bytes("TIT2\x7F\xFF\xFF\xFF\0\0\0a"s)},
      {"v3 from 2^31", 3, Bytes("TIT2\x80\0\0\0\0\0\0a"s)},
      {"v4 huge", 4, Bytes("TIT2\x7F\x7F\x7F\x7F\0\0\0a"s)},
      {"v4 from 2^28", 4, Bytes("TIT2\x80\0\0\0\0\0\0a"s)},
      {"v4 unsynchronised huge", 4, Bytes("TIT2\x7F\x7F\x7F\x7F\0\x02\0a"s)},
      {"v3 group byte missing", 3, Bytes("TIT2\0\0\0\0\0\x20"s)},
      {"v4 indicator cut short", 4, Bytes("TIT2\0\0\0\x04\0\x41\1\0\0\0"s)},
      {"v4 unsynchronised indicator", 4, Bytes("TIT2\0\0\0\x04\0\x03\xFF\0\0\0"s)},
  };
  for (const auto& C : Cases) {
    TWatchedStream Stream(C.File);
    EXPECT_THROW(ReadFrame(Stream, C.Version), EReadError) << C.Name;
    // Each failure must come before any read larger than SmallRead, so an announced size of
    // hundreds of megabytes is never allocated.
    EXPECT_LE(Stream.LargestRead, SmallRead) << C.Name;
  }
}

TEST(ID3v2FrameTest, OversizedFramesAreNotWritten) {
  // 2^24 bytes does not fit the three-byte version-2 size, whose largest value is 2^24-1. Both
  // writes must throw before writing a single byte.
  TID3v2Frame Frame("TT2", 2);
  Frame.Data.resize(1 << 24);
  TMemoryStream Out;
  EXPECT_THROW(Frame.WriteToStream(Out), EWriteError);
  EXPECT_THROW(Frame.WriteUnsyncedToStream(Out), EWriteError);
  EXPECT_EQ(Out.Size(), 0);
}

TEST(UnsynchronisationTest, AppliesAndRemovesUnsynchronisation) {
  struct Case {
    TBuffer Plain;
    TBuffer Unsynced;
  };
  // A zero goes after every FF that is followed by a byte of E0 or above, by 00, or by nothing.
  // Thus FF 00 becomes FF 00 00, so removal can give the zero back. UnsyncStream returns true only
  // when it inserted something.
  const Case Cases[] = {
      {{}, {}},
      {{0xFF}, {0xFF, 0x00}},
      {{0xFF, 0xE0}, {0xFF, 0x00, 0xE0}},
      {{0xFF, 0x00}, {0xFF, 0x00, 0x00}},
      {{0xFF, 0xFF}, {0xFF, 0x00, 0xFF, 0x00}},
      {{0xFF, 0x12}, {0xFF, 0x12}},
      {{0x12, 0xFF, 0xDF}, {0x12, 0xFF, 0xDF}},
      {{0xFF, 0x00, 0xFF}, {0xFF, 0x00, 0x00, 0xFF, 0x00}},
  };
  for (const auto& C : Cases) {
    TMemoryStream Source(C.Plain), Dest;
    EXPECT_EQ(UnsyncStream(Source, Dest), C.Plain != C.Unsynced);
    EXPECT_EQ(Dest.Data(), C.Unsynced);
    TMemoryStream Back(C.Unsynced), Restored;
    RemoveUnsynchronisation(Back, Restored, static_cast<int64_t>(C.Unsynced.size()));
    EXPECT_EQ(Restored.Data(), C.Plain);
  }
}

TEST(UnsynchronisationTest, RemovesOnlyTheZeroAfterFF) {
  struct Case {
    TBuffer In;
    TBuffer Out;
  };
  // Only the first zero after each FF is dropped. A byte other than zero after FF leaves both
  // bytes as they are.
  const Case Cases[] = {
      {{0xFF, 0x00}, {0xFF}},
      {{0xFF, 0x00, 0x00}, {0xFF, 0x00}},
      {{0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0xFF}},
      {{0x00, 0xFF}, {0x00, 0xFF}},
      {{0xFF, 0x01, 0x00}, {0xFF, 0x01, 0x00}},
  };
  for (const auto& C : Cases) {
    TMemoryStream Source(C.In), Dest;
    RemoveUnsynchronisation(Source, Dest, static_cast<int64_t>(C.In.size()));
    EXPECT_EQ(Dest.Data(), C.Out);
    EXPECT_EQ(Dest.Position(), Dest.Size());
  }
}

// Every sequence of up to four bytes from the bytes that matter comes back unchanged.
TEST(UnsynchronisationTest, RoundTripsEverySmallSequence) {
  // 00 and E0 are bytes that need a zero inserted when they follow FF, 12 is neutral, and FF is
  // the trigger itself. All lengths 0 to 4 give 1 + 4 + 16 + 64 + 256 = 341 sequences.
  const uint8_t Alphabet[] = {0x00, 0x12, 0xE0, 0xFF};
  std::vector<TBuffer> Sequences{{}};
  for (int Length = 1; Length <= 4; ++Length) {
    std::vector<TBuffer> Longer;
    for (const auto& S : Sequences) {
      if (static_cast<int>(S.size()) != Length - 1)
        continue;
      for (const uint8_t B : Alphabet) {
        Longer.push_back(S);
        Longer.back().push_back(B);
      }
    }
    Sequences.insert(Sequences.end(), Longer.begin(), Longer.end());
  }
  for (const auto& S : Sequences) {
    TMemoryStream Source(S), Unsynced;
    UnsyncStream(Source, Unsynced);
    const auto& U = Unsynced.Data();
    // After unsynchronisation, no FF may be followed by E0 or above, or by anything at all at the
    // end. Otherwise a reader would see a false sync or could not tell an inserted zero from data.
    for (std::size_t i = 0; i + 1 < U.size(); ++i) // no false sync and no FF 00 left ambiguous
      EXPECT_FALSE(U[i] == 0xFF && U[i + 1] >= 0xE0);
    EXPECT_TRUE(U.empty() || U.back() != 0xFF);
    Unsynced.Seek(0);
    TMemoryStream Restored;
    RemoveUnsynchronisation(Unsynced, Restored, Unsynced.Size());
    EXPECT_EQ(Restored.Data(), S);
  }
}

// Count 3 consumes FF 00 a and yields FF a, leaving the source at position 3. The destination,
// which held ten bytes before, is cut to what was written.
TEST(UnsynchronisationTest, RemoveCopiesCountBytesAndEndsTheDestination) {
  TMemoryStream Source(Bytes("\xFF\0abc"s));
  TMemoryStream Dest(Bytes("0123456789"));
  RemoveUnsynchronisation(Source, Dest, 3);
  EXPECT_EQ(Dest.Data(), Bytes("\xFF"
                               "a"));
  EXPECT_EQ(Source.Position(), 3);
}

TEST(UnsynchronisationTest, RemoveRefusesCountsBeyondTheSource) {
  // Negative counts and counts beyond the four source bytes throw. No large read is attempted
  // first, not even for 2^40.
  for (const int64_t Count : {int64_t{-1}, int64_t{5}, int64_t{100000}, int64_t{1} << 40}) {
    TWatchedStream Source(Bytes("abcd"));
    TMemoryStream Dest;
    EXPECT_THROW(RemoveUnsynchronisation(Source, Dest, Count), EReadError) << Count;
    EXPECT_LE(Source.LargestRead, SmallRead);
  }
}

// The bytes from the current position on are dropped.
TEST(UnsynchronisationTest, TruncateStreamAtPosition) {
  TMemoryStream Stream(Bytes("abcdef"));
  Stream.Seek(2);
  TruncateStreamAtPosition(Stream);
  EXPECT_EQ(Stream.Data(), Bytes("ab"));
}

// Bytes 0 to 3 map to the four encodings, and any other byte falls back to ISO-8859-1, matching
// the "unknown encoding as 8-bit" case of GetText.
TEST(ID3v2FrameTest, ByteToTextEncoding) {
  EXPECT_EQ(ByteToTextEncoding(0), teISO8859_1);
  EXPECT_EQ(ByteToTextEncoding(1), teUTF16);
  EXPECT_EQ(ByteToTextEncoding(2), teUTF16BE);
  EXPECT_EQ(ByteToTextEncoding(3), teUTF8);
  EXPECT_EQ(ByteToTextEncoding(4), teISO8859_1);
  EXPECT_EQ(ByteToTextEncoding(0xFF), teISO8859_1);
}

} // namespace
