#pragma once

// The number text of the operand and result fields. One direction a file: the separator
// and key filter (number_text.cpp), reading a float (parse_float.cpp), reading an integer
// (parse_integer.cpp), writing a result (format_result.cpp).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "libraries/extended.h"

namespace operations {

// Written into a result field after any failure.
inline constexpr std::string_view ErrorText = "Error";

struct ConversionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Leaves Key as it is when it may reach an operand field (backspace, digit, the current
// decimal separator) and turns it into '\0', which the field discards, otherwise: a fraction
// is typed with the separator the parse reads.
void FilterOperandKey(char& Key);

// A decimal number in the current decimal separator: spaces, an optional sign, digits with
// at most one separator, an optional "E" or "e" with an optional sign and digits, spaces.
// With the comma:
//   " -12,5 " -> -12.5     ",5" -> 0.5     "2e3" -> 2000     "2E" -> 2
//   "1E1000" -> 10^1000 (beyond a double, inside extended)
//   "", "1.5", "1 000", "E2" and "1E4933" (too large) fail.
Extended ParseOperandFloat(std::string_view Text);  // throws ConversionError
// A 32-bit whole number, decimal or hexadecimal.
std::int32_t ParseOperandInteger(std::string_view Text);  // throws ConversionError
// The value with 15 significant digits in the current decimal separator; never fails.
// Rounded to 18 digits, then to 15 by the 16th digit alone. Plain notation from 0.0001 up
// to, not including, 10^15, judged after rounding; E-notation outside. With the comma:
//   0.0001 -> "0,0001"              0.00001 -> "1E-5"
//   999999999999999 -> "999999999999999"    999999999999999.9 -> "1E15"
//   1234567890123456 -> "1,23456789012346E15"
// Zero of either sign gives "0", the infinities "INF" and "-INF", NaN "NAN".
std::string FormatResult(Extended Value);

char DecimalSeparator();      // the process-wide separator now in force
void LoadDecimalSeparator();  // read it from the user's locale

}  // namespace operations
