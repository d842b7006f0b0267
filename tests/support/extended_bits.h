#pragma once

#include <cstdint>
#include <ios>
#include <sstream>

#include <gtest/gtest.h>

#include "operations/extended_bits.h"

// Parts of 80-bit patterns, to write a table of them.
namespace extended_patterns {
inline constexpr std::uint16_t Negative = operations::ExtendedBits::SignBit;
inline constexpr std::uint16_t AllOnes = operations::ExtendedBits::ExponentMask;  // not finite
inline constexpr std::uint16_t One = operations::ExtendedBits::ExponentBias;      // 1.0's exponent
inline constexpr std::uint64_t Integer = operations::ExtendedBits::IntegerBit;
inline constexpr std::uint64_t Quiet = Integer >> 1;  // the top fraction bit
}  // namespace extended_patterns

// Builds an 80-bit extended value from its bits, for cases a decimal literal cannot pin.
inline long double ExtendedFromBits(std::uint16_t SignAndExponent, std::uint64_t Significand) {
  return operations::ExtendedBits(SignAndExponent, Significand).Value();
}

// Equal to the last bit, which also tells -0 from 0; a failure shows both patterns.
inline ::testing::AssertionResult SameBits(long double A, long double B) {
  auto const a = operations::ExtendedBits::Of(A);
  auto const b = operations::ExtendedBits::Of(B);
  if (a == b) return ::testing::AssertionSuccess();
  std::ostringstream patterns;
  patterns << std::hex << std::uppercase << a.SignAndExponent() << ':' << a.Significand()
           << " is not " << b.SignAndExponent() << ':' << b.Significand();
  return ::testing::AssertionFailure() << patterns.str();
}
