// Reading an operand text as a 32-bit whole number, decimal or hexadecimal.
#include <cstdint>
#include <optional>
#include <string_view>

#include "operations/digit_text.h"
#include "operations/number_text.h"

namespace operations {
namespace {

using digit_text::DigitValue;
using digit_text::IsDigit;
using digit_text::SkipSpaces;

[[noreturn]] void RejectInteger(std::string_view Text) { digit_text::Reject(Text, "integer"); }

constexpr std::uint64_t Int32Magnitude = 2147483648u;  // |INT32_MIN|
// Hexadecimal text may use all 32 bits, so its limit is higher than the decimal one.
constexpr std::uint64_t UInt32Max = 0xFFFFFFFFu;

int HexDigitValue(char C) {
  if (IsDigit(C)) return DigitValue(C);
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The length of a hexadecimal prefix at the start of Text, or 0.
std::size_t HexPrefixLength(std::string_view Text) {
  if (Text.empty()) return 0;
  if (Text[0] == '$' || Text[0] == 'x' || Text[0] == 'X') return 1;
  // A lone "0" or a text such as "012" has no prefix and is read as decimal.
  if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) return 2;
  return 0;
}

// A sign is no hexadecimal digit, so "$-1" fails, as does a prefix with nothing after it.
std::optional<std::int32_t> ReadHexadecimal(std::string_view Digits) {
  if (Digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char const c : Digits) {
    int const digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so value stays below 2^36 and cannot wrap however long the text;
    // leading zeros do no harm.
    if (value > UInt32Max) return std::nullopt;
  }
  // A 32-bit pattern in two's complement: $FFFFFFFF is -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ReadDecimal(std::string_view Text) {
  bool negative = false;
  if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
    negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  if (Text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char const c : Text) {
    if (!IsDigit(c)) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(DigitValue(c));
    // 2147483648 must pass here, since it is valid after a minus sign; the sign is settled below.
    if (magnitude > Int32Magnitude) return std::nullopt;
  }
  // Negated in 64 bits, because 2147483648 itself does not fit in 32.
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  if (magnitude == Int32Magnitude) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

}  // namespace

std::int32_t ParseOperandInteger(std::string_view Text) {
  // Only leading spaces are skipped: a trailing one reaches the digit loops and fails there.
  std::string_view const number = Text.substr(SkipSpaces(Text, 0));
  std::size_t const prefix = HexPrefixLength(number);
  // The prefix is looked for before any sign, so "-$10" goes to ReadDecimal and fails at the "$".
  std::optional<std::int32_t> const value =
      prefix != 0 ? ReadHexadecimal(number.substr(prefix)) : ReadDecimal(number);
  if (!value) RejectInteger(Text);
  return *value;
}

}  // namespace operations
