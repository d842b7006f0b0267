#include "operations/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "extended_bits.h"
#include "operation_fixture.h"
#include "operations/floating_point.h"
#include "operations/power_of_ten.h"
#include "rounding_boundaries.h"
#include "x87_test_constants.h"

namespace {

using operations::ConversionError;
using operations::FormatResult;
using operations::ParseOperandFloat;
using operations::ParseOperandInteger;
using namespace extended_patterns;

// Every case runs under the program's floating-point mode, with the comma as separator.
class NumberText : public OperationTest {};

// Holds another control word for its lifetime, then the program's mode again.
class ScopedControlWord {
 public:
  explicit ScopedControlWord(std::uint16_t Word) { operations::LoadControlWord(Word); }
  ~ScopedControlWord() { operations::LoadFloatingPointMode(); }
  ScopedControlWord(const ScopedControlWord&) = delete;
  ScopedControlWord& operator=(const ScopedControlWord&) = delete;
};

// ---- FilterOperandKey ----------------------------------------------------------------

TEST_F(NumberText, FilterPassesDigitsCommaAndBackspaceOnly) {
  for (int code = 0; code < 256; ++code) {
    char key = static_cast<char>(code);
    operations::FilterOperandKey(key);
    bool const passes = code == 8 || code == ',' || (code >= '0' && code <= '9');
    EXPECT_EQ(key, passes ? static_cast<char>(code) : '\0') << "code " << code;
  }
}

// The separator that passes is the one in force, the one the parse reads: under a comma
// locale the point is refused, under a point locale the comma.
TEST_F(NumberText, FilterPassesTheSeparatorInForceAndRefusesTheOther) {
  const struct {
    char separator;
    char key;
    bool passes;
  } cases[] = {
      {',', ',', true},  {',', '.', false}, {',', '7', true},  {',', '\b', true},
      {'.', '.', true},  {'.', ',', false}, {'.', '7', true},  {'.', '\b', true},
      {'.', 'e', false}, {'.', '-', false}, {'.', '/', false}, {',', '+', false},
  };
  for (const auto& c : cases) {
    DecimalSeparatorGuard const separator(c.separator);
    char key = c.key;
    operations::FilterOperandKey(key);
    EXPECT_EQ(key, c.passes ? c.key : '\0')
        << "key " << static_cast<int>(c.key) << " under '" << c.separator << "'";
  }
}

// ---- ParseOperandFloat ---------------------------------------------------------------

struct FloatCase {
  const char* text;
  Extended value;
};

TEST_F(NumberText, ParseFloatAcceptsTheGrammar) {
  const FloatCase cases[] = {
      {"0", 0.0L},
      {"007", 7.0L},
      {"1,5", 1.5L},
      {"  12,5  ", 12.5L},
      {",5", 0.5L},
      {"5,", 5.0L},
      {",", 0.0L},
      {"0,1", 0.1L},
      {"+7", 7.0L},
      {"-2,5", -2.5L},
      {"2e3", 2000.0L},
      {"2E", 2.0L},
      {"2E+", 2.0L},
      {"1,5E3", 1500.0L},
      {"1e-5", 1e-5L},
      {" -,25e+2 ", -25.0L},
      {"123456789012345678", 123456789012345678.0L},
      {"0000000000000000000000001", 1.0L},
      {"10000000000000000000000000", 1e25L},  // beyond 19 digits, still exact
      {"1E0015", 1e15L},
  };
  for (const auto& c : cases) {
    Extended const parsed = ParseOperandFloat(c.text);
    EXPECT_TRUE(parsed == c.value) << '"' << c.text << "\" gave " << static_cast<double>(parsed);
  }
}

TEST_F(NumberText, ParseFloatRejectsTextOutsideTheGrammar) {
  for (const char* text : {"", "   ", "1.5", "1,,5", "1,2,3", "1 000", "1,5a", "E2", "-", "+",
                           "- 5", "1E+-2", "1e5,0", "\t1", "1\t", "0x10", "1E10000", "1E5000"}) {
    EXPECT_THROW(ParseOperandFloat(text), ConversionError) << '"' << text << '"';
  }
}

TEST_F(NumberText, ParseFloatNegatesZero) {
  Extended const zero = ParseOperandFloat("-0");
  EXPECT_TRUE(zero == 0.0L);
  EXPECT_TRUE(std::signbit(zero));
}

TEST_F(NumberText, ParseFloatExponentStopsReadingAtFiveHundred) {
  // 1E1000 reads as 10^1000 by the three-factor scaling: beyond a double, inside extended.
  EXPECT_TRUE(SameBits(ParseOperandFloat("1E1000"), operations::ScaleByPowerOfTen(1.0L, 1000)));
  EXPECT_EQ(FormatResult(ParseOperandFloat("1E1000")), "1E1000");
  // 4999 is the largest exponent that can be read; fraction digits bring it into range.
  EXPECT_TRUE(SameBits(ParseOperandFloat("0," + std::string(66, '0') + "1E4999"),
                       operations::ScaleByPowerOfTen(1.0L, 4932)));
  // 500 is reached after "500"; the fourth digit is left unread.
  EXPECT_NO_THROW(ParseOperandFloat("1E-500"));
  EXPECT_THROW(ParseOperandFloat("1E-5000"), ConversionError);
}

TEST_F(NumberText, ParseFloatOverflowIsAConversionFailure) {
  EXPECT_THROW(ParseOperandFloat(std::string(5000, '9')), ConversionError);
  EXPECT_THROW(ParseOperandFloat("1E4933"), ConversionError);
  // An accumulator that overflowed stays a failure even when the scale would make it 0.
  EXPECT_THROW(ParseOperandFloat("," + std::string(6000, '9')), ConversionError);
  EXPECT_NO_THROW(ParseOperandFloat("1E4932"));
}

TEST_F(NumberText, ParseFloatBelowTheRangeBecomesDenormalOrZero) {
  Extended const denormal = ParseOperandFloat("1E-4945");
  EXPECT_EQ(std::fpclassify(denormal), FP_SUBNORMAL);
  EXPECT_TRUE(ParseOperandFloat("1E-4999") == 0.0L);
  // A scale of -5120 or less gives zero without scaling at all.
  EXPECT_TRUE(ParseOperandFloat("0," + std::string(5119, '0') + "1") == 0.0L);
}

TEST_F(NumberText, ParseFloatRestoresTheModeAndLeavesNothingPending) {
  for (const std::string& text :
       {std::string("1E4933"), std::string("1E-4945"), std::string("2,5")}) {
    try {
      ParseOperandFloat(text);
    } catch (const ConversionError&) {
    }
    EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord) << text;
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status));
    constexpr std::uint16_t UnmaskedFlagsAndSummary =
        operations::InvalidFlag | operations::DivisionByZeroFlag | operations::OverflowFlag |
        operations::ErrorSummaryFlag;
    EXPECT_EQ(status & UnmaskedFlagsAndSummary, 0) << text;
  }
}

