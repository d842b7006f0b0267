/*
 * Compares the tables of powers bit for bit with values strtold reads from text, then compares
 * scaling with the same products and quotients worked out here one factor at a time.
 */
#include "operations/power_of_ten.h"

#include <cstdlib>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "extended_bits.h"

namespace {

namespace pot = operations::power_of_ten;

// glibc's strtold rounds correctly, so it names the extended value nearest each power.
long double Nearest(int Exponent) {
  std::string const text = "1e" + std::to_string(Exponent);
  return std::strtold(text.c_str(), nullptr);
}

TEST(PowerOfTen, EveryConstantIsTheNearestExtendedValue) {
  const struct {
    const char* name;
    std::span<const long double> constants;
    int step;  // constants[i] is 1E(step * (firstMultiple + i))
    int firstMultiple;
  } tables[] = {
      {"Units", pot::Units, 1, 0},
      {"ThirtyTwos", pot::ThirtyTwos, pot::ThirtyTwoStep, 1},
      {"FiveTwelves", pot::FiveTwelves, pot::FiveTwelveStep, 1},
  };
  for (const auto& table : tables) {
    for (std::size_t i = 0; i < table.constants.size(); ++i) {
      // ThirtyTwos starts at 1E32, so index 14 stands for 32 * (1 + 14) = 480, while Units starts
      // at 1E0.
      int const exponent = table.step * (table.firstMultiple + static_cast<int>(i));
      EXPECT_TRUE(SameBits(table.constants[i], Nearest(exponent)))
          << table.name << '[' << i << "] against 1E" << exponent;
    }
  }
}

TEST(PowerOfTen, ScalingUsesUpToThreeFactorsInTurn) {
  // 5119 = 31 + 32 * 15 + 512 * 9
  volatile long double value = 3e-4000L;
  // 1E5119 is beyond the extended range, so it can be applied only in parts; 3e-4000 ends near
  // 3E1119. Each product is rounded, so the order of factors matters.
  long double expected = value * pot::Units[31];
  expected = expected * pot::ThirtyTwos[14];
  expected = expected * pot::FiveTwelves[8];
  EXPECT_TRUE(SameBits(operations::ScaleByPowerOfTen(value, 5119), expected));

  // 544 = 0 + 32 * 1 + 512 * 1: the unit factor 1E0 is applied too, and changes nothing.
  long double divided = value / pot::ThirtyTwos[0];
  divided = divided / pot::FiveTwelves[0];
  EXPECT_TRUE(SameBits(operations::ScaleByPowerOfTen(value, -544), divided));

  EXPECT_TRUE(SameBits(operations::ScaleByPowerOfTen(value, 0), value));
  // 5^27 fits the 64-bit significand, so 1E27 is exact and only the product is rounded.
  EXPECT_TRUE(operations::ScaleByPowerOfTen(7.0L, 27) == 7e27L) << "exact up to 1E27";
}

}  // namespace
