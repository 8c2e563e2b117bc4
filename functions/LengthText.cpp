#include "functions/LengthText.h"

#include "functions/Rounding.h"

#include <charconv>

std::string LengthText(int32_t Duration, std::string_view DecimalSeparator) {
  const double Minutes = RoundDecimals(2, static_cast<double>(Duration) / 60.0);
  // to_chars ignores the C locale, which Qt sets from the environment.
  char Buffer[64];
  const auto Result =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Minutes, std::chars_format::general, 15);
  std::string Text;
  for (const char* C = Buffer; C != Result.ptr; ++C) {
    if (*C == '.')
      Text += DecimalSeparator;
    else
      Text += *C;
  }
  if (Text.size() >= 2 && Text[Text.size() - 2] == ',')
    Text += '0';
  return Text;
}
