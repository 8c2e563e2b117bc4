/*
 * Parses, prints and applies a song table's sort order. ParseSongOrder and SongOrderText both walk
 * ColumnNames, so a name added there is read and written alike. SortedRows stable-sorts the row
 * indices 0..n-1 with one comparator: NaturalCompare for file names and tag texts, plain numeric
 * comparison for lengths. Fold and the digit-run helpers make NaturalCompare ignore letter case
 * and compare numbers by value.
 */
#include "functions/SongOrder.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace {

// The names are lower case because ParseSongOrder folds the input before comparing; SongOrderText
// writes them out unchanged.
constexpr std::array<std::pair<std::string_view, TSongColumn>, 6> ColumnNames{{
    {"filename", TSongColumn::scFilename},
    {"length", TSongColumn::scLength},
    {"album", TSongColumn::scAlbum},
    {"title", TSongColumn::scTitle},
    {"artist", TSongColumn::scArtist},
    {"year", TSongColumn::scYear},
}};

// Lower case for the letters of the Latin, Greek and Cyrillic alphabets people name songs in;
// other characters compare as they are.
char16_t Fold(char16_t C) {
  // Each capital here sits 0x20 below its small letter, so u'A' (0x41) becomes u'a' (0x61).
  if ((C >= u'A' && C <= u'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7) ||
      (C >= 0x391 && C <= 0x3AB && C != 0x3A2) || (C >= 0x410 && C <= 0x42F))
    return static_cast<char16_t>(C + 0x20);
  // These capitals sit 0x50 below their small letters, so 0x400 folds to 0x450.
  if (C >= 0x400 && C <= 0x40F)
    return static_cast<char16_t>(C + 0x50);
  // Latin Extended-A pairs each capital with the small letter after it.
  if (C == 0x178)
    return 0xFF;
  if (C >= 0x100 && C <= 0x17E && C != 0x130 && C != 0x131 && C != 0x138 && C != 0x149) {
    // Capitals are even up to 0x138 and from 0x14A to 0x177, and odd from 0x139 to 0x148. So 0x100
    // becomes 0x101 and 0x139 becomes 0x13A, while 0x101 and 0x13A come back unchanged.
    const bool EvenCapitals = C < 0x139 || (C > 0x149 && C < 0x178);
    if ((C % 2 == 0) == EvenCapitals)
      return static_cast<char16_t>(C + 1);
  }
  return C;
}

bool IsDigit(char16_t C) {
  return C >= u'0' && C <= u'9';
}

// Moves i past the digits that start at i and returns them; the result is empty if Text[i] is not
// a digit.
std::u16string_view DigitRun(std::u16string_view Text, std::size_t& i) {
  const std::size_t Start = i;
  while (i < Text.size() && IsDigit(Text[i]))
    ++i;
  return Text.substr(Start, i - Start);
}

// Two runs of digits by value, whatever their length.
int CompareNumbers(std::u16string_view A, std::u16string_view B) {
  // Leading zeros are dropped, so "007" equals "7", and an all-zero run becomes empty. After that
  // the longer run is the larger number, and runs of equal length compare digit by digit.
  const auto Significant = [](std::u16string_view Run) {
    const auto First = Run.find_first_not_of(u'0');
    return First == std::u16string_view::npos ? std::u16string_view() : Run.substr(First);
  };
  A = Significant(A);
  B = Significant(B);
  if (A.size() != B.size())
    return A.size() < B.size() ? -1 : 1;
  const int Digits = A.compare(B);
  return Digits < 0 ? -1 : (Digits > 0 ? 1 : 0);
}

// Only the tag-text columns reach here; any other column gets Year.
const std::u16string& Text(const TSongFacts& Song, TSongColumn Column) {
  switch (Column) {
  case TSongColumn::scAlbum:
    return Song.Album;
  case TSongColumn::scTitle:
    return Song.Title;
  case TSongColumn::scArtist:
    return Song.Artist;
  default:
    return Song.Year;
  }
}

} // namespace

