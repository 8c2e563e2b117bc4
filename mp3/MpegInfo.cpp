#include "mp3/MpegInfo.h"

#include "mp3/ResultCodes.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

const uint16_t MpegBitrates[4][4][16] = {
    {},
    {{},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    {{},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

const uint16_t MpegSamplerates[4][4] = {
    {}, {44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {11025, 12000, 8000, 0}};

namespace {

// Lengths must stay those of the classic scan through a 512-byte window. How far that scan let a
// Xing header reach depends on where its window stood, so the scan still tracks it
// (TLegacyWindow) while it reads through a larger one.
constexpr int64_t LegacyWindow = 512;
// Reads start small, since most songs' audio begins within a few kilobytes, and double up to
// MaxChunk while the scan walks through a long tag.
constexpr int64_t FirstChunk = 8 * 1024;
constexpr int64_t MaxChunk = 64 * 1024;
// No Xing test looks further than this past the frame's first byte (offset 36 + 11).
constexpr int64_t XingReach = 48;
// A VBRI header stands 32 bytes after the 4-byte frame header; its frame count ends 18 bytes in.
constexpr int64_t VbriOffset = 36;
constexpr int64_t VbriReach = VbriOffset + 18;
constexpr int64_t TagHeaderSize = 10;

// The classic scan's 512-byte window: read again at p when p reaches its last four bytes.
struct TLegacyWindow {
  int64_t Start;
  int64_t Length;
  int64_t Size;

  void MoveTo(int64_t P) {
    while (Start + Length - 4 <= P) {
      const int64_t Refill = Start + Length - 4;
      if (Refill == Start)
        break; // four bytes left: it stays put
      Start = Refill;
      Length = std::min(Length, Size - Refill);
    }
  }
  int64_t End() const { return Start + Length; }
};

// Bytes of one frame per kbit/s per kHz: samples per frame / 8.
int64_t BytesPerKbitFactor(const TMpegHeader& H) {
  return TMpegInfo::SamplesPerFrame(H.Version, H.Layer) / 8;
}

// floor(A * B / D) modulo 2^64 without overflow in the part that matters (A < 2^16, D < 2^49).
uint64_t MulDiv(uint64_t A, uint64_t B, uint64_t D) {
  return A * (B / D) + A * (B % D) / D;
}

} // namespace

// What the scan has read of the stream: one run of bytes, read again from a new start when a
// candidate needs bytes beyond it.
class TMpegInfo::TReadWindow {
public:
  TReadWindow(TStream& Stream, int64_t Start, int64_t Size) : Stream(Stream), Size(Size) {
    Load(Start, Start + 4);
  }

  // Makes [From, To) available as far as the stream has it; From is the current candidate.
  void Ensure(int64_t From, int64_t To) {
    if (From < Base || std::min(To, Size) > Base + Length)
      Load(From, To);
  }
  // The bytes [From, To) as far as the window holds them.
  std::span<const uint8_t> Bytes(int64_t From, int64_t To) const {
    if (From < Base || From >= Base + Length)
      return {};
    const int64_t End = std::min(To, Base + Length);
    return {Buffer.data() + (From - Base),
            static_cast<std::size_t>(std::max<int64_t>(0, End - From))};
  }

private:
  void Load(int64_t From, int64_t To) {
    Chunk = Buffer.empty() ? FirstChunk : std::min(2 * Chunk, MaxChunk);
    const int64_t Want = std::min(std::max(Chunk, To - From), Size - From);
    Base = From;
    Length = 0;
    if (Want <= 0)
      return;
    if (static_cast<int64_t>(Buffer.size()) < Want)
      Buffer.resize(static_cast<std::size_t>(Want));
    if (Stream.Position() != From)
      Stream.Seek(From);
    Length = static_cast<int64_t>(Stream.Read(Buffer.data(), static_cast<std::size_t>(Want)));
  }

  TStream& Stream;
  int64_t Size;
  std::vector<uint8_t> Buffer;
  int64_t Chunk = 0;
  int64_t Base = 0;
  int64_t Length = 0;
};

int64_t TMpegInfo::SamplesPerFrame(int Version, int Layer) {
  if (Layer == 1)
    return 384;
  return (Layer == 3 && Version != 1) ? 576 : 1152;
}

int TMpegInfo::GetFrameLength(uint8_t Version, uint8_t Layer, bool Padding, int Samplerate,
                              int Bitrate) {
  if (Samplerate == 0)
    return -2;
  const int64_t Pad = Padding ? 1 : 0;
  const int64_t Rate = Bitrate;
  if (Layer == 1)
    return static_cast<int>(4 * (12000 * Rate / Samplerate + Pad));
  // 1152 samples (MPEG-1, and layer II of every version) or 576 (MPEG-2/2.5 layer III).
  const int64_t Factor = SamplesPerFrame(Version, Layer) * 125;
  return static_cast<int>(Factor * Rate / Samplerate + Pad);
}

TMpegHeader TMpegInfo::GetFrameHeader(std::span<const uint8_t> Data, std::size_t Pos) {
  TMpegHeader H;
  if (Pos >= Data.size() || Data.size() - Pos < 4)
    return H;
  const uint8_t* B = Data.data() + Pos;
  if (B[0] != 0xFF || B[1] < 0xE0)
    return H;

  static constexpr uint8_t Versions[4] = {3, 0, 2, 1};
  H.Version = Versions[(B[1] >> 3) & 3];
  H.Layer = static_cast<uint8_t>(4 - ((B[1] >> 1) & 3));
  H.Protection = (B[1] & 1) == 0;
  if (H.Version == 0 || H.Layer == 4)
    return H;

  const int BitrateIndex = B[2] >> 4;
  if (BitrateIndex == 15)
    return H;
  H.Bitrate = MpegBitrates[H.Version][H.Layer][BitrateIndex];

  H.Samplerate = MpegSamplerates[H.Version][(B[2] >> 2) & 3];
  H.Padding = (B[2] & 2) != 0;
  H.ChannelMode = static_cast<uint8_t>(B[3] >> 6);
  H.Extension = static_cast<uint8_t>((B[3] >> 4) & 3);
  H.Copyright = (B[3] & 8) != 0;
  H.Original = (B[3] & 4) != 0;
  H.Emphasis = static_cast<uint8_t>(B[3] & 3);

  // The bitrate/mode pairs of MPEG-1 layer II; the lower sample rates allow every pair.
  if (H.Layer == 2 && H.Version == 1) {
    const bool Mono = H.ChannelMode == 3;
    switch (H.Bitrate) {
    case 32:
    case 48:
    case 56:
    case 80:
      if (!Mono)
        return H;
      break;
    case 224:
    case 256:
    case 320:
    case 384:
      if (Mono)
        return H;
      break;
    default:
      break;
    }
  }

  const int Length = GetFrameLength(H.Version, H.Layer, H.Padding, H.Samplerate, H.Bitrate);
  H.FrameLength = static_cast<uint16_t>(Length);
  H.Valid = Length > 0;
  return H;
}

TXingHeader TMpegInfo::GetXingHeader(const TMpegHeader& Header, std::span<const uint8_t> Data,
                                     std::size_t Pos) {
  TXingHeader X;
  const std::size_t Offset = Header.Version == 1 ? (Header.ChannelMode == 3 ? 21 : 36)
                                                 : (Header.ChannelMode == 3 ? 13 : 21);
  if (Pos >= Data.size() || Data.size() - Pos <= Offset + 11)
    return X;
  const uint8_t* B = Data.data() + Pos + Offset;
  // Encoders write the same structure as "Info" into a constant-bitrate stream.
  if (std::memcmp(B, "Xing", 4) != 0 && std::memcmp(B, "Info", 4) != 0)
    return X;
  if (B[7] & 1)
    X.Frames = static_cast<int32_t>(uint32_t{B[8]} << 24 | uint32_t{B[9]} << 16 |
                                    uint32_t{B[10]} << 8 | uint32_t{B[11]});
  X.FrameLength = Header.FrameLength;
  X.Found = true;
  return X;
}

TXingHeader TMpegInfo::GetVbriHeader(const TMpegHeader& Header, std::span<const uint8_t> Data,
                                     std::size_t Pos) {
  TXingHeader X;
  // The header lies inside the first frame: "VBRI", version, delay, quality, bytes, frames.
  if (Header.FrameLength < VbriReach || Pos >= Data.size() ||
      Data.size() - Pos < static_cast<std::size_t>(VbriReach))
    return X;
  const uint8_t* B = Data.data() + Pos + VbriOffset;
  if (std::memcmp(B, "VBRI", 4) != 0)
    return X;
  X.Frames = static_cast<int32_t>(uint32_t{B[14]} << 24 | uint32_t{B[15]} << 16 |
                                  uint32_t{B[16]} << 8 | uint32_t{B[17]});
  X.FrameLength = Header.FrameLength;
  X.Found = true;
  return X;
}

// Takes the stream's properties from First, the header at Pos. A stream the length cannot be
// computed for is abandoned (false); the fields written up to that point stay.
bool TMpegInfo::Accept(const TMpegHeader& First, const TXingHeader& Xing, int64_t Pos) {
  Version = First.Version;
  Layer = First.Layer;
  Protection = First.Protection;
  Samplerate = First.Samplerate;
  ChannelMode = First.ChannelMode;
  Extension = First.Extension;
  Copyright = First.Copyright;
  Original = First.Original;
  Emphasis = First.Emphasis;

  if (Xing.Found) {
    const int64_t Bytes = FileSize - Pos - Xing.FrameLength;
    // A count of 0, or one past 2^31 that reads as negative, gives no bitrate.
    if (Xing.Frames <= 0)
      return false;
    const auto Divisor = static_cast<uint64_t>(1000 * BytesPerKbitFactor(First) * Xing.Frames);
    Bitrate = static_cast<uint16_t>(
        MulDiv(static_cast<uint64_t>(Samplerate), static_cast<uint64_t>(Bytes), Divisor));
    Vbr = true;
    if (Bitrate == 0)
      return false;
    // The count is exact; the average bitrate is cut to whole kbit/s and would lengthen a
    // low-bitrate song by seconds.
    Duration =
        static_cast<int32_t>(int64_t{Xing.Frames} * SamplesPerFrame(Version, Layer) / Samplerate);
    Frames = Xing.Frames;
  } else {
    const int64_t Bytes = FileSize - Pos;
    Frames = static_cast<int32_t>(Bytes / First.FrameLength);
    Bitrate = static_cast<uint16_t>(First.Bitrate);
    Vbr = false;
    if (Bitrate == 0)
      return false; // free format
    Duration = static_cast<int32_t>(Bytes / (125 * int64_t{Bitrate}));
  }
  Valid = true;
  FirstHeaderPosition = Pos;
  return true;
}

namespace {

// Where the audio may begin after an ID3v2 tag at Start: the first byte after a tag whose header
// is well formed (version and revision below FF, a syncsafe size), its footer included; Start
// when no such tag stands there.
int64_t AfterTagAt(TMpegInfo::TReadWindow& Window, int64_t Start) {
  Window.Ensure(Start, Start + TagHeaderSize);
  const auto Head = Window.Bytes(Start, Start + TagHeaderSize);
  if (Head.size() != TagHeaderSize)
    return Start;
  const uint8_t* H = Head.data();
  if (std::memcmp(H, "ID3", 3) != 0 || H[3] == 0xFF || H[4] == 0xFF ||
      ((H[6] | H[7] | H[8] | H[9]) & 0x80) != 0)
    return Start;
  const int64_t Body = int64_t{H[6]} << 21 | int64_t{H[7]} << 14 | int64_t{H[8]} << 7 | H[9];
  const bool Footer = H[3] == 4 && (H[5] & 0x10) != 0;
  return Start + TagHeaderSize + Body + (Footer ? TagHeaderSize : 0);
}

} // namespace

uint8_t TMpegInfo::LoadFromStream(TStream& Stream) noexcept {
  try {
    // The last stream is forgotten before the first read: a scan that fails to read found none.
    Valid = false;
    FirstHeaderPosition = -1;
    const int64_t Start = Stream.Position();
    const int64_t Size = Stream.Size();
    FileSize = Size;
    // A tag's bytes (a comment's byte order marks, a picture) can look like three frames in a
    // row: the audio is looked for after the tag first, and inside it only when none follows.
    TReadWindow Window(Stream, Start, Size);
    const int64_t AfterTag = AfterTagAt(Window, Start);
    if (AfterTag > Start && AfterTag < Size && Scan(Window, Start, AfterTag, Size))
      return rcOk;
    return Scan(Window, Start, Start, AfterTag > Start ? std::min(AfterTag, Size) : Size)
               ? rcOk
               : rcNoMpegFrame;
  } catch (...) {
    return rcReadFailed;
  }
}

bool TMpegInfo::Scan(TReadWindow& Window, int64_t Start, int64_t From, int64_t Until) {
  const int64_t Size = FileSize;
  // The classic window stands where a scan from Start put it, wherever this one begins.
  TLegacyWindow Legacy{Start, std::clamp<int64_t>(Size - Start, 0, LegacyWindow), Size};

  int64_t P = From;
  while (P + 3 < Size && P < Until) {
    Window.Ensure(P, P + 4);
    // Only a 0xFF byte can start a header: skip to the next one.
    const auto Ahead = Window.Bytes(P, Size - 3);
    if (Ahead.empty())
      break; // the stream delivered less than its size
    const auto* Sync = static_cast<const uint8_t*>(std::memchr(Ahead.data(), 0xFF, Ahead.size()));
    if (Sync == nullptr) {
      P += static_cast<int64_t>(Ahead.size());
      continue;
    }
    P += Sync - Ahead.data();
    if (P >= Until)
      break;
    Window.Ensure(P, P + 4);

    const TMpegHeader First = GetFrameHeader(Window.Bytes(P, P + 4), 0);
    if (First.Valid) {
      const int64_t Second = P + First.FrameLength;
      if (Second + 3 < Size) {
        // With the next header inside the classic window the Xing test saw that whole window;
        // beyond it, only the frame and the next header, read separately.
        Legacy.MoveTo(P);
        int64_t Reach = Second + 4 <= Legacy.End() ? Legacy.End() : Second + 4;
        Reach = std::max(std::min(Reach, P + XingReach), Second + 4);
        Window.Ensure(P, Reach);
        const auto Frame = Window.Bytes(P, Reach);
        TXingHeader Xing = GetXingHeader(First, Frame, 0);
        const TMpegHeader Next = GetFrameHeader(Frame, First.FrameLength);
        if (Next.Valid) {
          if (!Xing.Found) {
            Window.Ensure(P, P + VbriReach);
            Xing = GetVbriHeader(First, Window.Bytes(P, P + VbriReach), 0);
          }
          const int64_t Third = Second + Next.FrameLength;
          Window.Ensure(P, Third + 4);
          const auto Sync3 = Window.Bytes(Third, Third + 2);
          if (Third + 3 < Size && Sync3.size() == 2 && Sync3[0] == 0xFF && Sync3[1] >= 0xE0 &&
              Accept(First, Xing, P))
            return true;
        }
      }
    }
    ++P;
  }
  return false;
}

uint8_t TMpegInfo::LoadFromFile(const std::u16string& FileName) noexcept {
  try {
    // Folders, fifos and devices are no files: never opened.
    if (!platform::FileExists(FileName))
      return rcNoFile;
    TFileStream Stream(FileName, TFileMode::fmOpenRead);
    return LoadFromStream(Stream);
  } catch (...) {
    return rcReadFailed;
  }
}
