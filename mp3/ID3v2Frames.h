#pragma once
// One ID3v2 frame (versions 2.2, 2.3, 2.4), the frame identifier table and the stream routines
// for unsynchronisation.

#include "mp3/CharCode.h"
#include "platform/Stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TTextEncoding { teISO8859_1 = 0, teUTF16 = 1, teUTF16BE = 2, teUTF8 = 3 };

enum TFrameFlag {
  ffTagAlterPreservation = 0,
  ffFileAlterPreservation,
  ffReadOnly,
  ffUnknownStatusFlags,
  ffCompression,
  ffEncryption,
  ffGroupingIdentity,
  ffUnsynchronisation,
  ffDataLengthIndicator,
  ffUnknownFormatFlags,
};

// Bit masks by version (index 2..4) and flag; flags 0-3 live in header byte 8, 4-9 in byte 9.
extern const uint8_t FrameFlagMasks[5][10];

using TBuffer = std::vector<uint8_t>;

class TBodySource;

TTextEncoding ByteToTextEncoding(uint8_t Value);

class TID3v2Frame {
public:
  TID3v2Frame(const std::string& FrameID, uint8_t Version); // Create

  bool ValidFrameID() const;
  // Reads the rest of the header and the body; the stream stands just after the identifier.
  // Throws EReadError when the stream holds less than the frame announces, or when the frame
  // would end past End, the end of its tag (-1: the end of the stream). With a Source (the file
  // the stream reads, positions alike), a large body is left there: only its place is kept.
  void ReadFromStream(TStream& Stream, int64_t End = -1,
                      std::shared_ptr<const TBodySource> Source = nullptr);
  // The body is still in its file: Data is empty until LoadBody (or SetText) fills it.
  bool Deferred() const { return BodySource != nullptr; }
  // Reads a deferred body into Data; false, and nothing changes, when its file is no longer the
  // file it was read from.
  bool LoadBody();
  void WriteToStream(TStream& Stream);
  void WriteUnsyncedToStream(TStream& Stream);

  std::u16string GetText() const;
  void SetText(const std::u16string& Value);
  std::u16string DecodeText(int64_t From, int64_t To, TTextEncoding Encoding) const;
  int64_t EncodeText(const std::u16string& Value, int64_t Offset, bool Unicode);
  bool NeedsUnicode(const std::u16string& Value) const;

  bool IsUnsynchronised() const;
  bool HasGroupingIdentity() const;
  bool HasDataLengthIndicator() const;
  void SetFlag(TFrameFlag Flag);
  void ClearFlag(TFrameFlag Flag);
  void ClearFlagsForNewContent();
  void SetDataSize(int64_t Size); // -1: the length of Data

  uint8_t Version;
  std::string FrameID;
  TBuffer Header;
  TBuffer Data;
  uint8_t GroupID = 0;
  std::array<uint8_t, 4> DataLengthIndicator{};
  bool AlwaysWriteUnicode = false;
  bool AutoCorrectCodepage = false;
  TCodePage CodePage;
  bool Parsable = true;

private:
  // Undoes frame-level unsynchronisation and splits off the group byte and the data length
  // indicator. Throws EReadError when the body is too short for what the flags announce.
  void TakeBody(TBuffer Body);

  std::shared_ptr<const TBodySource> BodySource;
  int64_t BodyOffset = 0;
  int64_t BodySize = 0;
};

// Copies Source (from its position to its end) into Dest with unsynchronisation applied;
// true when at least one byte was inserted.
bool UnsyncStream(TStream& Source, TStream& Dest);
// Copies Count bytes from Source into Dest with unsynchronisation removed (FF 00 becomes FF);
// Dest ends after the copy. Throws EReadError when Source holds fewer than Count bytes.
void RemoveUnsynchronisation(TStream& Source, TStream& Dest, int64_t Count);
// Ends a stream at its current position.
void TruncateStreamAtPosition(TStream& Stream);

struct TID3v2FrameDescriptionData {
  const char* IDs[5]; // indexed by version 2..4; 0 and 1 unused
  const char* Description;
};

constexpr int ID3v2FrameTableSize = 91;
extern const TID3v2FrameDescriptionData ID3v2FrameTable[ID3v2FrameTableSize];
