/*
 * Tests the library functions along two routes. One runs them as the program does, from the text
 * of an operand field to the text written in the result field. The other calls them directly and
 * compares the returned long double with reference values. Sine and cosine are allowed a small
 * error, measured in units of the last place, but must still format to the same text as the
 * reference; the rows of the two reference tables must match bit for bit.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "extended_bits.h"
#include "fake_field.h"
#include "libraries/library_functions.h"
#include "library_reference.h"
#include "operation_fixture.h"
#include "operations/number_text.h"
#include "operations/operations.h"
#include "trigonometry_reference.h"

namespace {

using operations::OneOperandFunction;
using operations::OperandParse;

class OpExtra : public OperationTest {
 protected:
  // Both fields are new on each call, so a text left by an earlier case cannot pass for this one's
  // result.
  std::string Shown(OneOperandFunction Function, OperandParse Parse, const std::string& Text) {
    FakeField operand(Text);
    FakeField result;
    operations::RunOneOperandFunction(Function, Parse, operand, result);
    return result.text;
  }
};

TEST_F(OpExtra, TheFiveFunctions) {
  // Two rows probe number ranges. 1E200 squared is 1E400, above the double maximum of about
  // 1.8E308, so the square must be formed and returned in extended precision. The magnitude of
  // -2147483648 is one more than a signed 32-bit integer holds, so negating it in that type would
  // overflow.
  const struct {
    OneOperandFunction function;
    OperandParse parse;
    const char* operand;
    const char* shown;
  } cases[] = {
      {Square, OperandParse::Float, "2,5", "6,25"},
      {Square, OperandParse::Float, "1E200", "1E400"},  // beyond the double range
      {Square, OperandParse::Float, "-3", "9"},
      {Root, OperandParse::Integer, "16", "4"},
      {Root, OperandParse::Integer, "2", "1,4142135623731"},
      {Root, OperandParse::Integer, "-1", "Error"},  // invalid operation
      {Root, OperandParse::Integer, "0", "0"},
      {Absolut, OperandParse::Integer, "-5", "5"},
      {Absolut, OperandParse::Integer, "-2147483648", "2147483648"},
      {Sinus, OperandParse::Integer, "0", "0"},
      {Cosinus, OperandParse::Integer, "0", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(c.function, c.parse, c.operand), c.shown) << c.operand;
  }
}

// Error of Computed against the reference, in units of the last place of the extended
// format at the reference's magnitude.
double UlpError(long double Computed, long double Reference) {
  // Zero has no last place to measure by, so only a computed zero of either sign matches it;
  // anything else counts as infinitely wrong and breaks the bound.
  if (Reference == 0.0L) return Computed == 0.0L ? 0.0 : INFINITY;
  int exponent;
  std::frexp(Reference, &exponent);
  // frexp gives a fraction from 0.5 up to 1, and the significand has 64 bits, so the last place is
  // worth 2^(exponent - 64). For 1.0 the exponent is 1 and the unit 2^-63; for 0.75 it is 0 and
  // the unit 2^-64.
  long double const ulp = std::ldexp(1.0L, exponent - 64);
  return static_cast<double>(std::fabs(Computed - Reference) / ulp);
}

TEST_F(OpExtra, SineAndCosineOfWholeNumberAnglesAgainstTheReference) {
  DecimalSeparatorGuard const point('.');
  double largest = 0;
  for (const auto& reference : TrigonometryReferences) {
    // The references are read by strtold to keep all 64 bits: a detour through double, with its
    // 53, could alone add an error of up to 1024 units, far over the bound of 2.
    long double const expectedSine = std::strtold(reference.sine, nullptr);
    long double const expectedCosine = std::strtold(reference.cosine, nullptr);
    long double const sine = Sinus(reference.angle);
    long double const cosine = Cosinus(reference.angle);
    largest = std::max({largest, UlpError(sine, expectedSine), UlpError(cosine, expectedCosine)});
    // What the result field shows must be what the exact value shows.
    EXPECT_EQ(operations::FormatResult(sine), operations::FormatResult(expectedSine))
        << "sine of " << reference.angle;
    EXPECT_EQ(operations::FormatResult(cosine), operations::FormatResult(expectedCosine))
        << "cosine of " << reference.angle;
  }
  // Printed and recorded ahead of the check, so a passing run reports the figure too and a drift
  // from, say, 0.5 to 1.9 can be noticed.
  std::cout << "largest error of Sinus and Cosinus: " << largest << " ulp of extended\n";
  RecordProperty("LargestUlpError", std::to_string(largest));
  EXPECT_LT(largest, 2.0);
}

// Both libraries called as the program calls them, on operands where a swapped order, a
// rounding to double or a rounding more or less gives another last bit.
class LibraryResults : public OperationTest {};

TEST_F(LibraryResults, TwoOperandFunctionsToTheLastBit) {
  // The right operand is the first argument: a function dividing 1 by 3 would be called with (3,
  // 1).
  for (const TwoOperandReference& row : TwoOperandReferences) {
    EXPECT_TRUE(SameBits(row.function(row.right, row.left), row.result)) << row.call;
  }
}

TEST_F(LibraryResults, OneOperandFunctionsToTheLastBit) {
  for (const OneOperandReference& row : OneOperandReferences) {
    EXPECT_TRUE(SameBits(row.function(row.operand), row.result)) << row.call;
  }
}

}  // namespace
