#pragma once

// Value rounded to Places decimal places (negative places round to tens, hundreds...): the
// product with 10^Places is rounded to a whole 64-bit number, halves to the even neighbour.
// A value whose product does not fit in 64 bits (or is not finite) comes back unchanged.
double RoundDecimals(int Places, double Value);
