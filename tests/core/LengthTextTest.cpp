#include "functions/LengthText.h"

#include <gtest/gtest.h>

namespace {

TEST(LengthTextTest, MinutesWithHundredthsInBothNotations) {
  struct Case {
    int32_t Duration;
    const char* Comma;
    const char* Point;
  };
  const Case Cases[] = {
      {0, "0", "0"},
      {30, "0,50", "0.5"},
      {61, "1,02", "1.02"},
      {210, "3,50", "3.5"},
      {225, "3,75", "3.75"},
      {240, "4", "4"},
      {245, "4,08", "4.08"},
      {1, "0,02", "0.02"},       // 0.01666 rounds up
      {3, "0,05", "0.05"},       // exactly 0.05
      {6000, "100", "100"},      // no exponent for big whole numbers
      {6006, "100,10", "100.1"}, // the "0" follows the comma, not the point
      {-30, "-0,50", "-0.5"},    // whatever the reader reports
      {2147483647, "35791394,12", "35791394.12"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(LengthText(C.Duration, ","), C.Comma) << C.Duration;
    EXPECT_EQ(LengthText(C.Duration, "."), C.Point) << C.Duration;
  }
}

TEST(LengthTextTest, AnySeparatorTakesThePointsPlace) {
  // An Arabic locale's separator is more than one byte of UTF-8.
  EXPECT_EQ(LengthText(90, "\xd9\xab"), "1\xd9\xab"
                                        "5");
  EXPECT_EQ(LengthText(245, "\xd9\xab"), "4\xd9\xab"
                                         "08");
}

} // namespace

TEST(LengthTextTest, ClockTextsWithAndWithoutHours) {
  struct Case {
    int64_t Seconds;
    const char* Clock;
    const char* Total;
  };
  const Case Cases[] = {
      {0, "0:00", "0:00:00"},
      {9, "0:09", "0:00:09"},
      {61, "1:01", "0:01:01"},
      {3599, "59:59", "0:59:59"},
      {3600, "1:00:00", "1:00:00"},
      {3725, "1:02:05", "1:02:05"},
      {36000 + 59, "10:00:59", "10:00:59"},
      {int64_t{2147483647} * 100, "59652323:31:40", "59652323:31:40"}, // a sum of many songs
      {-1, "", ""},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ClockText(C.Seconds), C.Clock) << C.Seconds;
    EXPECT_EQ(TotalClockText(C.Seconds), C.Total) << C.Seconds;
  }
}
