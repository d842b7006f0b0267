// Reading an operand text as an extended value: the grammar, then the scaling.
#include <cstdint>
#include <optional>
#include <string_view>

#include "operations/conversion_mode.h"
#include "operations/digit_text.h"
#include "operations/number_text.h"
#include "operations/power_of_ten.h"

namespace operations {
namespace {

using digit_text::DigitValue;
using digit_text::IsDigit;
using digit_text::SkipSpaces;

[[noreturn]] void RejectFloat(std::string_view Text) { digit_text::Reject(Text, "floating point"); }

// Reading of the exponent's digits stops once its magnitude reaches this.
constexpr int ExponentReadLimit = 500;

// Up to this the accumulator takes one more digit without leaving 64 bits, and every whole
// number of 64 bits is exact in the extended significand.
constexpr std::uint64_t ExactAccumulatorLimit = 1844674407370955160u;

// What the grammar yields: the digits, accumulated while they stay exact, and the
// power of ten they are to be scaled by.
struct DecimalText {
  bool negative = false;
  std::uint64_t leading = 0;           // the digits that fit the accumulator exactly
  std::string_view trailing;           // the digits beyond them, possibly with the separator inside
  std::int64_t scale = 0;              // the exponent minus the count of fraction digits
  std::int64_t significantDigits = 0;  // from the first digit that is not 0
};

std::optional<DecimalText> ReadDecimalText(std::string_view Text, char Separator) {
  DecimalText number;
  std::size_t position = SkipSpaces(Text, 0);
  std::size_t const end = Text.size();
  if (position < end && (Text[position] == '+' || Text[position] == '-')) {
    number.negative = Text[position] == '-';
    ++position;
  }

  bool consumed = false;
  std::size_t trailingStart = std::string_view::npos;
  auto takeDigit = [&](std::size_t at) {
    if (number.significantDigits != 0 || Text[at] != '0') ++number.significantDigits;
    if (trailingStart == std::string_view::npos && number.leading <= ExactAccumulatorLimit) {
      number.leading = number.leading * 10 + static_cast<std::uint64_t>(DigitValue(Text[at]));
    } else if (trailingStart == std::string_view::npos) {
      trailingStart = at;
    }
  };
  while (position < end && IsDigit(Text[position])) {
    takeDigit(position++);
    consumed = true;
  }
  std::int64_t fractionDigits = 0;
  if (position < end && Text[position] == Separator) {
    ++position;
    consumed = true;
    while (position < end && IsDigit(Text[position])) {
      takeDigit(position++);
      ++fractionDigits;
    }
  }
  if (!consumed) return std::nullopt;
  if (trailingStart != std::string_view::npos) {
    number.trailing = Text.substr(trailingStart, position - trailingStart);
  }

  int exponent = 0;
  if (position < end && (Text[position] == 'E' || Text[position] == 'e')) {
    ++position;
    bool negativeExponent = false;
    if (position < end && (Text[position] == '+' || Text[position] == '-')) {
      negativeExponent = Text[position] == '-';
      ++position;
    }
    while (position < end && IsDigit(Text[position]) && exponent < ExponentReadLimit) {
      exponent = exponent * 10 + DigitValue(Text[position++]);
    }
    if (negativeExponent) exponent = -exponent;
  }

  position = SkipSpaces(Text, position);
  if (position != end) return std::nullopt;
  number.scale = exponent - fractionDigits;
  return number;
}

Extended DecimalValue(const DecimalText& Number) {
  auto value = static_cast<Extended>(Number.leading);
  for (char const c : Number.trailing) {
    if (!IsDigit(c)) continue;  // the separator
    value = value * 10.0L;
    value = value + static_cast<Extended>(DigitValue(c));
  }
  if (Number.scale <= -power_of_ten::Limit) {
    value = 0.0L;
  } else {
    value = ScaleByPowerOfTen(value, static_cast<int>(Number.scale));
  }
  return Number.negative ? -value : value;
}

// A value below 10^DigitsThatCannotOverflow lies inside the extended range.
constexpr std::int64_t DigitsThatCannotOverflow = 4931;

// Whether the value, and every step towards it, stays below the largest extended value:
// the accumulated digits are below 10^significantDigits and no factor is below 1 when the
// scale is positive.
bool CannotOverflow(const DecimalText& Number) {
  return Number.significantDigits <= DigitsThatCannotOverflow &&
         Number.significantDigits + Number.scale <= DigitsThatCannotOverflow;
}

// The same, kept out of line so that none of its arithmetic can be moved across the mode
// switch around the call.
[[gnu::noinline]] Extended DecimalValueOutOfLine(const DecimalText& Number) {
  return DecimalValue(Number);
}

}  // namespace

Extended ParseOperandFloat(std::string_view Text) {
  std::optional<DecimalText> const number = ReadDecimalText(Text, DecimalSeparator());
  if (!number) RejectFloat(Text);
  // Loading a control word is slow on some processors; most texts need no other mode.
  if (CannotOverflow(*number) && ConversionMode::ComputesAlikeInCurrentMode()) {
    return DecimalValue(*number);
  }
  ConversionMode const mode;
  Extended const value = DecimalValueOutOfLine(*number);
  if (mode.OverflowOrInvalid(value)) RejectFloat(Text);
  return value;
}

}  // namespace operations