// A caller may hold another mode. The parse still computes in its own, to the same bits,
// and leaves the caller's mode as it found it: rounding toward zero with 53 bits would
// change every inexact text; an unmasked underflow, denormal or inexact result would trap.
TEST_F(NumberText, ParseFloatUnderAnotherControlWordGivesTheSameValueAndKeepsTheMode) {
  const struct {
    const char* name;
    std::uint16_t controlWord;
  } modes[] = {
      {"rounding toward zero, 53 bits",
       (operations::ProgramControlWord &
        ~(operations::PrecisionControl | operations::RoundingControl)) |
           operations::RoundTowardZero | operations::DoublePrecision},
      {"rounding toward zero, 64 bits",
       (operations::ProgramControlWord & ~operations::RoundingControl) |
           operations::RoundTowardZero},
      {"underflow unmasked", operations::ProgramControlWord & ~operations::UnderflowMask},
      {"inexact unmasked", operations::ProgramControlWord & ~operations::PrecisionMask},
      {"denormal unmasked", operations::ProgramControlWord & ~operations::DenormalMask},
  };
  for (const auto& mode : modes) {
    for (const char* text : {"0,1", "-2,7", "123456789012345678901", "1E-4945", "3E4000"}) {
      Extended const expected = ParseOperandFloat(text);
      Extended parsed;
      std::uint16_t controlWordAfter;
      {
        ScopedControlWord const other(mode.controlWord);
        parsed = ParseOperandFloat(text);
        controlWordAfter = operations::ReadControlWord();
      }
      EXPECT_TRUE(SameBits(parsed, expected)) << mode.name << ": " << text;
      EXPECT_EQ(controlWordAfter, mode.controlWord) << mode.name << ": " << text;
    }
    ScopedControlWord const other(mode.controlWord);
    EXPECT_THROW(ParseOperandFloat("1E4933"), ConversionError) << mode.name;
    EXPECT_EQ(operations::ReadControlWord(), mode.controlWord) << mode.name;
  }
}

