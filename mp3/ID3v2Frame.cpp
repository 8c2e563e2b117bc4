// The frame's identifier, header, flags and its reading and writing; the text conversions are in
// ID3v2FrameText.cpp.
#include "mp3/BodySource.h"
#include "mp3/ID3v2Frames.h"
#include "mp3/Unsynchronisation.h"

#include <algorithm>

// clang-format off
const uint8_t FrameFlagMasks[5][10] = {
    {},
    {},
    {},                                                             // version 2 has no flags
    {0x80, 0x40, 0x20, 0x1F, 0x80, 0x40, 0x20, 0x00, 0x00, 0x1F}, // version 3
    {0x40, 0x20, 0x10, 0x8F, 0x08, 0x04, 0x40, 0x02, 0x01, 0xB0}, // version 4
};
// clang-format on

namespace {

constexpr std::size_t StatusByte = 8;
constexpr std::size_t FormatByte = 9;
// Bodies below this come with the reads of the frame list anyway; a larger one (a picture) is
// left in its file when a source is given.
constexpr int64_t DeferredBodyMinimum = 4096;

std::size_t IDLength(uint8_t Version) {
  return Version == 2 ? 3 : 4;
}

// The largest body size each header layout can carry; larger sizes are refused on reading and
// on writing rather than stored cut off.
int64_t SizeLimit(uint8_t Version) {
  switch (Version) {
  case 2:
    return int64_t{1} << 24;
  case 3:
    return int64_t{1} << 31;
  default:
    return int64_t{1} << 28;
  }
}

uint8_t MaskOf(uint8_t Version, TFrameFlag Flag) {
  return Version == 3 || Version == 4 ? FrameFlagMasks[Version][Flag] : 0;
}

bool IsIDChar(char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z');
}

enum class TLanding { lnNone, lnPadding, lnFrame };

// What stands where a frame that ends at Next would leave the reader: the tag's end or another
// frame's identifier (lnFrame), zeros of padding (lnPadding), or anything else (lnNone).
TLanding LandingAt(TStream& Stream, int64_t Next, int64_t End) {
  if (Next == End)
    return TLanding::lnFrame;
  if (Next > End)
    return TLanding::lnNone;
  uint8_t Ahead[10] = {};
  const auto Want = static_cast<std::size_t>(std::min<int64_t>(sizeof Ahead, End - Next));
  const int64_t Back = Stream.Position();
  Stream.Seek(Next);
  const std::size_t Got = Stream.Read(Ahead, Want);
  Stream.Seek(Back);
  if (Got == Want && std::all_of(Ahead, Ahead + Got, [](uint8_t B) { return B == 0; }))
    return TLanding::lnPadding;
  if (Got >= 4 && std::all_of(Ahead, Ahead + 4, [](uint8_t B) { return IsIDChar(char(B)); }))
    return TLanding::lnFrame;
  return TLanding::lnNone;
}

// Version-4 sizes are syncsafe, but some writers store plain integers there. Like other readers
// of such tags, the plain size is taken when the syncsafe one does not lead to the next frame,
// padding or the tag's end, and the plain one does.
int64_t Version4Size(TStream& Stream, const uint8_t* Size, int64_t End) {
  const int64_t Syncsafe =
      (int64_t{Size[0]} << 21) + (int64_t{Size[1]} << 14) + (int64_t{Size[2]} << 7) + Size[3];
  const int64_t Plain = (int64_t{Size[0]} << 24) | (int64_t{Size[1]} << 16) |
                        (int64_t{Size[2]} << 8) | int64_t{Size[3]};
  if (Plain == Syncsafe)
    return Syncsafe;
  const int64_t Here = Stream.Position();
  const TLanding BySyncsafe = LandingAt(Stream, Here + Syncsafe, End);
  if (BySyncsafe == TLanding::lnFrame)
    return Syncsafe;
  const TLanding ByPlain = LandingAt(Stream, Here + Plain, End);
  if (ByPlain == TLanding::lnFrame ||
      (ByPlain == TLanding::lnPadding && BySyncsafe == TLanding::lnNone))
    return Plain;
  return Syncsafe;
}

} // namespace

