/*
 * Checks the song-ordering helpers, from text to sorted rows. NaturalCompare is run in both
 * directions on each pair and only its sign counts. ParseSongOrder gets column names with and
 * without a leading minus, and also malformed texts. SortedRows is run on four rows for every
 * column and direction.
 */
#include "functions/SongOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(SongOrderTest, NaturalOrderWithoutLetterCase) {
  struct TCase {
    std::u16string A, B;
    int Sign;
  };
  // Digit runs compare by value, so "007" equals "7" and a 24-digit number still sorts above 23
  // nines. Letters compare without case, also beyond ASCII.
  const TCase Cases[] = {
      {u"2", u"10", -1},
      {u"Track 9.mp3", u"track 10.mp3", -1},
      {u"Track 10", u"Track 9b", 1},
      {u"abc", u"ABC", 0},
      {u"abc", u"abd", -1},
      {u"", u"a", -1},
      {u"007", u"7", 0},
      {u"1999", u"2000", -1},
      {u"99999999999999999999999", u"100000000000000000000000", -1},
      {u"a2b", u"a10a", -1},
      {u"Émile", u"émile", 0},
      {u"Ωmega", u"ωmega", 0},
      {u"Дом", u"дом", 0},
      {u"Łódź", u"łódź", 0},
      {u"Album/2.mp3", u"Album/10.mp3", -1},
  };
  for (const TCase& Case : Cases) {
    const int Sign = NaturalCompare(Case.A, Case.B);
    // NaturalCompare may return any magnitude, so both results are reduced to -1, 0 or 1 first.
    // The reversed call must give the opposite sign.
    EXPECT_EQ((Sign > 0) - (Sign < 0), Case.Sign) << std::string(Case.A.begin(), Case.A.end());
    const int Back = NaturalCompare(Case.B, Case.A);
    EXPECT_EQ((Back > 0) - (Back < 0), -Case.Sign);
  }
}

TEST(SongOrderTest, ColumnsParseWithAnOptionalReverse) {
  EXPECT_EQ(ParseSongOrder("title")->Column, TSongColumn::scTitle);
  EXPECT_FALSE(ParseSongOrder("title")->Reverse);
  EXPECT_EQ(ParseSongOrder("-Length")->Column, TSongColumn::scLength);
  EXPECT_TRUE(ParseSongOrder("-Length")->Reverse);
  for (const char* Name : {"filename", "length", "album", "title", "artist", "year"})
    EXPECT_TRUE(ParseSongOrder(Name)) << Name;
  // An empty text, a lone minus, a second minus, a plural or an unknown name all give no order.
  for (const char* Bad : {"", "-", "--title", "titles", "#", "name"})
    EXPECT_FALSE(ParseSongOrder(Bad)) << Bad;
}

TEST(SongOrderTest, SortsByNumbersAndTextsAndKeepsEqualRowsInOrder) {
  const std::vector<std::string> Names = {"b10.mp3", "B2.mp3", "a.mp3", "c.mp3"};
  std::vector<TSongFacts> Facts(4);
  Facts[0].Duration = 100;
  Facts[1].Duration = 9;
  Facts[2].Duration = 100;
  Facts[3].Duration = -1;
  Facts[0].Artist = u"Zed";
  Facts[1].Artist = u"alpha";
  Facts[2].Artist = u"Alpha";
  Facts[3].Artist = u"beta";
  Facts[0].Year = u"2010";
  Facts[1].Year = u"999";
  Facts[3].Year = u"2010";

  using TRows = std::vector<std::size_t>;
  struct TCase {
    TSongOrder Order;
    TRows Rows;
  };
  // By length, row 3 holds -1 and comes first, then 9, then the two rows of 100 in their given
  // order. By year, the empty year leads and "999" sorts before "2010" by value. "alpha" and
  // "Alpha" tie and stay as rows 1, 2. Every title is empty, so title order keeps the rows as
  // given.
  const TCase Cases[] = {
      {{TSongColumn::scFilename, false}, {2, 1, 0, 3}},
      {{TSongColumn::scFilename, true}, {3, 0, 1, 2}},
      {{TSongColumn::scLength, false}, {3, 1, 0, 2}},
      // Equal lengths keep their order in reverse too.
      {{TSongColumn::scLength, true}, {0, 2, 1, 3}},
      {{TSongColumn::scArtist, false}, {1, 2, 3, 0}},
      {{TSongColumn::scArtist, true}, {0, 3, 1, 2}},
      {{TSongColumn::scYear, false}, {2, 1, 0, 3}},
      {{TSongColumn::scYear, true}, {0, 3, 1, 2}},
      {{TSongColumn::scTitle, false}, {0, 1, 2, 3}},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(SortedRows(Names, Facts, Case.Order), Case.Rows)
        << static_cast<int>(Case.Order.Column) << " " << Case.Order.Reverse;
  // By name, no facts are needed.
  EXPECT_EQ(SortedRows(Names, {}, {TSongColumn::scFilename, false}), (TRows{2, 1, 0, 3}));
}

} // namespace

// Each text must come back unchanged after a parse, so the printed form is the lower-case name
// with a minus only for reverse.
TEST(SongOrderTextTest, ReadsBackAsTheSameOrder) {
  for (const char* Text : {"filename", "-length", "album", "-title", "artist", "-year"}) {
    const std::optional<TSongOrder> Order = ParseSongOrder(Text);
    ASSERT_TRUE(Order) << Text;
    EXPECT_EQ(SongOrderText(*Order), Text);
  }
}