TEST_F(NumberText, ParseFloatFollowsTheSeparator) {
  DecimalSeparatorGuard const point('.');
  EXPECT_TRUE(ParseOperandFloat("1.5") == 1.5L);
  EXPECT_THROW(ParseOperandFloat("1,5"), ConversionError);
}

// Up to 19 digits, any number of them after the separator, and no exponent: the nearest value.
TEST_F(NumberText, ParseFloatShortTextsAreCorrectlyRounded) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 20000; ++i) {
    int const digits = 1 + static_cast<int>(random() % 19);
    int const fraction = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    std::string text = std::to_string(random() % 9 + 1);
    while (static_cast<int>(text.size()) < digits) text += static_cast<char>('0' + random() % 10);
    std::string withPoint = text;
    withPoint.insert(withPoint.size() - static_cast<std::size_t>(fraction), ".");
    std::string withComma = withPoint;
    withComma[withComma.find('.')] = ',';
    Extended const expected = std::strtold(withPoint.c_str(), nullptr);  // correctly rounded
    EXPECT_TRUE(SameBits(ParseOperandFloat(withComma), expected)) << withComma;
  }
}

// ---- ParseOperandInteger -------------------------------------------------------------

TEST_F(NumberText, ParseIntegerAcceptsDecimalAndHexadecimal) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {" 42", 42},
      {"+42", 42},
      {"-42", -42},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"000000000002147483647", 2147483647},
      {"$1F", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1f", 31},
      {"0X1F", 31},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$000000000000001", 1},
      {"  $7fffffff", INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseOperandInteger(c.text), c.value) << c.text;
}

TEST_F(NumberText, ParseIntegerRejectsTextOutsideTheGrammarOrRange) {
  for (const char* text :
       {"",     "   ",        "42 ", "2147483648", "-2147483649", "99999999999999999999",
        "1,5",  "$100000000", "-$1", "+$1",        "$-1",         "$",
        "0x",   "x",          "-",   "+",          "1e3",         "$1G",
        "0x 1", "\t1",        "1-"}) {
    EXPECT_THROW(ParseOperandInteger(text), ConversionError) << '"' << text << '"';
  }
}

