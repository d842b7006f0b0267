#pragma once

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

// Leaves Key as it is when it may reach an operand field (backspace, comma, digit) and
// turns it into '\0', which the field discards, otherwise.
void FilterOperandKey(char& Key);

// A decimal number with an optional exponent, in the current decimal separator.
Extended ParseOperandFloat(std::string_view Text);  // throws ConversionError
// A 32-bit whole number, decimal or hexadecimal.
std::int32_t ParseOperandInteger(std::string_view Text);  // throws ConversionError
// The value with 15 significant digits in the current decimal separator; never fails.
std::string FormatResult(Extended Value);

char DecimalSeparator();  // the process-wide separator now in force
void SetDecimalSeparator(char Separator);
void LoadDecimalSeparator();  // read it from the user's locale

}  // namespace operations
