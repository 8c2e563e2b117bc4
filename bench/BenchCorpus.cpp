/*
 * Generates MP3 test files in memory and writes them to disk for the benchmarks. A seeded
 * generator makes every random choice, so a song's bytes depend only on its index and the sizes
 * asked for. TTagBuilder assembles ID3v2 frames into a tag, PutAudio appends MPEG frames with
 * noise payloads, and MakeSong joins the two. CorpusIn reuses a folder whose entry count matches
 * and otherwise regenerates it.
 */
#include "BenchCorpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace bench {

namespace {

using TBytes = std::vector<uint8_t>;

class TRandom {
public:
  explicit TRandom(uint64_t Seed) : State(Seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
  }
  int Below(int N) { return static_cast<int>(Next() % static_cast<uint64_t>(N)); }
  void Fill(uint8_t* Out, std::size_t N) {
    // Each Next() gives eight bytes, low byte first; a tail shorter than eight uses only the low
    // bytes of the last value.
    for (std::size_t I = 0; I < N; I += 8) {
      const uint64_t V = Next();
      for (std::size_t K = 0; K < 8 && I + K < N; ++K)
        Out[I + K] = static_cast<uint8_t>(V >> (8 * K));
    }
  }

private:
  uint64_t State;
};

void PutBE32(TBytes& Out, uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Out.push_back(static_cast<uint8_t>(V >> Shift));
}

// Four bytes of seven bits each, the ID3v2 syncsafe form, for values below 2^28; 300 becomes 00 00
// 02 2C.
void PutSyncsafe(TBytes& Out, uint32_t V) {
  for (int Shift = 21; Shift >= 0; Shift -= 7)
    Out.push_back(static_cast<uint8_t>((V >> Shift) & 0x7F));
}

void PutText(TBytes& Out, const std::u16string& Text, uint8_t Encoding) {
  switch (Encoding) {
  case 0: // ISO-8859-1
    for (char16_t C : Text)
      Out.push_back(static_cast<uint8_t>(C));
    break;
  case 1: // UTF-16 with a byte order mark, little endian
    Out.push_back(0xFF);
    Out.push_back(0xFE);
    for (char16_t C : Text) {
      Out.push_back(static_cast<uint8_t>(C));
      Out.push_back(static_cast<uint8_t>(C >> 8));
    }
    break;
  // Two bytes suffice below U+0800; é (U+00E9) becomes C3 A9.
  default: // UTF-8; the texts stay below U+0800
    for (char16_t C : Text) {
      if (C < 0x80) {
        Out.push_back(static_cast<uint8_t>(C));
      } else {
        Out.push_back(static_cast<uint8_t>(0xC0 | C >> 6));
        Out.push_back(static_cast<uint8_t>(0x80 | (C & 0x3F)));
      }
    }
  }
}

void PutTerminator(TBytes& Out, uint8_t Encoding) {
  Out.push_back(0);
  if (Encoding == 1)
    Out.push_back(0);
}

class TTagBuilder {
public:
  explicit TTagBuilder(uint8_t Major) : Major(Major) {}