// The message names the text as it was given, whichever check turned it down.
TEST_F(NumberText, ParseFailureNamesTheText) {
  using Parse = void (*)(std::string_view);
  Parse const parseFloat = [](std::string_view Text) { ParseOperandFloat(Text); };
  Parse const parseInteger = [](std::string_view Text) { ParseOperandInteger(Text); };
  const struct {
    Parse parse;
    const char* text;
    const char* message;
  } cases[] = {
      {parseFloat, "1,5a", "'1,5a' is not a valid floating point value"},
      {parseFloat, " 1E4933", "' 1E4933' is not a valid floating point value"},  // overflow
      {parseFloat, "", "'' is not a valid floating point value"},
      {parseInteger, "42 ", "'42 ' is not a valid integer value"},
      {parseInteger, "$100000000", "'$100000000' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    try {
      c.parse(c.text);
      ADD_FAILURE() << '"' << c.text << "\" was accepted";
    } catch (const ConversionError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// ---- FormatResult --------------------------------------------------------------------

struct FormatCase {
  Extended value;
  const char* text;
};

TEST_F(NumberText, FormatResultTable) {
  double const third = 1.0 / 3.0;
  const FormatCase cases[] = {
      {0.0L, "0"},
      {-0.0L, "0"},
      {1.0L, "1"},
      {-2.5L, "-2,5"},
      {1200.0L, "1200"},
      {123.456, "123,456"},
      {third, "0,333333333333333"},
      {2.0 / 3.0, "0,666666666666667"},
      {100.0 / 3.0, "33,3333333333333"},
      {0.1 + 0.2, "0,3"},
      {1.4142135623730951, "1,4142135623731"},
      {0.0001L, "0,0001"},
      {9.999999999999995e-5, "0,0001"},
      {0.00001L, "1E-5"},
      {-0.00001L, "-1E-5"},
      {0.00009999L, "9,999E-5"},
      {1.5e-7L, "1,5E-7"},
      {999999999999999.0L, "999999999999999"},
      {999999999999999.9, "1E15"},
      {1e15L, "1E15"},
      {1234567890123456.0L, "1,23456789012346E15"},
      {1e300, "1E300"},
      {DBL_MAX, "1,79769313486232E308"},
      {4.9406564584124654e-324, "4,94065645841247E-324"},
      {1e600L, "1E600"},
      {719.3736872622585, "719,373687262259"},  // rounded twice: 18 digits, then 15
      {12345.678L, "12345,678"},
      {100.0L, "100"},
      {0.5L, "0,5"},
      {0.001L, "0,001"},
      {123456789012345.0L, "123456789012345"},
      {std::numeric_limits<Extended>::infinity(), "INF"},
      {-std::numeric_limits<Extended>::infinity(), "-INF"},
      {LDBL_MAX, "1,18973149535723E4932"},
      {LDBL_MIN, "3,36210314311209E-4932"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatResult(c.value), c.text) << static_cast<double>(c.value);
  }
}

TEST_F(NumberText, FormatResultOfPatternsTheUnitCannotComputeWith) {
  const struct {
    std::uint16_t signAndExponent;
    std::uint64_t significand;
    const char* text;
  } cases[] = {
      {AllOnes, Integer | Quiet, "NAN"},             // quiet NaN
      {Negative | AllOnes, Integer | Quiet, "NAN"},  // negative quiet NaN
      {AllOnes, Integer | 1, "NAN"},                 // signalling NaN
      {AllOnes, 0, "NAN"},                           // pseudo-infinity
      {One + 1, Quiet, "NAN"},                       // unnormal
      {0, 1, "0"},                                   // smallest denormal
      {Negative, Integer - 1, "0"},                  // largest negative denormal
      {0, Integer, "0"},                             // pseudo-denormal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatResult(ExtendedFromBits(c.signAndExponent, c.significand)), c.text)
        << std::hex << c.signAndExponent << ' ' << c.significand;
  }
}

TEST_F(NumberText, FormatResultFollowsTheSeparator) {
  DecimalSeparatorGuard const point('.');
  EXPECT_EQ(FormatResult(2.5L), "2.5");
  EXPECT_EQ(FormatResult(0.00001L), "1E-5");
}

// Either side of every power of ten the decimal exponent must be exact: an estimate that is
// one off yields 17 digits and a wrong text.
TEST_F(NumberText, FormatResultAroundEveryPowerOfTen) {
  for (int k = -4931; k <= 4932; ++k) {
    if (k >= -4 && k <= 14) continue;
    std::string const literal = "1e" + std::to_string(k);
    Extended const nearest = std::strtold(literal.c_str(), nullptr);
    std::string const expected = "1E" + std::to_string(k);
    EXPECT_EQ(FormatResult(nearest), expected);
    EXPECT_EQ(FormatResult(std::nextafterl(nearest, 0.0L)), expected);
    EXPECT_EQ(FormatResult(std::nextafterl(nearest, LDBL_MAX)), expected);
  }
}

// At the rounding edges, where the two roundings part from rounding once, as the exact
// digits decide: the 16th to 19th digits 4994, 4995, 4999, 5000 and 9999, and exact ties of
// the 18-digit rounding.
TEST_F(NumberText, FormatResultAtTheRoundingBoundaries) {
  for (const RoundingBoundary& boundary : RoundingBoundaries) {
    EXPECT_EQ(FormatResult(boundary.value), boundary.text) << boundary.digits;
  }
}

// The text FormatResult must give for a value, worked out from its exact decimal expansion,
// or nothing for a value it is not to be judged on. On the exact digits the two roundings
// (18 digits, then 15 by the 16th) come to one rule: the 15 leading digits go up by one when
// the 16th to 19th digits are 4995 or more. Values whose exact digits lie within the
// scaling's error of that edge are left out: up to three table factors and three products,
// each rounded to 64 bits, bound the error by 6 x 2^-64 of the value. So are values shown in
// plain notation, which the table cases hold.
std::optional<std::string> ExpectedFromExactDigits(Extended Value) {
  constexpr int ExactDigits = 60;  // printf rounds the 60th; the first 22 are the exact ones
  constexpr int Leading = 15;
  constexpr int TailDigits = 7;                                     // the 16th to the 22nd
  constexpr long RoundsUpFrom = 4995000;                            // 4995 in the 16th to 19th
  constexpr double TailsPerValue = 1e22;                            // the value in tail units
  constexpr double ScalingError = 6 * 0x1p-64 * TailsPerValue;      // about 3.3 tail units
  constexpr unsigned long long LeadingLimit = 1000000000000000ull;  // 10^15

  char exact[96];
  std::snprintf(exact, sizeof exact, "%.*Le", ExactDigits - 1, Value);  // d.ddd...e+XX
  std::string const digits = exact[0] + std::string(exact + 2, ExactDigits - 1);
  int decimalExponent = std::atoi(std::strchr(exact, 'e') + 1) + 1;  // 10^(D-1) <= x < 10^D
  long const tail = std::stol(digits.substr(Leading, TailDigits));
  if (static_cast<double>(std::labs(tail - RoundsUpFrom)) <= ScalingError) return std::nullopt;

  unsigned long long leading = std::stoull(digits.substr(0, Leading));
  if (tail >= RoundsUpFrom) ++leading;
  if (leading == LeadingLimit) {  // 999...9 went up to the next power of ten
    leading /= 10;
    ++decimalExponent;
  }
  if (decimalExponent <= 15 && decimalExponent >= -3) return std::nullopt;
  std::string shown = std::to_string(leading);
  while (shown.size() > 1 && shown.back() == '0') shown.pop_back();
  std::string expected = shown.substr(0, 1);
  if (shown.size() > 1) expected += "," + shown.substr(1);
  return expected + "E" + std::to_string(decimalExponent - 1);
}

// Random values over the whole range, against their exact digits.
TEST_F(NumberText, FormatResultAgreesWithTheExactDigits) {
  std::mt19937_64 random(4932);
  int compared = 0;
  for (int i = 0; i < 100000; ++i) {
    auto const exponent = static_cast<std::uint16_t>(1 + random() % (AllOnes - 1));
    Extended const value = ExtendedFromBits(exponent, random() | Integer);
    if (std::optional<std::string> const expected = ExpectedFromExactDigits(value)) {
      EXPECT_EQ(FormatResult(value), *expected) << std::hexfloat << value;
      ++compared;
    }
  }
  EXPECT_GT(compared, 90000);
}

// Values whose 16th to 19th digits lie next to the rounding edges, at every scale: the
// nearest extended value to random leading digits, an edge, random digits after it and a
// random exponent. 4990 and 4991 must go down, 4998 to 5000 up (with rounding by the 16th
// digit alone or by 18 digits alone either side would go wrong), 9999 up into the 15th
// digit. Where the scaling is not exact, only the exact digits tell the outcome.
TEST_F(NumberText, FormatResultAgreesWithTheExactDigitsNextToTheRoundingEdges) {
  constexpr const char* Edges[] = {"4990", "4991", "4998", "4999", "5000", "9999"};
  constexpr int LargestExponent = 4900;
  std::mt19937_64 random(4995);
  int compared = 0;
  constexpr int Values = 20000;
  for (int i = 0; i < Values; ++i) {
    std::string text = std::to_string(1 + random() % 9);
    while (text.size() < 15) text += static_cast<char>('0' + random() % 10);
    text += Edges[random() % std::size(Edges)];
    for (int digit = 0; digit < 5; ++digit) text += static_cast<char>('0' + random() % 10);
    text += "e" + std::to_string(static_cast<int>(random() % (2 * LargestExponent + 1)) -
                                 LargestExponent);
    Extended const value = std::strtold(text.c_str(), nullptr);
    if (std::optional<std::string> const expected = ExpectedFromExactDigits(value)) {
      EXPECT_EQ(FormatResult(value), *expected) << text;
      ++compared;
    }
  }
  EXPECT_GT(compared, Values * 85 / 100);  // 4991 and 4998 reach into the scaling's error
}

// A finite value's text reads back to a value with the same text.
TEST_F(NumberText, FormatResultTextReadsBack) {
  std::mt19937_64 random(15);
  for (int i = 0; i < 50000; ++i) {
    auto const exponent = static_cast<std::uint16_t>(2 + random() % (AllOnes - 3));
    Extended const value = ExtendedFromBits(exponent, random() | Integer);
    std::string const text = FormatResult(value);
    EXPECT_EQ(FormatResult(ParseOperandFloat(text)), text);
  }
}

}  // namespace
