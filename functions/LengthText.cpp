/*
 * Formats song lengths as text. LengthText turns seconds into minutes rounded to two decimals,
 * using the caller's separator. ClockText and TotalClockText share one clock formatter and differ
 * only in whether hours are always shown.
 */
#include "functions/LengthText.h"

#include "functions/Rounding.h"

#include <charconv>

std::string LengthText(int32_t Duration, std::string_view DecimalSeparator) {
  const double Minutes = RoundDecimals(2, static_cast<double>(Duration) / 60.0);
  // to_chars ignores the C locale, which Qt sets from the environment.
  char Buffer[64];
  // The general format with 15 significant digits drops trailing zeros, so 120 s gives "2" and 90
  // s gives "1.5".
  const auto Result =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Minutes, std::chars_format::general, 15);
  std::string Text;
  for (const char* C = Buffer; C != Result.ptr; ++C) {
    if (*C == '.')
      Text += DecimalSeparator;
    else
      Text += *C;
  }
  // The padding applies only where a "," ends up second to last: 210 s gives 3.5, printed "3,5"
  // and padded to "3,50"; with "." it stays "3.5".
  if (Text.size() >= 2 && Text[Text.size() - 2] == ',')
    Text += '0';
  return Text;
}

namespace {

std::string TwoDigits(int64_t Value) {
  return (Value < 10 ? "0" : "") + std::to_string(Value);
}

std::string Clock(int64_t Seconds, bool AlwaysHours) {
  if (Seconds < 0)
    return {};
  const int64_t Hours = Seconds / 3600;
  // Minutes within the hour: 3725 s gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "1:02:05".
  const int64_t Minutes = Seconds / 60 % 60;
  const std::string Rest = TwoDigits(Seconds % 60);
  if (Hours == 0 && !AlwaysHours)
    return std::to_string(Minutes) + ":" + Rest;
  return std::to_string(Hours) + ":" + TwoDigits(Minutes) + ":" + Rest;
}

} // namespace

std::string ClockText(int64_t Seconds) {
  return Clock(Seconds, false);
}

std::string TotalClockText(int64_t Seconds) {
  return Clock(Seconds, true);
}
