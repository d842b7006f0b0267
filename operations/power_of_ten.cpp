/*
 * Scales by a power of ten with at most three table factors, dividing for a negative exponent
 * rather than multiplying by inexact reciprocals.
 */
#include "operations/power_of_ten.h"

#include <cstdlib>

namespace operations {

long double ScaleByPowerOfTen(long double Value, int Exponent) {
  using namespace power_of_ten;
  if (Exponent == 0) return Value;
  int const magnitude = std::abs(Exponent);
  long double factors[3];
  int count = 0;
  factors[count++] = Units[magnitude % UnitsCount];
  // The remainder leaves whole 512s to the last table: 1000 splits into 8 + 15 * 32 + 1 * 512.
  int const thirtyTwos = (magnitude / ThirtyTwoStep) % (ThirtyTwosCount + 1);
  if (thirtyTwos != 0) factors[count++] = ThirtyTwos[thirtyTwos - 1];
  int const fiveTwelves = magnitude / FiveTwelveStep;
  if (fiveTwelves != 0) factors[count++] = FiveTwelves[fiveTwelves - 1];
  for (int i = 0; i < count; ++i) {
    if (Exponent > 0) {
      Value *= factors[i];
    } else {
      Value /= factors[i];
    }
  }
  return Value;
}

}  // namespace operations
