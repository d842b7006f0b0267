#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace operations {

// The x87 80-bit extended format as it lies in memory: a 64-bit significand whose top bit
// is the explicit integer bit, then the sign above a 15-bit biased exponent. The bytes
// after these ten are padding.
class ExtendedBits {
 public:
  static constexpr std::size_t SignificandBytes = sizeof(std::uint64_t);
  static constexpr std::size_t ValueBytes = SignificandBytes + sizeof(std::uint16_t);
  static constexpr std::uint16_t SignBit = 0x8000;
  static constexpr std::uint16_t ExponentMask = 0x7FFF;  // all ones: infinities and NaNs
  static constexpr int ExponentBias = 16383;
  static constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

  enum class Class {
    Zero,
    Denormal,  // also the pseudo-denormal, which has the integer bit
    Normal,
    Infinity,
    NotANumber,
    Unsupported,  // no integer bit where one is due: the unit rejects it as an operand
  };

  constexpr ExtendedBits(std::uint16_t SignAndExponentBits, std::uint64_t SignificandBits)
      : signAndExponent_(SignAndExponentBits), significand_(SignificandBits) {}

  static ExtendedBits Of(long double Number) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(&Number);
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + SignificandBytes, sizeof signAndExponent);
    return {signAndExponent, significand};
  }

  long double Value() const {
    long double value = 0;
    auto* const bytes = reinterpret_cast<unsigned char*>(&value);
    std::memcpy(bytes, &significand_, sizeof significand_);
    std::memcpy(bytes + SignificandBytes, &signAndExponent_, sizeof signAndExponent_);
    return value;
  }

  constexpr std::uint16_t SignAndExponent() const { return signAndExponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr bool Negative() const { return (signAndExponent_ & SignBit) != 0; }
  constexpr int BiasedExponent() const { return signAndExponent_ & ExponentMask; }
  // For a normal value, 2^BinaryExponent() <= |value| < 2^(BinaryExponent() + 1).
  constexpr int BinaryExponent() const { return BiasedExponent() - ExponentBias; }

  constexpr Class Classify() const {
    bool const integerBit = (significand_ & IntegerBit) != 0;
    if (BiasedExponent() == 0) return significand_ == 0 ? Class::Zero : Class::Denormal;
    if (!integerBit) return Class::Unsupported;
    if (BiasedExponent() != ExponentMask) return Class::Normal;
    return significand_ == IntegerBit ? Class::Infinity : Class::NotANumber;
  }

  friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;

 private:
  std::uint16_t signAndExponent_;
  std::uint64_t significand_;
};

}  // namespace operations
