#pragma once

// The characters every number text is made of, and the failure of a parse: shared by the
// readers of floats and of integers and by the key filter.
#include <cstddef>
#include <string>
#include <string_view>

#include "operations/number_text.h"

namespace operations::digit_text {

inline constexpr char Space = ' ';

inline bool IsDigit(char C) { return C >= '0' && C <= '9'; }
inline int DigitValue(char C) { return C - '0'; }

inline std::size_t SkipSpaces(std::string_view Text, std::size_t Position) {
  while (Position < Text.size() && Text[Position] == Space) ++Position;
  return Position;
}

// Throws the ConversionError that names Text as it was given, e.g. "'1,5a' is not a valid
// floating point value" for Kind "floating point".
[[noreturn]] inline void Reject(std::string_view Text, std::string_view Kind) {
  throw ConversionError("'" + std::string(Text) + "' is not a valid " + std::string(Kind) +
                        " value");
}

}  // namespace operations::digit_text