TID3v2Frame::TID3v2Frame(const std::string& FrameID, uint8_t Version)
    : Version(Version), FrameID(FrameID), Header(Version == 2 ? 6 : 10, 0),
      CodePage(DefaultCodePage) {
  if (!ValidFrameID())
    this->FrameID = Version == 2 ? "XXX" : "XXXX";
  std::copy(this->FrameID.begin(), this->FrameID.end(), Header.begin());
}

bool TID3v2Frame::ValidFrameID() const {
  return FrameID.size() == IDLength(Version) &&
         std::all_of(FrameID.begin(), FrameID.end(), IsIDChar);
}

bool TID3v2Frame::IsUnsynchronised() const {
  return Version == 4 && (Header[FormatByte] & 0x02) != 0;
}

bool TID3v2Frame::HasGroupingIdentity() const {
  const uint8_t Mask = MaskOf(Version, ffGroupingIdentity);
  return Mask != 0 && (Header[FormatByte] & Mask) != 0;
}

bool TID3v2Frame::HasDataLengthIndicator() const {
  return Version == 4 && (Header[FormatByte] & 0x01) != 0;
}

void TID3v2Frame::SetFlag(TFrameFlag Flag) {
  if (const uint8_t Mask = MaskOf(Version, Flag); Mask != 0)
    Header[Flag <= ffUnknownStatusFlags ? StatusByte : FormatByte] |= Mask;
}

void TID3v2Frame::ClearFlag(TFrameFlag Flag) {
  if (const uint8_t Mask = MaskOf(Version, Flag); Mask != 0)
    Header[Flag <= ffUnknownStatusFlags ? StatusByte : FormatByte] &= static_cast<uint8_t>(~Mask);
}

void TID3v2Frame::ClearFlagsForNewContent() {
  for (const TFrameFlag Flag : {ffReadOnly, ffUnknownStatusFlags, ffCompression, ffEncryption,
                                ffUnsynchronisation, ffDataLengthIndicator, ffUnknownFormatFlags})
    ClearFlag(Flag);
}

void TID3v2Frame::SetDataSize(int64_t Size) {
  if (Size == -1)
    Size = static_cast<int64_t>(Data.size());
  const auto Byte = [](int64_t Value) { return static_cast<uint8_t>(Value & 0xFF); };
  if (Version == 2) {
    Header[3] = Byte(Size >> 16);
    Header[4] = Byte(Size >> 8);
    Header[5] = Byte(Size);
  } else if (Version == 3) {
    Header[4] = Byte(Size >> 24);
    Header[5] = Byte(Size >> 16);
    Header[6] = Byte(Size >> 8);
    Header[7] = Byte(Size);
  } else {
    Header[4] = Byte(Size >> 21);
    Header[5] = Byte((Size >> 14) & 0x7F);
    Header[6] = Byte((Size >> 7) & 0x7F);
    Header[7] = Byte(Size & 0x7F);
  }
}

void TID3v2Frame::ReadFromStream(TStream& Stream, int64_t End,
                                 std::shared_ptr<const TBodySource> Source) {
  Parsable = true;
  BodySource.reset();
  const std::size_t Skip = IDLength(Version);
  Stream.ReadBuffer(Header.data() + Skip, Header.size() - Skip);
  if (End < 0)
    End = Stream.Size();

  int64_t Size;
  const auto* H = Header.data();
  if (Version == 2) {
    Size = (int64_t{H[3]} << 16) | (int64_t{H[4]} << 8) | H[5];
  } else if (Version == 3) {
    Size = (int64_t{H[4]} << 24) | (int64_t{H[5]} << 16) | (int64_t{H[6]} << 8) | H[7];
    Parsable = (H[FormatByte] & 0xDF) == 0;
  } else {
    // The bytes are summed as stored, top bits included, as other readers of such tags do.
    Size = Version4Size(Stream, H + 4, End);
    Parsable = (H[FormatByte] & 0xBC) == 0;
  }
  if (Size >= SizeLimit(Version))
    throw EReadError();
  // A frame ends inside its tag: what lies past the tag's end is audio, never frame text.
  if (Size > End - Stream.Position())
    throw EReadError();
  EnsureAvailable(Stream, Size);
  if (Source != nullptr && Size >= DeferredBodyMinimum) {
    if (Size > Stream.Remaining())
      throw EReadError();
    BodySource = std::move(Source);
    BodyOffset = Stream.Position();
    BodySize = Size;
    Data.clear();
    Stream.Seek(BodyOffset + Size);
    return;
  }

  // The whole frame is read in one block; unsynchronisation is undone on that copy.
  TBuffer Body(static_cast<std::size_t>(Size));
  Stream.ReadBuffer(Body.data(), Body.size());
  TakeBody(std::move(Body));
}

