#pragma once
// TagLib as a black-box yardstick: the same song-table fields and the same tag change through a
// widely used tag library. Without TagLib (pkg-config "taglib") every call reports it missing.

#include <cstdint>
#include <string>

namespace bench {

// What a song-table read yields, summed so that nothing is optimised away and the readers can
// be compared: the length in seconds, the characters of title, artist, album and year.
struct TSongSums {
  int64_t Seconds = 0;
  int64_t Text = 0;
};

bool HaveTagLib();
TSongSums TagLibReadSong(const std::string& Path);
// Sets the ID3v2 title and saves the file in its own tag version; false on failure.
bool TagLibSetTitle(const std::string& Path, const std::string& Title);

} // namespace bench
