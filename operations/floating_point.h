#pragma once

#include <cstdint>

namespace operations {

// The x87 control word every operation runs under: invalid operation, division by zero
// and overflow raise exceptions; denormal, underflow and inexact are masked; 64-bit
// significand; round to nearest, ties to even.
inline constexpr std::uint16_t ProgramControlWord = 0x1332;

// The same precision and rounding with all six exceptions masked, for the conversions.
inline constexpr std::uint16_t ConversionControlWord = 0x133F;

// x87 control word exception masks.
inline constexpr std::uint16_t DenormalMask = 0x0002;
inline constexpr std::uint16_t UnderflowMask = 0x0010;
inline constexpr std::uint16_t PrecisionMask = 0x0020;

// x87 status word flags.
inline constexpr std::uint16_t InvalidFlag = 0x0001;
inline constexpr std::uint16_t OverflowFlag = 0x0008;

// Initialises the x87 unit (empty register stack, no exception flags) and loads
// ProgramControlWord.
void LoadFloatingPointMode();

// Bit 6 of the control word is reserved; processors read it back as 1 whatever was loaded.
inline constexpr std::uint16_t ControlWordReservedBit = 0x0040;

// The control word in force, without its reserved bit.
std::uint16_t ReadControlWord();

// Holds the conversion mode for its lifetime: all exceptions masked, flags cleared on entry
// and on exit, the caller's control word restored on exit (also when an exception leaves).
class ConversionMode {
 public:
  ConversionMode();
  ~ConversionMode();
  ConversionMode(const ConversionMode&) = delete;
  ConversionMode& operator=(const ConversionMode&) = delete;

  // True when the control word in force rounds like the conversion mode and masks the
  // exceptions a conversion that cannot overflow may raise (denormal, underflow, inexact):
  // such a conversion then gives the same value without switching modes.
  static bool ComputesAlikeInCurrentMode();

  // True when an overflow or invalid operation has happened since entry, including in the
  // computation of Witness, which is complete before the flags are read.
  bool OverflowOrInvalid(const long double& Witness) const;

 private:
  std::uint16_t callerControlWord_;
};

}  // namespace operations
