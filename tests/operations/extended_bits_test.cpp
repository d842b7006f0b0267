/*
 * Pins the layout of the 80-bit extended format from two sides. Values encoded by the compiler are
 * split into fields and joined again, which ties the named bit patterns to real numbers. Patterns
 * built from those names are then classified straight from their bits, so even encodings that
 * arithmetic does not produce can be covered.
 */
#include "operations/extended_bits.h"

#include <cfloat>
#include <cstdint>

#include <gtest/gtest.h>

#include "extended_bits.h"

namespace {

using operations::ExtendedBits;
using Class = ExtendedBits::Class;

using namespace extended_patterns;

// Values the compiler lays out itself, against the fields read from their bytes, and back.
TEST(ExtendedBits, ReadsAndWritesTheFieldsOfKnownValues) {
  // The exponent is stored with 16383 added, and the leading 1 of the significand is an explicit
  // bit. So 0.75, which is 1.5 times 2^-1, has the exponent field One - 1 and the top two
  // significand bits set. The last two rows are the ends of the normal range: fields 32766 and 1
  // give 16383 and -16382.
  const struct {
    long double value;
    ExtendedBits bits;
    bool negative;
    int binaryExponent;
  } cases[] = {
      {1.0L, {One, Integer}, false, 0},
      {-2.0L, {Negative | (One + 1), Integer}, true, 1},
      {0.75L, {One - 1, Integer | Quiet}, false, -1},
      {LDBL_MAX, {AllOnes - 1, ~std::uint64_t{0}}, false, 16383},
      {-LDBL_MIN, {Negative | 1, Integer}, true, -16382},
  };
  for (const auto& c : cases) {
    ExtendedBits const read = ExtendedBits::Of(c.value);
    // The cast serves the failure message only; LDBL_MAX would show there as inf and -LDBL_MIN as
    // -0, as double cannot hold them.
    EXPECT_EQ(read.SignAndExponent(), c.bits.SignAndExponent()) << static_cast<double>(c.value);
    EXPECT_EQ(read.Significand(), c.bits.Significand()) << static_cast<double>(c.value);
    EXPECT_EQ(read.Negative(), c.negative) << static_cast<double>(c.value);
    EXPECT_EQ(read.BinaryExponent(), c.binaryExponent) << static_cast<double>(c.value);
    EXPECT_TRUE(ExtendedBits::Of(c.bits.Value()) == c.bits) << static_cast<double>(c.value);
  }
}

TEST(ExtendedBits, ClassifiesEveryKindOfPattern) {
  // Exponent field 0 means zero or denormal, even with the integer bit set. Above that the integer
  // bit is required, so {One, Quiet} is unsupported. With the field all ones and the integer bit
  // set, a fraction of zero is infinity and any other a NaN. The rows sit on both sides of these
  // borders, such as Integer - 1 with field 0 against Integer with field 1.
  const struct {
    ExtendedBits bits;
    Class expected;
    const char* name;
  } cases[] = {
      {{0, 0}, Class::Zero, "zero"},
      {{Negative, 0}, Class::Zero, "negative zero"},
      {{0, 1}, Class::Denormal, "smallest denormal"},
      {{Negative, Integer - 1}, Class::Denormal, "largest negative denormal"},
      {{0, Integer}, Class::Denormal, "pseudo-denormal"},
      {{1, Integer}, Class::Normal, "smallest normal"},
      {{Negative | One, Integer | 1}, Class::Normal, "negative normal"},
      {{AllOnes - 1, ~std::uint64_t{0}}, Class::Normal, "largest normal"},
      {{One, Quiet}, Class::Unsupported, "unnormal"},
      {{AllOnes, Integer}, Class::Infinity, "infinity"},
      {{Negative | AllOnes, Integer}, Class::Infinity, "negative infinity"},
      {{AllOnes, Integer | Quiet}, Class::NotANumber, "quiet NaN"},
      {{AllOnes, Integer | 1}, Class::NotANumber, "signalling NaN"},
      {{AllOnes, 0}, Class::Unsupported, "pseudo-infinity"},
      {{AllOnes, Quiet}, Class::Unsupported, "pseudo-NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bits.Classify(), c.expected) << c.name;
}

}  // namespace
