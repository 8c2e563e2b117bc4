// Reading a tag: header, extended header, tag-level unsynchronisation and the frame list.
#include "mp3/BodySource.h"
#include "mp3/ErrorReport.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/BufferedReadStream.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace {

// The same 10 bytes also serve as the size of a version-4 footer, which sits after the tag body
// and is added to TagSize.
constexpr int64_t HeaderSize = 10;
// Four bytes of 7 bits hold at most 2^28 - 1. SummedSyncsafe does not mask the top bits, so four
// FF bytes sum to more than this, and such a size is refused.
constexpr int64_t SyncsafeLimit = int64_t{1} << 28; // sizes a version-4 field can hold

bool IsFrameIDChar(uint8_t C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z');
}

uint32_t BigEndian32(const uint8_t* B) {
  return (uint32_t{B[0]} << 24) | (uint32_t{B[1]} << 16) | (uint32_t{B[2]} << 8) | B[3];
}

int64_t SummedSyncsafe(const uint8_t* B) {
  // Each byte weighs 2^21, 2^14, 2^7 or 1. Bytes 00 00 01 00 give 128.
  return int64_t{B[0]} * (1 << 21) + int64_t{B[1]} * (1 << 14) + int64_t{B[2]} * (1 << 7) + B[3];
}

// A short read is code 6; any other error is reported and is code 12.
template <class TRead> uint8_t GuardedRead(TRead&& Read) {
  try {
    return Read();
  } catch (const EReadError&) {
    return rcStreamRead;
  } catch (const std::exception& E) {
    ReportError("Error", E.what());
    return rcException;
  }
}

} // namespace

uint8_t TID3v2Tag::ReadFromFile(const std::u16string& Name) {
  try {
    if (!platform::FileExists(Name))
      return rcNoFile;
    FileName = Name;
    TFileStream File(Name, TFileMode::fmOpenRead);
    // Records the name and identity of the opened file. Frame bodies left in that file are later
    // checked against it.
    const auto Source = std::make_shared<const TBodySource>(Name, File.Identity());
    TBufferedReadStream Buffered(File, 4096);
    // A failure to open the file falls through to the outer catch and gives rcReadFailed. Failures
    // while reading go through GuardedRead instead.
    return GuardedRead([&] { return ReadFromStreamUnguarded(Buffered, Source); });
  } catch (...) {
    return rcReadFailed;
  }
}

uint8_t TID3v2Tag::ReadFromStream(TStream& Stream) {
  return GuardedRead([&] { return ReadFromStreamUnguarded(Stream, nullptr); });
}

uint8_t TID3v2Tag::ReadFromStreamUnguarded(TStream& Stream,
                                           const std::shared_ptr<const TBodySource>& Source) {
  // A failed read leaves no frames from the stream read before.
  Clear();
  const uint8_t Result = ReadHeader(Stream);
  // A compressed 2.2 tag returns here with Exists set but no frames read.
  if (!Exists || Result != rcOk)
    return Result;
  // Before version 4, unsynchronisation covers the whole tag. The frames are read from a plain
  // copy, whose offsets no longer match the file, so no body can be left in the file.
  if (Version != 4 && Unsynchronised) {
    TMemoryStream Plain;
    DeUnsyncTagData(Stream, Plain);
    Plain.Seek(0);
    return ReadFramesUnguarded(0, Plain, nullptr);
  }
  return ReadFramesUnguarded(Stream.Position(), Stream, Source);
}

uint8_t TID3v2Tag::ReadHeader(TStream& Stream) {
  return GuardedRead([&] { return DecodeHeader(Stream); });
}

uint8_t TID3v2Tag::DecodeHeader(TStream& Stream) {
  uint8_t Header[HeaderSize];
  // The tag is only looked for at the very start of the stream.
  Stream.Seek(0);
  if (Stream.Read(Header, HeaderSize) != HeaderSize)
    return rcStreamRead;
  if (Header[0] != 'I' || Header[1] != 'D' || Header[2] != '3')
    return rcNoTag;
  const uint8_t Major = Header[3];
  if (Major < 2 || Major > 4)
    return rcVersion;
  // For size bytes 00 00 02 01 the body is 2*128+1 = 257 bytes, so TagSize is 267.
  TagSize = SyncsafeToInt(Header + 6) + static_cast<int32_t>(HeaderSize);
  Exists = true;

  const uint8_t Flags = Header[5];
  uint8_t Result = rcOk;
  Unsynchronised = (Flags & 0x80) != 0;
  // Flag 0x40 means compression in 2.2 and an extended header in 2.3 and 2.4.
  Compressed = Major == 2 && (Flags & 0x40) != 0;
  ExtendedHeader = Major != 2 && (Flags & 0x40) != 0;
  Experimental = Major != 2 && (Flags & 0x20) != 0;
  FooterPresent = Major == 4 && (Flags & 0x10) != 0;
  // Flag 0x10 in a 2.3 tag lies outside 0xE0, so it sets UnknownFlags.
  const uint8_t Defined = Major == 2 ? 0xC0 : Major == 3 ? 0xE0 : 0xF0;
  UnknownFlags = (Flags & ~Defined) != 0;
  if (Compressed)
    Result = rcCompressed;
  if (FooterPresent)
    TagSize += static_cast<int32_t>(HeaderSize);
  Version = Major;
  Revision = Header[4];

  if (ExtendedHeader) {
    uint8_t Extended[6];
    if (Stream.Read(Extended, sizeof Extended) != sizeof Extended)
      return rcStreamRead;
    int64_t Skip = 0;
    // A version-4 size counts the six bytes already read, while a version-3 size leaves out its
    // own four. A size of 6 therefore skips 0 bytes in 2.4 and 4 in 2.3.
    if (Version == 4) {
      const int64_t Size = SummedSyncsafe(Extended);
      if (Size >= SyncsafeLimit)
        return rcStreamRead;
      Skip = Size - 6;
    } else {
      const uint32_t Size = BigEndian32(Extended);
      if (Size >= 0x80000000u)
        return rcStreamRead;
      Skip = int64_t{Size} - 2;
    }
    const int64_t Target = Stream.Position() + Skip;
    if (Target > Stream.Size())
      return rcStreamRead;
    Stream.Seek(std::max<int64_t>(Target, 0));
  }
  return Result;
}