  // Frame header: four-byte id, body size (syncsafe in v2.4, plain big-endian in v2.3), then two
  // zero flag bytes, so each frame adds ten bytes before its body.
  void Frame(const char* Id, const TBytes& Body) {
    Frames.insert(Frames.end(), Id, Id + 4);
    if (Major == 4)
      PutSyncsafe(Frames, static_cast<uint32_t>(Body.size()));
    else
      PutBE32(Frames, static_cast<uint32_t>(Body.size()));
    Frames.push_back(0);
    Frames.push_back(0);
    Frames.insert(Frames.end(), Body.begin(), Body.end());
  }
  void Text(const char* Id, const std::u16string& Value, uint8_t Encoding, bool Terminated) {
    TBytes Body{Encoding};
    PutText(Body, Value, Encoding);
    if (Terminated)
      PutTerminator(Body, Encoding);
    Frame(Id, Body);
  }
  void Comment(const std::u16string& Value, uint8_t Encoding) {
    TBytes Body{Encoding, 'e', 'n', 'g'};
    PutTerminator(Body, Encoding); // empty description
    PutText(Body, Value, Encoding);
    Frame("COMM", Body);
  }
  void Picture(TRandom& Rng, std::size_t Bytes) {
    TBytes Body{0};
    for (char C : std::string("image/jpeg"))
      Body.push_back(static_cast<uint8_t>(C));
    Body.insert(Body.end(), {0, 3, 0}); // front cover, no description
    const std::size_t Head = Body.size();
    Body.resize(Head + Bytes);
    Rng.Fill(Body.data() + Head, Bytes); // noise, false sync patterns included
    // The first eleven bytes are overwritten with a JPEG start and JFIF marker, so the picture's
    // head looks like an image while the rest stays noise.
    const uint8_t Jfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
    std::copy(std::begin(Jfif), std::end(Jfif), Body.begin() + static_cast<std::ptrdiff_t>(Head));
    Frame("APIC", Body);
  }
  TBytes Finish(std::size_t Padding) const {
    // ID3v2 header: magic, major version, revision 0, no flags, then the syncsafe size of frames
    // plus padding, which excludes these ten header bytes.
    TBytes Out{'I', 'D', '3', Major, 0, 0};
    PutSyncsafe(Out, static_cast<uint32_t>(Frames.size() + Padding));
    Out.insert(Out.end(), Frames.begin(), Frames.end());
    Out.resize(Out.size() + Padding, 0);
    return Out;
  }

private:
  uint8_t Major;
  TBytes Frames;
};

std::u16string Ascii(const std::string& S) {
  return std::u16string(S.begin(), S.end());
}

TBytes MakeTag(int Index, TRandom& Rng, std::size_t PictureBytes, std::size_t Padding) {
  // Odd indexes get v2.4 and even ones v2.3; about one text encoding in three is Latin-1.
  const uint8_t Major = Index % 2 ? 4 : 3;
  // Latin-1 or UTF-16 in v2.3; Latin-1 or UTF-8 in v2.4.
  const uint8_t Wide = Major == 4 ? 3 : 1;
  const uint8_t Enc = Rng.Below(3) == 0 ? 0 : Wide;
  const bool Terminated = Rng.Below(2) == 0;
  TTagBuilder Tag(Major);
  Tag.Text("TIT2", Ascii("Song number " + std::to_string(Index)) + u" \u00e9t\u00e9", Enc,
           Terminated);
  Tag.Text("TPE1", Ascii("Artist " + std::to_string(Index % 97)), Enc, Terminated);
  Tag.Text("TALB", Ascii("Album " + std::to_string(Index % 211)), Enc, Terminated);
  // Year and track are always Latin-1 and unterminated, whatever Enc was drawn.
  Tag.Text(Major == 4 ? "TDRC" : "TYER", Ascii(std::to_string(1960 + Index % 60)), 0, false);
  Tag.Text("TRCK", Ascii(std::to_string(1 + Index % 14) + "/14"), 0, false);
  Tag.Comment(Ascii("Ripped for the benchmark, file " + std::to_string(Index)), Enc);
  if (PictureBytes > 0)
    Tag.Picture(Rng, PictureBytes);
  return Tag.Finish(Padding);
}

// MPEG-1 layer III, 44100 Hz, joint stereo.
void PutHeader(uint8_t* Out, int BitrateIndex, bool Padding) {
  Out[0] = 0xFF;
  Out[1] = 0xFB;
  Out[2] = static_cast<uint8_t>(BitrateIndex << 4 | (Padding ? 2 : 0));
  Out[3] = 0x44;
}

constexpr int Kbits[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};

// Whole bytes of one frame. At index 9 (128 kbps), 144000·128/44100 gives 417 with the remainder
// dropped, or 418 with the padding slot.
int FrameBytes(int BitrateIndex, bool Padding) {
  return 144000 * Kbits[BitrateIndex] / 44100 + (Padding ? 1 : 0);
}

// Appends frames until AudioBytes are written. Vbr: a Xing frame first and bitrates that vary.
// Lead: the first frame carries the Xing or Info header.
void PutAudio(TBytes& Out, TRandom& Rng, std::size_t AudioBytes, bool Vbr, bool Lead = true) {
  const std::size_t Begin = Out.size();
  std::size_t XingAt = 0;
  int Frames = 0;
  int Rest = 0; // the CBR padding pattern: one slot whenever the fraction adds up
  // Writing stops at the first frame that reaches AudioBytes, so the output can run up to one
  // frame past it.
  while (Out.size() - Begin < AudioBytes) {
    int Index = 9;
    bool Padding = false;
    // In VBR the lead frame stays at 128 kbps and unpadded; later frames take 128 to 224 kbps at
    // random.
    if (Vbr && Frames > 0) {
      Index = 9 + Rng.Below(4);
      Padding = Rng.Below(2) == 0;
    } else if (!Vbr) {
      // Each frame adds 18432000 mod 44100 = 42300 to Rest. The first frame leaves 42300 and is
      // unpadded; the second reaches 84600, is padded, and leaves 40500, so the average tracks the
      // true frame length.
      Rest += 144000 * 128 % 44100;
      Padding = Rest >= 44100;
      if (Padding)
        Rest -= 44100;
    }
    const std::size_t At = Out.size();
    const int Length = FrameBytes(Index, Padding);
    Out.resize(At + static_cast<std::size_t>(Length));
    Rng.Fill(Out.data() + At + 4, static_cast<std::size_t>(Length - 4));
    PutHeader(Out.data() + At, Index, Padding);
    if (Frames == 0 && Lead) {
      // Xing for VBR; the "Info" header that encoders put in CBR files for the rest.
      std::fill(Out.begin() + static_cast<std::ptrdiff_t>(At + 4),
                Out.begin() + static_cast<std::ptrdiff_t>(At + 36), 0);
      const char* Name = Vbr ? "Xing" : "Info";
      std::copy(Name, Name + 4, Out.begin() + static_cast<std::ptrdiff_t>(At + 36));
      XingAt = At + 36;
    }
    ++Frames;
  }
  if (!Lead)
    return;
  // Flags, frame count and byte count follow the name at bytes 40 to 51. Both counts include the
  // lead frame itself and are known only after the loop.
  TBytes Xing;
  PutBE32(Xing, 3); // frames and bytes present
  PutBE32(Xing, static_cast<uint32_t>(Frames));
  PutBE32(Xing, static_cast<uint32_t>(Out.size() - Begin));
  std::copy(Xing.begin(), Xing.end(), Out.begin() + static_cast<std::ptrdiff_t>(XingAt + 4));
}

void WriteAll(const std::string& Path, const TBytes& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  if (!Out)
    throw std::runtime_error("cannot write " + Path);
}

} // namespace

