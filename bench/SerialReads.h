#pragma once
// The yardstick of the window's fills: what the song table reads, with one MPEG reader and one
// tag object, song after song.

#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "platform/Text.h"

#include <string>
#include <vector>

namespace bench {

// Reads every song as the table does; returns a sum of what was read, so nothing is left out.
inline long long ReadInOrder(const std::vector<std::string>& Paths) {
  TMpegInfo Info;
  TID3v2Tag Tag;
  long long Check = 0;
  for (const std::string& P : Paths) {
    const std::u16string Name = platform::SystemToWide(P);
    Info.LoadFromFile(Name);
    Tag.ReadFromFile(Name);
    Check += Info.Duration + static_cast<long long>(Tag.GetAlbum().size() + Tag.GetTitle().size() +
                                                    Tag.GetArtist().size() + Tag.GetYear().size());
  }
  return Check;
}

} // namespace bench
