#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <sstream>

#include "operations/extended_bits.h"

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
