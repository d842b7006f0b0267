#pragma once

#include <cstdint>
#include <cstring>

// Builds an 80-bit extended value from its bits, for cases a decimal literal cannot pin.
inline long double ExtendedFromBits(std::uint16_t SignAndExponent, std::uint64_t Significand) {
  long double value = 0;
  std::memcpy(&value, &Significand, sizeof Significand);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &SignAndExponent, sizeof SignAndExponent);
  return value;
}

inline bool SameBits(long double A, long double B) { return std::memcmp(&A, &B, 10) == 0; }
