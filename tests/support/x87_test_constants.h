#pragma once

// Processor constants only the tests name: the program never loads these modes itself.
#include <cstdint>

#include "operations/floating_point.h"

namespace operations {

inline constexpr std::uint16_t DoublePrecision = 0x0200;  // 53-bit significand
inline constexpr std::uint16_t RoundTowardZero = 0x0C00;

// x87 status word flags.
inline constexpr std::uint16_t DivisionByZeroFlag = 0x0004;
inline constexpr std::uint16_t ErrorSummaryFlag = 0x0080;

// The x87 tag word with all eight registers empty.
inline constexpr std::uint16_t EmptyTagWord = 0xFFFF;

// MXCSR: every exception masked, and rounding down.
inline constexpr std::uint32_t MxcsrAllMasks = 0x3Fu << 7;
inline constexpr std::uint32_t MxcsrRoundDown = 1u << 13;

}  // namespace operations