uint8_t TID3v2Tag::ReadFrames(int64_t From, TStream& Stream) {
  return GuardedRead([&] { return ReadFramesUnguarded(From, Stream, nullptr); });
}

uint8_t TID3v2Tag::ReadFramesUnguarded(int64_t From, TStream& Stream,
                                       const std::shared_ptr<const TBodySource>& Source) {
  // Only a padding byte, meaning an ID that is not A-Z or 0-9, turns padding back on.
  UsePadding = false;
  const std::size_t IDLength = Version == 2 ? 3 : 4;
  if (Stream.Position() != From)
    Stream.Seek(From);
  Frames.clear();
  const int64_t StreamSize = Stream.Size();
  // A tag may claim more than the file holds (a cut-off download): the frames that are there
  // are read, and no size from the file drives an allocation beyond what the stream holds.
  const int64_t End = std::min(int64_t{TagSize} - (FooterPresent ? HeaderSize : 0), StreamSize);
  while (Stream.Position() < int64_t{TagSize} - Padding && Stream.Position() < StreamSize) {
    uint8_t ID[4] = {};
    Stream.Read(ID, IDLength); // a short identifier keeps zeros and reads as padding
    bool Valid = true;
    for (std::size_t i = 0; i < IDLength; ++i)
      Valid = Valid && IsFrameIDChar(ID[i]);
    if (!Valid) {
      // With TagSize 1000 and a 4-byte ID read up to position 804, Padding becomes 1000 - 800 =
      // 200.
      Padding =
          static_cast<int32_t>(TagSize - (Stream.Position() - static_cast<int64_t>(IDLength)));
      UsePadding = true;
      break;
    }
    auto Frame = std::make_unique<TID3v2Frame>(
        std::string(reinterpret_cast<const char*>(ID), IDLength), Version);
    // Bodies of the title, artist, album and year frames are always read into memory. Any other
    // body may stay in the file when a Source is given.
    Frame->ReadFromStream(Stream, End, Shown(Frame->FrameID) ? nullptr : Source);
    // Frames take the tag's text settings as they were at read time.
    Frame->AlwaysWriteUnicode = AlwaysWriteUnicode;
    Frame->CodePage = CodePage;
    Frame->AutoCorrectCodepage = AutoCorrectCodepage;
    Frames.push_back(std::move(Frame));
  }
  return rcOk;
}

void TID3v2Tag::DeUnsyncTagData(TStream& Source, TMemoryStream& Dest) {
  if (TagSize == 0)
    return;
  // Only the tag's own bytes: what follows the header and extended header up to TagSize, as
  // far as the stream holds them.
  const int64_t Count =
      std::min(std::max<int64_t>(0, int64_t{TagSize} - Source.Position()), Source.Remaining());
  // Count is never negative and never more than the stream still holds. With TagSize 267, the
  // position at 10 and 2000 bytes remaining, it is 257.
  std::vector<uint8_t> Bytes(static_cast<std::size_t>(Count));
  Source.Read(Bytes.data(), Bytes.size());
  // Remove every 00 that directly follows an FF, in place; the byte after a removed 00 stays.
  std::size_t Out = 0;
  bool AfterFF = false;
  for (const uint8_t B : Bytes) {
    // FF 00 00 becomes FF 00, because only the first 00 follows the FF.
    if (AfterFF && B == 0x00) {
      AfterFF = false;
      continue;
    }
    Bytes[Out++] = B;
    AfterFF = B == 0xFF;
  }
  Bytes.resize(Out);
  // An empty Dest takes the buffer over. Otherwise the bytes are appended at its position.
  if (Dest.Position() == 0) {
    Dest.Data() = std::move(Bytes); // no second copy of a large tag
    Dest.Seek(static_cast<int64_t>(Out));
  } else {
    Dest.WriteBuffer(Bytes.data(), Bytes.size());
  }
  // Drops any bytes Dest held beyond the ones just written.
  Dest.Truncate();
}
