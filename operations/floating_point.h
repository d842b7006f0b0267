#pragma once

// The x87 unit's and SSE's control and status bits, and the floating-point mode the program
// runs under. The conversions' own mode is in conversion_mode.h.

#include <cstdint>

namespace operations {

// x87 control word exception masks.
inline constexpr std::uint16_t InvalidMask = 0x0001;
inline constexpr std::uint16_t DenormalMask = 0x0002;
inline constexpr std::uint16_t DivisionByZeroMask = 0x0004;
inline constexpr std::uint16_t OverflowMask = 0x0008;
inline constexpr std::uint16_t UnderflowMask = 0x0010;
inline constexpr std::uint16_t PrecisionMask = 0x0020;
inline constexpr std::uint16_t AllExceptionMasks =
    InvalidMask | DenormalMask | DivisionByZeroMask | OverflowMask | UnderflowMask | PrecisionMask;

// Bit 6 of the control word is reserved; processors read it back as 1 whatever was loaded.
inline constexpr std::uint16_t ControlWordReservedBit = 0x0040;

// A control word as the program compares it: without the reserved bit.
constexpr std::uint16_t WithoutReservedBit(std::uint16_t ControlWord) {
  return static_cast<std::uint16_t>(ControlWord & ~ControlWordReservedBit);
}

// x87 control word precision control (significand width) and rounding control fields.
inline constexpr std::uint16_t PrecisionControl = 0x0300;
inline constexpr std::uint16_t ExtendedPrecision = 0x0300;  // 64-bit significand
inline constexpr std::uint16_t RoundingControl = 0x0C00;
inline constexpr std::uint16_t RoundToNearest = 0x0000;

// Bit 12 (infinity control) has no effect since the 80387; the program keeps it set.
inline constexpr std::uint16_t InfinityControl = 0x1000;

// The x87 control word every operation runs under: invalid operation, division by zero
// and overflow raise exceptions; denormal, underflow and inexact are masked; 64-bit
// significand; round to nearest, ties to even.
inline constexpr std::uint16_t ProgramControlWord = InfinityControl | ExtendedPrecision |
                                                    RoundToNearest | DenormalMask | UnderflowMask |
                                                    PrecisionMask;
static_assert(ProgramControlWord == 0x1332);

// The same precision and rounding with all six exceptions masked, for the conversions.
inline constexpr std::uint16_t ConversionControlWord = ProgramControlWord | AllExceptionMasks;
static_assert(ConversionControlWord == 0x133F);

// x87 status word flags.
inline constexpr std::uint16_t InvalidFlag = 0x0001;
inline constexpr std::uint16_t OverflowFlag = 0x0008;

// MXCSR exception masks (bits 7 to 12) and exception flags (the low six bits).
inline constexpr std::uint32_t MxcsrInvalidMask = 1u << 7;
inline constexpr std::uint32_t MxcsrDivisionByZeroMask = 1u << 9;
inline constexpr std::uint32_t MxcsrOverflowMask = 1u << 10;
inline constexpr std::uint32_t MxcsrFlags = 0x3Fu;

// The three SSE exceptions unmasked inside a library call, as on the x87 unit.
inline constexpr std::uint32_t MxcsrFailureMasks =
    MxcsrInvalidMask | MxcsrDivisionByZeroMask | MxcsrOverflowMask;

// Initialises the x87 unit (empty register stack, no exception flags) and loads
// ProgramControlWord.
void LoadFloatingPointMode();

// The control word in force, without its reserved bit.
std::uint16_t ReadControlWord();

// Loads Word as the x87 control word, as it is.
void LoadControlWord(std::uint16_t Word);

std::uint32_t ReadMxcsr();
void WriteMxcsr(std::uint32_t Value);

}  // namespace operations
