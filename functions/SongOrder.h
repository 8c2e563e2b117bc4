#pragma once
// The order of the songs by one column of the table: numbers and lengths as numbers, names and
// texts in a natural order without letter case ("2" before "10"); rows with equal keys keep their
// order, also in reverse.

#include "functions/SongReads.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The columns a table can be sorted by; the values are the table's column numbers.
enum class TSongColumn { scFilename = 1, scLength, scAlbum, scTitle, scArtist, scYear };

struct TSongOrder {
  TSongColumn Column = TSongColumn::scFilename;
  bool Reverse = false;
};

// "filename", "length", "album", "title", "artist" or "year" (any letter case); a leading "-"
// reverses. Nothing for any other text.
std::optional<TSongOrder> ParseSongOrder(std::string_view Text);

// Below zero, zero or above when A comes before, with or after B: runs of digits compare by
// their value, letters without case.
int NaturalCompare(std::u16string_view A, std::u16string_view B);

// The rows' indices in the order: Names[i] is row i's Filename text (the system's 8-bit string),
// Facts[i] its length and tag texts; Facts may be empty when the column is the Filename.
std::vector<std::size_t> SortedRows(const std::vector<std::string>& Names,
                                    const std::vector<TSongFacts>& Facts, TSongOrder Order);

// Whether the column's keys come from the songs' facts (which must be read first).
bool NeedsFacts(TSongColumn Column);

// The order as ParseSongOrder reads it ("-year").
std::string SongOrderText(TSongOrder Order);
