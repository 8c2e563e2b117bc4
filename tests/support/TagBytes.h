#pragma once
// Bytes of ID3v2 tags and frames built in code, and scratch folders with whole-file helpers, for
// the tag tests.

#include "support/TestFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagbytes {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes A, const Bytes& B);
Bytes Text(const std::string& Latin1);
Bytes Zeros(std::size_t Count);

// A frame: identifier, size in the version's layout, flags (versions 3, 4), body.
Bytes Frame(uint8_t Version, const std::string& ID, const Bytes& Body, uint8_t Status = 0,
            uint8_t Format = 0);
// A text frame with encoding byte 0 and Latin-1 text.
Bytes TextFrame(uint8_t Version, const std::string& ID, const std::string& Latin1);
// The 10-byte tag header announcing Size bytes after it.
Bytes Header(uint8_t Version, uint8_t Flags, uint32_t Size);
// A whole tag: header, Body (extended header and frames as given), Padding zero bytes; with
// the footer flag (version 4, 0x10) the footer follows and is not counted in the size.
Bytes MakeTag(uint8_t Version, uint8_t Flags, const Bytes& Body, std::size_t Padding = 0);
// Unsynchronisation applied: 00 after every FF that precedes 00, E0..FF or the end.
Bytes Unsync(const Bytes& Plain);
// Audio-like bytes that start with a frame sync and never read as a frame identifier.
Bytes Audio(std::size_t Count, uint32_t Seed = 1);
// A 128-byte ID3v1 tag.
Bytes Id3v1(const std::string& Title);

} // namespace tagbytes

namespace testfiles {

// The separator this system's own file names use.
#ifdef _WIN32
inline constexpr char Separator = '\\';
#else
inline constexpr char Separator = '/';
#endif

// A fresh folder under the system's temporary folder, removed with everything in it.
class TScratch {
public:
  TScratch();
  ~TScratch();
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::string& Path() const { return Folder; }
  std::string operator/(const std::string& Name) const { return Folder + Separator + Name; }
  std::vector<std::string> Names() const; // sorted

private:
  TTestFolder Made;
  std::string Folder;
};

std::vector<uint8_t> ReadAll(const std::string& FileName);
void WriteAll(const std::string& FileName, const std::vector<uint8_t>& Bytes);
std::u16string Wide(const std::string& Utf8);

} // namespace testfiles
