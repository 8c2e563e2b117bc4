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