void TID3v2Frame::TakeBody(TBuffer Body) {
  if (IsUnsynchronised())
    Body.resize(RemoveUnsyncInPlace(Body.data(), Body.size()));

  std::size_t Extra = 0;
  if (Parsable) {
    const std::size_t Needed = (HasGroupingIdentity() ? 1 : 0) + (HasDataLengthIndicator() ? 4 : 0);
    if (Body.size() < Needed)
      throw EReadError();
    if (HasGroupingIdentity())
      GroupID = Body[Extra++];
    if (HasDataLengthIndicator()) {
      std::copy_n(Body.begin() + static_cast<std::ptrdiff_t>(Extra), 4,
                  DataLengthIndicator.begin());
      Extra += 4;
    }
  }
  if (Extra == 0) {
    Data = std::move(Body);
  } else {
    Data.assign(Body.begin() + static_cast<std::ptrdiff_t>(Extra), Body.end());
  }
}

bool TID3v2Frame::LoadBody() {
  if (!Deferred())
    return true;
  TBuffer Body;
  if (!BodySource->Read(BodyOffset, BodySize, Body))
    return false;
  try {
    TakeBody(std::move(Body));
  } catch (const EReadError&) {
    return false; // cannot happen for a body this large; the frame stays as it was
  }
  BodySource.reset();
  return true;
}

void TID3v2Frame::WriteToStream(TStream& Stream) {
  if (!LoadBody())
    throw EReadError("The song changed since its tag was read");
  ClearFlag(ffUnsynchronisation);
  const bool Grouped = Parsable && HasGroupingIdentity();
  if (Parsable)
    ClearFlag(ffDataLengthIndicator);
  const auto Size = static_cast<int64_t>(Data.size()) + (Grouped ? 1 : 0);
  if (Size >= SizeLimit(Version))
    throw EWriteError("Frame too large for its tag version");
  SetDataSize(Size);
  Stream.WriteBuffer(Header.data(), Header.size());
  if (Grouped)
    Stream.WriteBuffer(&GroupID, 1);
  Stream.WriteBuffer(Data.data(), Data.size());
}

void TID3v2Frame::WriteUnsyncedToStream(TStream& Stream) {
  if (!LoadBody())
    throw EReadError("The song changed since its tag was read");
  const bool Grouped = Parsable && HasGroupingIdentity();
  if (Parsable)
    ClearFlag(ffDataLengthIndicator);
  TBuffer Body;
  bool Inserted;
  if (Grouped) {
    TBuffer Content;
    Content.reserve(Data.size() + 1);
    Content.push_back(GroupID);
    Content.insert(Content.end(), Data.begin(), Data.end());
    Inserted = AppendUnsynced(Content.data(), Content.size(), Body);
  } else {
    Inserted = AppendUnsynced(Data.data(), Data.size(), Body);
  }
  if (Inserted)
    SetFlag(ffUnsynchronisation);
  else
    ClearFlag(ffUnsynchronisation);
  if (static_cast<int64_t>(Body.size()) >= SizeLimit(Version))
    throw EWriteError("Frame too large for its tag version");
  SetDataSize(static_cast<int64_t>(Body.size()));
  Stream.WriteBuffer(Header.data(), Header.size());
  Stream.WriteBuffer(Body.data(), Body.size());
}