std::optional<TSongOrder> ParseSongOrder(std::string_view Text) {
  TSongOrder Order;
  // "-year" sets Reverse and leaves "year" to match; a lone "-" matches no name and gives nothing.
  if (!Text.empty() && Text.front() == '-') {
    Order.Reverse = true;
    Text.remove_prefix(1);
  }
  for (const auto& [Name, Column] : ColumnNames) {
    if (Name.size() == Text.size() &&
        std::equal(Name.begin(), Name.end(), Text.begin(), [](char N, char T) {
          // Each byte is folded as a code point below 256, so "YEAR" matches "year".
          return N == static_cast<char>(Fold(static_cast<unsigned char>(T)));
        })) {
      Order.Column = Column;
      return Order;
    }
  }
  return std::nullopt;
}

int NaturalCompare(std::u16string_view A, std::u16string_view B) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < A.size() && j < B.size()) {
    // When both sides hold digits, each whole run compares as a number, so "track2" sorts before
    // "track10". Equal numbers such as "07" and "7" skip both runs even though their lengths
    // differ.
    if (IsDigit(A[i]) && IsDigit(B[j])) {
      if (const int Numbers = CompareNumbers(DigitRun(A, i), DigitRun(B, j)); Numbers != 0)
        return Numbers;
      continue;
    }
    const char16_t X = Fold(A[i++]);
    const char16_t Y = Fold(B[j++]);
    if (X != Y)
      return X < Y ? -1 : 1;
  }
  // One text is a prefix of the other, so the longer sorts after: "a" before "ab".
  if (i < A.size())
    return 1;
  return j < B.size() ? -1 : 0;
}

bool NeedsFacts(TSongColumn Column) {
  return Column != TSongColumn::scFilename;
}

std::vector<std::size_t> SortedRows(const std::vector<std::string>& Names,
                                    const std::vector<TSongFacts>& Facts, TSongOrder Order) {
  std::vector<std::size_t> Rows(Names.size());
  std::iota(Rows.begin(), Rows.end(), std::size_t{0});
  // Without facts for every row there are no keys to sort by, so the rows come back in list order.
  if (NeedsFacts(Order.Column) && Facts.size() < Names.size())
    return Rows;
  // Compared keys: a row's sign of difference, never its position, so equal keys stay in order
  // both ways.
  std::vector<std::u16string> Keys;
  // File names are converted once here rather than in every comparison.
  if (Order.Column == TSongColumn::scFilename) {
    Keys.reserve(Names.size());
    for (const std::string& Name : Names)
      Keys.push_back(platform::SystemToWide(Name));
  }
  const auto Compare = [&](std::size_t X, std::size_t Y) {
    switch (Order.Column) {
    case TSongColumn::scFilename:
      return NaturalCompare(Keys[X], Keys[Y]);
    case TSongColumn::scLength:
      return Facts[X].Duration < Facts[Y].Duration
                 ? -1
                 : (Facts[X].Duration > Facts[Y].Duration ? 1 : 0);
    default:
      return NaturalCompare(Text(Facts[X], Order.Column), Text(Facts[Y], Order.Column));
    }
  };
  std::stable_sort(Rows.begin(), Rows.end(), [&](std::size_t X, std::size_t Y) {
    const int Sign = Compare(X, Y);
    // With keys b, a, b in rows 0, 1, 2 and Reverse set, the result is 0, 2, 1.
    return Order.Reverse ? Sign > 0 : Sign < 0;
  });
  return Rows;
}

std::string SongOrderText(TSongOrder Order) {
  for (const auto& [Name, Column] : ColumnNames)
    if (Column == Order.Column)
      return (Order.Reverse ? "-" : "") + std::string(Name);
  // Reached only for a column missing from ColumnNames.
  return {};
}
