// Writing a result as text: 15 significant digits, plain or in E-notation.
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "operations/extended_bits.h"
#include "operations/number_text.h"
#include "operations/power_of_ten.h"

namespace operations {
namespace {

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
                DecimalSeparator());
}

}  // namespace operations
