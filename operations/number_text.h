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

// Key filter of the operand fields.
// - keeps: Backspace, a digit, the current decimal separator (a fraction is typed with the
//   separator the parse reads);
// - refuses every other key by making it '\0', which the field discards.
void FilterOperandKey(char& Key);

// A decimal number in the current decimal separator.
// - grammar: spaces, an optional sign, digits with at most one separator, an optional "E" or
//   "e" with an optional sign and digits, spaces;
// - the exponent's digits are read while its magnitude is below 500: one below 5000 is read
//   whole; one of 5000 or more leaves digits unread, and the text is refused;
// - below the extended range: a denormal, or 0;
// - fails (ConversionError): a text outside the grammar; a value, or its digits read as one
//   whole number, beyond the extended range.
// With the comma:
//   " -12,5 " -> -12.5     ",5" -> 0.5     "2e3" -> 2000     "2E" -> 2
//   "1E1000" -> 10^1000 (beyond a double, inside extended)    "1E-4999" -> 0
//   "", "1.5", "1 000", "E2", "1E4933" (too large), "1E-5000" and "1E-10000" fail.
Extended ParseOperandFloat(std::string_view Text);  // throws ConversionError
// A 32-bit whole number, decimal or hexadecimal.
std::int32_t ParseOperandInteger(std::string_view Text);  // throws ConversionError
// The value with 15 significant digits in the current decimal separator; never fails.
// - rounds to 18 digits, then to 15 by the 16th digit alone;
// - plain notation from 0.0001 up to, not including, 10^15, judged after rounding;
//   E-notation outside;
// - zero of either sign and every denormal give "0"; the infinities "INF" and "-INF"; NaN and
//   every pattern the unit cannot compute with "NAN".
// With the comma:
//   0.0001 -> "0,0001"              0.00001 -> "1E-5"
//   999999999999999 -> "999999999999999"    999999999999999.9 -> "1E15"
//   1234567890123456 -> "1,23456789012346E15"
std::string FormatResult(Extended Value);

char DecimalSeparator();      // the process-wide separator now in force
void LoadDecimalSeparator();  // read it from the user's locale

}  // namespace operations