TBytes MakeSong(int Index, std::size_t AudioBytes, std::size_t PictureBytes) {
  TRandom Rng(static_cast<uint64_t>(Index) + 1);
  if (PictureBytes == 0 && Index % 4 == 0)
    PictureBytes = 40 * 1024;
  TBytes Song = MakeTag(Index, Rng, PictureBytes, 256 + static_cast<std::size_t>(Rng.Below(4096)));
  // The audio is between AudioBytes − 4096 and AudioBytes + 4095 before frame overshoot, hence
  // AudioBytes of at least 4096. Song 0, for instance, is v2.3 and CBR, with the picture and an
  // ID3v1 block.
  PutAudio(Song, Rng, AudioBytes - 4096 + static_cast<std::size_t>(Rng.Below(8192)),
           Index % 3 == 1);
  if (Index % 5 == 0) { // an ID3v1 tag at the end
    TBytes V1(128, 0);
    std::copy_n("TAG", 3, V1.begin());
    Song.insert(Song.end(), V1.begin(), V1.end());
  }
  return Song;
}

std::vector<std::string> MakeCorpus(const std::string& Folder, int Count, std::size_t AudioBytes,
                                    std::size_t PictureBytes) {
  std::filesystem::create_directories(Folder);
  std::vector<std::string> Paths;
  for (int I = 0; I < Count; ++I) {
    char Name[32];
    // Five-digit zero padding keeps name order equal to index order for up to 100000 songs, which
    // CorpusIn's sort relies on.
    std::snprintf(Name, sizeof Name, "song-%05d.mp3", I);
    Paths.push_back((std::filesystem::path(Folder) / Name).string());
    WriteAll(Paths.back(), MakeSong(I, AudioBytes, PictureBytes));
  }
  return Paths;
}

void MakeBigSong(const std::string& Path, int64_t TotalBytes) {
  TRandom Rng(424242);
  TBytes Head = MakeTag(3, Rng, 0, 0);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Head.data()), static_cast<std::streamsize>(Head.size()));
  int64_t Written = static_cast<int64_t>(Head.size());
  // Pieces of at least 1 MiB are written until the total is reached, so the file may pass
  // TotalBytes by about one piece; only the first piece opens with an Info frame.
  for (bool Lead = true; Written < TotalBytes && Out; Lead = false) {
    TBytes Piece;
    PutAudio(Piece, Rng, 1 << 20, false, Lead);
    Out.write(reinterpret_cast<const char*>(Piece.data()),
              static_cast<std::streamsize>(Piece.size()));
    Written += static_cast<int64_t>(Piece.size());
  }
  if (!Out)
    throw std::runtime_error("cannot write " + Path);
}

std::vector<std::string> CorpusIn(const std::string& Folder, int Count, std::size_t AudioBytes) {
  namespace fs = std::filesystem;
  std::vector<std::string> Paths;
  if (fs::is_directory(Folder))
    for (const auto& Entry : fs::directory_iterator(Folder))
      Paths.push_back(Entry.path().string());
  // Only the entry count is compared, so a folder made with another AudioBytes is reused as it
  // stands; a mismatch deletes the whole folder before remaking it.
  if (static_cast<int>(Paths.size()) != Count) {
    std::printf("making %d songs in %s ...\n", Count, Folder.c_str());
    std::fflush(stdout);
    fs::remove_all(Folder);
    Paths = MakeCorpus(Folder, Count, AudioBytes);
  }
  std::sort(Paths.begin(), Paths.end());
  return Paths;
}

void WarmCache(const std::vector<std::string>& Paths) {
  std::vector<char> Buffer(1 << 20);
  for (const std::string& P : Paths) {
    std::ifstream In(P, std::ios::binary);
    while (In.read(Buffer.data(), static_cast<std::streamsize>(Buffer.size())))
      ;
  }
}

bool DropCaches() {
#ifdef _WIN32
  return false;
#else
  ::sync();
  std::ofstream Out("/proc/sys/vm/drop_caches");
  Out << "3\n";
  Out.flush();
  return static_cast<bool>(Out);
#endif
}

} // namespace bench
