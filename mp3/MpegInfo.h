#pragma once
// TMpegInfo: the MPEG audio stream reader. Finds the first run of three frames in a row (after an
// ID3v2 tag at the start, else anywhere) and derives the stream's properties and play length from
// the first header, a Xing, Info or VBRI header if the first frame holds one, and the stream size.

#include "platform/Stream.h"

#include <cstdint>
#include <span>
#include <string>

// One decoded frame header.
struct TMpegHeader {
  uint8_t Version = 0; // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5; 0 reserved
  uint8_t Layer = 0;   // 1..3; 4 reserved
  bool Protection = false;
  int32_t Bitrate = 0;    // kbit/s
  int32_t Samplerate = 0; // Hz
  uint8_t ChannelMode = 0;
  uint8_t Extension = 0;
  bool Copyright = false;
  bool Original = false;
  uint8_t Emphasis = 0;
  bool Padding = false;
  uint16_t FrameLength = 0;
  bool Valid = false;
};

// The Xing test of one frame.
struct TXingHeader {
  int32_t Frames = 0;      // frame count, 0 when the header carries none
  int32_t FrameLength = 0; // length of the frame that holds the Xing header
  bool Found = false;
};

// [version 1..3][layer 1..3][index 0..15], kbit/s; row 0 and column 0 unused.
extern const uint16_t MpegBitrates[4][4][16];
// [version 1..3][index 0..3], Hz; row 0 unused.
extern const uint16_t MpegSamplerates[4][4];

class TMpegInfo {
public:
  TMpegInfo() = default; // Create

  int64_t FileSize = 0;
  int32_t Version = 0;
  int32_t Layer = 0;
  bool Protection = false;
  uint16_t Bitrate = 0;
  int32_t Samplerate = 0;
  uint8_t ChannelMode = 0;
  uint8_t Extension = 0;
  bool Copyright = false;
  bool Original = false;
  uint8_t Emphasis = 0;
  int32_t Frames = 0;
  int32_t Duration = 0; // whole seconds
  bool Vbr = false;
  bool Valid = false;
  int64_t FirstHeaderPosition = 0;

  // rcOk, rcNoFile (no regular file of that name; nothing changes), rcReadFailed, rcNoMpegFrame.
  uint8_t LoadFromFile(const std::u16string& FileName) noexcept;
  // Scans from the stream's position: rcOk, rcNoMpegFrame, or rcReadFailed when the stream fails.
  uint8_t LoadFromStream(TStream& Stream) noexcept;

  // The scan's helpers. Bytes outside Data make the header invalid / find no Xing header.
  static TMpegHeader GetFrameHeader(std::span<const uint8_t> Data, std::size_t Pos);
  static TXingHeader GetXingHeader(const TMpegHeader& Header, std::span<const uint8_t> Data,
                                   std::size_t Pos);
  // The VBRI header of a first frame (Fraunhofer's encoders), read as a Xing header.
  static TXingHeader GetVbriHeader(const TMpegHeader& Header, std::span<const uint8_t> Data,
                                   std::size_t Pos);
  // Samples per frame: 384 for layer I, 576 for MPEG-2/2.5 layer III, 1152 for the others.
  static int64_t SamplesPerFrame(int Version, int Layer);
  // Bytes per frame; -2 when Samplerate is 0.
  static int GetFrameLength(uint8_t Version, uint8_t Layer, bool Padding, int Samplerate,
                            int Bitrate);

  // What the scan has read of the stream (MpegInfo.cpp).
  class TReadWindow;

private:
  // Looks for the first run of three frames that starts in [From, Until); the classic window is
  // placed as for a scan from Start.
  bool Scan(TReadWindow& Window, int64_t Start, int64_t From, int64_t Until);
  bool Accept(const TMpegHeader& First, const TXingHeader& Xing, int64_t Pos);
};
