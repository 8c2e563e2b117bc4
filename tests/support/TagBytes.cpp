/*
 * Assembles ID3v2 and ID3v1 tag bytes piece by piece and gives tests scratch folders with
 * whole-file reads and writes. Bytes values join with operator+, so a test file is built as
 * MakeTag(Version, Flags, Frame(...) + Frame(...)) followed by Audio bytes. TScratch keeps the
 * path of the TTestFolder it holds as text.
 */
#include "support/TagBytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tagbytes {

// A is taken by value, so the left operand is copied once and then extended in place.
Bytes operator+(Bytes A, const Bytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

Bytes Text(const std::string& Latin1) {
  return Bytes(Latin1.begin(), Latin1.end());
}

Bytes Zeros(std::size_t Count) {
  return Bytes(Count, 0);
}

Bytes Frame(uint8_t Version, const std::string& ID, const Bytes& Body, uint8_t Status,
            uint8_t Format) {
  const auto N = static_cast<uint32_t>(Body.size());
  Bytes Out = Text(ID);
  // Version 2 sizes are three big-endian bytes without flags, version 3 four plain bytes, anything
  // else seven bits per byte: a 200-byte body is 00 00 00 C8 in version 3 and 00 00 01 48 in
  // version 4.
  if (Version == 2) {
    Out = Out + Bytes{uint8_t(N >> 16), uint8_t(N >> 8), uint8_t(N)};
  } else if (Version == 3) {
    Out = Out + Bytes{uint8_t(N >> 24), uint8_t(N >> 16), uint8_t(N >> 8), uint8_t(N)};
  } else {
    Out = Out + Bytes{uint8_t((N >> 21) & 0x7F), uint8_t((N >> 14) & 0x7F),
                      uint8_t((N >> 7) & 0x7F), uint8_t(N & 0x7F)};
  }
  if (Version != 2)
    Out = Out + Bytes{Status, Format};
  return Out + Body;
}

Bytes TextFrame(uint8_t Version, const std::string& ID, const std::string& Latin1) {
  // The leading 0 is the encoding byte.
  return Frame(Version, ID, Bytes{0} + Text(Latin1));
}

Bytes Header(uint8_t Version, uint8_t Flags, uint32_t Size) {
  // The byte after Version is the revision, always 0 here; the size uses seven bits per byte, so
  // bits above 28 are lost.
  return Bytes{'I',
               'D',
               '3',
               Version,
               0,
               Flags,
               uint8_t((Size >> 21) & 0x7F),
               uint8_t((Size >> 14) & 0x7F),
               uint8_t((Size >> 7) & 0x7F),
               uint8_t(Size & 0x7F)};
}

Bytes MakeTag(uint8_t Version, uint8_t Flags, const Bytes& Body, std::size_t Padding) {
  const auto Size = static_cast<uint32_t>(Body.size() + Padding);
  Bytes Out = Header(Version, Flags, Size) + Body + Zeros(Padding);
  // The footer repeats the header with "3DI" written over its first three bytes.
  if (Version == 4 && (Flags & 0x10) != 0) {
    Bytes Footer = Header(Version, Flags, Size);
    std::copy_n("3DI", 3, Footer.begin());
    Out = Out + Footer;
  }
  return Out;
}

Bytes Unsync(const Bytes& Plain) {
  Bytes Out;
  for (std::size_t i = 0; i < Plain.size(); ++i) {
    Out.push_back(Plain[i]);
    // FF E0 becomes FF 00 E0, and a trailing FF gets a 00 after it, while FF 12 stays as it is.
    if (Plain[i] == 0xFF && (i + 1 == Plain.size() || Plain[i + 1] == 0 || Plain[i + 1] >= 0xE0))
      Out.push_back(0);
  }
  return Out;
}

Bytes Audio(std::size_t Count, uint32_t Seed) {
  Bytes Out(Count);
  // A linear congruential generator whose top byte gives each output byte, so the same Seed always
  // gives the same bytes.
  uint32_t X = Seed * 2654435761u + 1;
  for (auto& B : Out) {
    X = X * 1664525u + 1013904223u;
    B = static_cast<uint8_t>(X >> 24);
  }
  if (Count > 0)
    Out[0] = 0xFF;
  if (Count > 1)
    Out[1] = 0xFB;
  return Out;
}

Bytes Id3v1(const std::string& Title) {
  Bytes Out = Text("TAG") + Text(Title.substr(0, 30));
  // A title longer than 30 bytes is cut; everything after it up to 128 bytes is zero.
  Out.resize(128, 0);
  Out[127] = 12; // genre
  return Out;
}

} // namespace tagbytes

namespace testfiles {

// Made is declared before Folder, so it is built first and its path exists when Folder is set from
// it.
TScratch::TScratch() : Folder(Made.Path().string()) {}

TScratch::~TScratch() {
  // Errors go into Error instead of throwing, so the destructor never throws.
  std::error_code Error;
  // Folders made read-only by a test must become writable again to be removed.
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder, Error))
    if (Entry.is_directory(Error))
      std::filesystem::permissions(Entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, Error);
  std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, Error);
  // The folder itself goes with Made.
}

std::vector<std::string> TScratch::Names() const {
  std::vector<std::string> Out;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    Out.push_back(Entry.path().filename().string());
  std::sort(Out.begin(), Out.end());
  return Out;
}

std::vector<uint8_t> ReadAll(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary | std::ios::ate);
  if (!In)
    throw std::runtime_error("cannot read " + FileName);
  // The file was opened at its end (ate), so tellg gives its size.
  std::vector<uint8_t> Bytes(static_cast<std::size_t>(In.tellg()));
  In.seekg(0);
  In.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  return Bytes;
}

void WriteAll(const std::string& FileName, const std::vector<uint8_t>& Bytes) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  if (!Out)
    throw std::runtime_error("cannot write " + FileName);
}

std::u16string Wide(const std::string& Utf8) {
  std::u16string Out;
  for (const char C : Utf8)
    Out.push_back(static_cast<unsigned char>(C)); // test names are ASCII
  return Out;
}

} // namespace testfiles
