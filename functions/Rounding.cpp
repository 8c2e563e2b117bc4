#include "functions/Rounding.h"

#include <cmath>
#include <cstdint>

double RoundDecimals(int Places, double Value) {
  // Beyond these no double has digits left to round, and 10^Places would overflow or vanish.
  if (Places > 330 || Places < -330)
    return Value;
  const double Factor = std::pow(10.0, Places);
  const double Product = Value * Factor;
  // 2^63 is exactly representable; anything at or beyond it has no 64-bit whole number.
  if (!std::isfinite(Product) || std::fabs(Product) >= 9223372036854775808.0 || Factor == 0.0)
    return Value;
  // nearbyint rounds in the current mode, which is round-half-even unless someone changed it.
  const auto N = static_cast<int64_t>(std::nearbyint(Product));
  return static_cast<double>(N) / Factor;
}
