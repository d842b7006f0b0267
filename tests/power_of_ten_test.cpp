/*
 * Checks the tables of powers of ten bit for bit against strtold, then ScaleByPowerOfTen against
 * the same steps done by hand with factors from those tables.
 */
#include "operations/power_of_ten.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "extended_bits.h"

namespace {

namespace pot = operations::power_of_ten;

// glibc's strtold rounds correctly, so it names the extended value nearest each power.
long double Nearest(int Exponent) {
  std::string const text = "1e" + std::to_string(Exponent);
  return std::strtold(text.c_str(), nullptr);
}

TEST(PowerOfTen, EveryConstantIsTheNearestExtendedValue) {
  for (int i = 0; i < pot::UnitsCount; ++i) {
    EXPECT_TRUE(SameBits(pot::Units[static_cast<std::size_t>(i)], Nearest(i))) << "1E" << i;
  }
  for (int i = 0; i < pot::ThirtyTwosCount; ++i) {
    // Entry 0 is one whole step, not 1E0: with a step of 32, i = 14 stands for 1E480.
    int const exponent = pot::ThirtyTwoStep * (i + 1);
    EXPECT_TRUE(SameBits(pot::ThirtyTwos[static_cast<std::size_t>(i)], Nearest(exponent)))
        << "1E" << exponent;
  }
  for (int i = 0; i < pot::FiveTwelvesCount; ++i) {
    int const exponent = pot::FiveTwelveStep * (i + 1);
    EXPECT_TRUE(SameBits(pot::FiveTwelves[static_cast<std::size_t>(i)], Nearest(exponent)))
        << "1E" << exponent;
  }
}

TEST(PowerOfTen, ScalingUsesUpToThreeFactorsInTurn) {
  // 5119 = 31 + 32 * 15 + 512 * 9
  volatile long double value = 3e-4000L;
  // Each product is rounded, so another order of the factors could change the last bits.
  long double expected = value * pot::Units[31];
  expected = expected * pot::ThirtyTwos[14];
  expected = expected * pot::FiveTwelves[8];
  EXPECT_TRUE(SameBits(operations::ScaleByPowerOfTen(value, 5119), expected));

  // 544 = 0 + 32 * 1 + 512 * 1: the unit factor 1E0 is applied too, and changes nothing.
  long double divided = value / pot::ThirtyTwos[0];
  divided = divided / pot::FiveTwelves[0];
  EXPECT_TRUE(SameBits(operations::ScaleByPowerOfTen(value, -544), divided));

  EXPECT_TRUE(SameBits(operations::ScaleByPowerOfTen(value, 0), value));
  // 5^27, about 7.45e18, fits a 64-bit significand, so 1E27 is exact and the product is rounded
  // only once, as the literal is.
  EXPECT_TRUE(operations::ScaleByPowerOfTen(7.0L, 27) == 7e27L) << "exact up to 1E27";
}

}  // namespace
