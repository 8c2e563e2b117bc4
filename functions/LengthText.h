#pragma once
// The play length as the song table and the player show it: minutes with hundredths of a minute
// (not minutes and seconds), in the user's decimal notation.

#include <cstdint>
#include <string>
#include <string_view>

// Duration / 60 rounded to two places, in the shortest general form (up to 15 significant
// digits, no trailing zeros) with DecimalSeparator; then a "0" is appended when a "," is followed
// by exactly one character, so 210 s reads "3,50" but "3.5".
std::string LengthText(int32_t Duration, std::string_view DecimalSeparator);

// Seconds as a clock shows them: "m:ss" below an hour, "h:mm:ss" from an hour on; a negative or
// unknown length is empty.
std::string ClockText(int64_t Seconds);
// A total as "h:mm:ss", also below an hour ("0:03:25").
std::string TotalClockText(int64_t Seconds);
