#pragma once
// The benchmark's corpus: MP3 files as a music folder holds them, written byte by byte. Each has
// an ID3v2.3 or v2.4 tag (title, artist, album, year, track, comment, a 40 KB picture in every
// fourth file, padding) before CBR or Xing VBR MPEG-1 layer III frames whose payload is noise.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The song of the given number, about AudioBytes of audio after its tag. With PictureBytes, its
// tag carries a picture of that size; otherwise every fourth song's carries one of 40 KB.
std::vector<uint8_t> MakeSong(int Index, std::size_t AudioBytes = 100 * 1024,
                              std::size_t PictureBytes = 0);

// Writes Count songs named "song-NNNNN.mp3" into Folder (made if missing); returns their paths.
// AudioBytes and PictureBytes as for MakeSong (AudioBytes at least 4096).
std::vector<std::string> MakeCorpus(const std::string& Folder, int Count,
                                    std::size_t AudioBytes = 100 * 1024,
                                    std::size_t PictureBytes = 0);

// A long CBR song of about TotalBytes with a tag that has no padding, written in pieces so that
// making it needs little memory.
void MakeBigSong(const std::string& Path, int64_t TotalBytes);

// The Count songs of Folder in name order, made first when the folder does not hold exactly
// Count files (so a corpus is made once and reused by later runs).
std::vector<std::string> CorpusIn(const std::string& Folder, int Count,
                                  std::size_t AudioBytes = 100 * 1024);

// Reads every file once, so that the measures after it find the files in the page cache.
void WarmCache(const std::vector<std::string>& Paths);

// Empties the page cache (Linux, as root); false when it cannot.
bool DropCaches();

} // namespace bench
