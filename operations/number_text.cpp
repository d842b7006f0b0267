#include "operations/number_text.h"

#include <array>
#include <cassert>
#include <cstring>
#include <optional>

#include "operations/extended_bits.h"
#include "operations/floating_point.h"
#include "operations/power_of_ten.h"
#include "platform/locale_separator.h"

namespace operations {
namespace {

char decimalSeparator = '.';

constexpr char Backspace = 8;
constexpr char Space = ' ';

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
int DigitValue(char C) { return C - '0'; }

std::size_t SkipSpaces(std::string_view Text, std::size_t Position) {
  while (Position < Text.size() && Text[Position] == Space) ++Position;
  return Position;
}

std::string Quoted(std::string_view Text) {
  std::string quoted;
  quoted.reserve(Text.size() + 2);
  quoted += '\'';
  quoted += Text;
  quoted += '\'';
  return quoted;
}

[[noreturn]] void RejectFloat(std::string_view Text) {
  throw ConversionError(Quoted(Text) + " is not a valid floating point value");
}

[[noreturn]] void RejectInteger(std::string_view Text) {
  throw ConversionError(Quoted(Text) + " is not a valid integer value");
}

// ---- ParseOperandFloat -------------------------------------------------------------

// Reading of the exponent's digits stops once its magnitude reaches this.
constexpr int ExponentReadLimit = 500;

// Below this the accumulator can take one more digit without leaving 64 bits, where
// extended arithmetic on whole numbers is exact.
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

// ---- ParseOperandInteger -------------------------------------------------------------

constexpr std::uint64_t Int32Magnitude = 2147483648u;  // |INT32_MIN|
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
  if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) return 2;
  return 0;
}

std::optional<std::int32_t> ReadHexadecimal(std::string_view Digits) {
  if (Digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char const c : Digits) {
    int const digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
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
    if (magnitude > Int32Magnitude) return std::nullopt;
  }
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  if (magnitude == Int32Magnitude) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

// ---- FormatResult ------------------------------------------------------------------

constexpr int SignificantDigits = 15;
constexpr int RoundingDigits = 18;
constexpr std::uint64_t RoundingLow = 100000000000000000u;      // 10^17
constexpr std::uint64_t RoundingHigh = 1000000000000000000u;    // 10^18
constexpr std::uint64_t DroppedDigitsBase = 1000;               // digits 16 to 18
constexpr std::uint64_t HalfDroppedDigits = 500;                // the 16th digit is 5 or more
constexpr std::uint64_t FifteenDigitsHigh = 1000000000000000u;  // 10^15
constexpr int FixedHighest = 15;  // fixed notation for exponents up to this
constexpr int FixedLowest = -3;   // and down to this

// floor(N * log10(2)) for the whole exponent range of the format.
int FloorLog10OfPowerOfTwo(int N) {
  constexpr std::int64_t Log10Of2Times2To32 = 1292913986;
  return static_cast<int>((static_cast<std::int64_t>(N) * Log10Of2Times2To32) >> 32);
}

struct TrailingZeros {
  std::uint64_t divisor;
  int digits;
};
constexpr TrailingZeros TrailingZeroSteps[] = {{100000000, 8}, {10000, 4}, {100, 2}, {10, 1}};

// "00", "01", ... "99", to write two digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// 0.d1...dn x 10^exponent, n from 1 to 15, d1 not 0.
struct RoundedDigits {
  std::array<char, SignificantDigits> digits;
  int count;
  int exponent;
};

// Magnitude must be a normal, finite, positive extended value.
RoundedDigits RoundToSignificantDigits(Extended Magnitude, int BinaryExponent) {
  // 2^e <= x < 2^(e+1) bounds the decimal exponent D (10^(D-1) <= x < 10^D) from above by
  // floor((e+1) log10 2) + 1, and this bound is D or D + 1. The scaled value tells which,
  // exactly: with D + 1 it falls below 10^17, and then D is one less.
  int const bound = FloorLog10OfPowerOfTwo(BinaryExponent + 1) + 1;
  int exponent = bound;
  std::uint64_t scaled = 0;
  for (;;) {
    Extended const shifted = ScaleByPowerOfTen(Magnitude, RoundingDigits - exponent);
    scaled = static_cast<std::uint64_t>(__builtin_llrintl(shifted));  // ties to even
    if (scaled >= RoundingLow) break;
    --exponent;
    assert(exponent >= bound - 1 && "the bound is D or D + 1: at most two passes");
  }
  if (scaled == RoundingHigh) {
    scaled = RoundingLow;
    ++exponent;
  }

  std::uint64_t leading = scaled / DroppedDigitsBase;
  if (scaled % DroppedDigitsBase >= HalfDroppedDigits) ++leading;
  if (leading == FifteenDigitsHigh) {
    leading /= 10;
    ++exponent;
  }

  RoundedDigits rounded{};
  rounded.exponent = exponent;
  rounded.count = SignificantDigits;
  // Trailing zeros go first, by halving steps: 15 digits have at most 14 of them.
  for (const TrailingZeros& step : TrailingZeroSteps) {
    if (leading % step.divisor == 0) {
      leading /= step.divisor;
      rounded.count -= step.digits;
    }
  }
  auto position = static_cast<std::size_t>(rounded.count);
  while (position >= 2) {
    position -= 2;
    std::memcpy(&rounded.digits[position], &DigitPairs[2 * (leading % 100)], 2);
    leading /= 100;
  }
  if (position == 1) rounded.digits[0] = static_cast<char>('0' + leading);
  return rounded;
}

// Room for the longest text: sign, 15 digits, separator, "E-" and a four-digit exponent,
// or sign, "0", separator, three zeros and 15 digits.
constexpr std::size_t LongestText = 32;

// Writes into a fixed buffer, so that the returned string is the only allocation.
class TextBuilder {
 public:
  void Put(char C) { text_[length_++] = C; }
  void Put(std::string_view Part) {
    std::memcpy(text_.data() + length_, Part.data(), Part.size());
    length_ += Part.size();
  }
  void PutRepeated(char C, std::size_t Count) {
    std::memset(text_.data() + length_, C, Count);
    length_ += Count;
  }
  void PutDecimal(int Value) {
    std::array<char, 12> reversed;
    std::size_t count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + Value % 10);
      Value /= 10;
    } while (Value != 0);
    while (count > 0) Put(reversed[--count]);
  }
  std::string Text() const { return {text_.data(), length_}; }

 private:
  std::array<char, LongestText> text_;
  std::size_t length_ = 0;
};

std::string LayOut(bool Negative, const RoundedDigits& Rounded, char Separator) {
  std::string_view const digits(Rounded.digits.data(), static_cast<std::size_t>(Rounded.count));
  int const exponent = Rounded.exponent;
  TextBuilder text;
  if (Negative) text.Put('-');
  if (exponent >= 1 && exponent <= FixedHighest) {
    auto const integerDigits = static_cast<std::size_t>(exponent);
    if (digits.size() <= integerDigits) {
      text.Put(digits);
      text.PutRepeated('0', integerDigits - digits.size());
    } else {
      text.Put(digits.substr(0, integerDigits));
      text.Put(Separator);
      text.Put(digits.substr(integerDigits));
    }
  } else if (exponent >= FixedLowest && exponent <= 0) {
    text.Put('0');
    text.Put(Separator);
    text.PutRepeated('0', static_cast<std::size_t>(-exponent));
    text.Put(digits);
  } else {
    text.Put(digits[0]);
    if (digits.size() > 1) {
      text.Put(Separator);
      text.Put(digits.substr(1));
    }
    text.Put('E');
    int const shown = exponent - 1;
    if (shown < 0) text.Put('-');
    text.PutDecimal(shown < 0 ? -shown : shown);
  }
  return text.Text();
}

}  // namespace

void FilterOperandKey(char& Key) {
  bool const passes = Key == Backspace || Key == decimalSeparator || IsDigit(Key);
  if (!passes) Key = '\0';
}

Extended ParseOperandFloat(std::string_view Text) {
  std::optional<DecimalText> const number = ReadDecimalText(Text, decimalSeparator);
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

std::int32_t ParseOperandInteger(std::string_view Text) {
  std::string_view const number = Text.substr(SkipSpaces(Text, 0));
  std::size_t const prefix = HexPrefixLength(number);
  std::optional<std::int32_t> const value =
      prefix != 0 ? ReadHexadecimal(number.substr(prefix)) : ReadDecimal(number);
  if (!value) RejectInteger(Text);
  return *value;
}

std::string FormatResult(Extended Value) {
  // Classified by its bits: an ordered comparison would trap on a NaN under the program's
  // floating-point mode.
  ExtendedBits const bits = ExtendedBits::Of(Value);
  switch (bits.Classify()) {
    case ExtendedBits::Class::Zero:
    case ExtendedBits::Class::Denormal:
      return "0";
    case ExtendedBits::Class::Infinity:
      return bits.Negative() ? "-INF" : "INF";
    case ExtendedBits::Class::NotANumber:
    case ExtendedBits::Class::Unsupported:
      return "NAN";
    case ExtendedBits::Class::Normal:
      break;
  }
  Extended const magnitude = bits.Negative() ? -Value : Value;
  return LayOut(bits.Negative(), RoundToSignificantDigits(magnitude, bits.BinaryExponent()),
                decimalSeparator);
}

char DecimalSeparator() { return decimalSeparator; }

void SetDecimalSeparator(char Separator) { decimalSeparator = Separator; }

void LoadDecimalSeparator() { decimalSeparator = platform::LocaleDecimalSeparator(); }

}  // namespace operations
