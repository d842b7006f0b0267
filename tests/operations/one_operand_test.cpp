/*
 * Runs library functions of one operand through RunOneOperandFunction and checks what reaches the
 * library and what the result field shows. Operand text is read as a float or as a whole number,
 * passed to the function as a floating-point value, and the return is written as text. A probe
 * function records each call, so a test can tell a refused operand from a failed call; both show
 * "Error".
 */
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "boundary_probe.h"
#include "fake_field.h"
#include "fault_library.h"
#include "libraries/library_functions.h"
#include "operation_fixture.h"
#include "operations/operations.h"
#include "x87_test_constants.h"

namespace {

using operations::OneOperandFunction;
using operations::OperandParse;
using operations::RunOneOperandFunction;

class OneOperandFunctionTest : public OperationTest {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    ResetProbe(0.0L);
  }
  // Each run starts with a new operand field, but the result field keeps its text until the run
  // replaces it.
  void Run(OneOperandFunction Function, OperandParse Parse, const std::string& Operand) {
    operand = FakeField(Operand);
    RunOneOperandFunction(Function, Parse, operand, result);
  }
  FakeField operand, result;
};

TEST_F(OneOperandFunctionTest, OperandArrivesAsTheOnlyParameter) {
  for (OperandParse parse : {OperandParse::Float, OperandParse::Integer}) {
    ResetProbe(0.0L);
    Run(ProbeOneOperand, parse, "4");
    EXPECT_EQ(ProbeObservation().calls, 1);
    EXPECT_EQ(ProbeObservation().first, 4.0);
    EXPECT_EQ(ProbeObservation().controlWord, operations::ProgramControlWord);
    EXPECT_EQ(ProbeObservation().tagWord, operations::EmptyTagWord);
  }
}

// What reaches the library under each reading; nothing means "Error" without a call.
struct Reading {
  const char* text;
  std::optional<double> asFloat;
  std::optional<double> asInteger;
};

TEST_F(OneOperandFunctionTest, WholeNumberReadingRefusesWhatTheFloatReadingTakes) {
  // "2147483648" is one past the largest 32-bit integer, so only the float reading takes it; "$FF"
  // is hexadecimal, 15 * 16 + 15 = 255, which only the integer reading knows.
  const Reading cases[] = {
      {"2,5", 2.5, std::nullopt},
      {"2147483647", 2147483647.0, 2147483647.0},
      {"2147483648", 2147483648.0, std::nullopt},
      {"-2147483648", -2147483648.0, -2147483648.0},
      {"$FF", std::nullopt, 255.0},
      {"", std::nullopt, std::nullopt},
      {"1E400", std::nullopt, std::nullopt},  // too large for a double
  };
  for (const Reading& c : cases) {
    for (auto [parse, expected] : {std::pair{OperandParse::Float, c.asFloat},
                                   std::pair{OperandParse::Integer, c.asInteger}}) {
      // Clears the last reading's record and makes the probe return 3, the text expected after a
      // call.
      ResetProbe(3.0L);
      Run(ProbeOneOperand, parse, c.text);
      EXPECT_EQ(ProbeObservation().calls, expected ? 1 : 0) << c.text;
      EXPECT_EQ(result.text, expected ? "3" : "Error") << c.text;
      // Without a call the recorded operand must still be the 0 left by the reset.
      EXPECT_EQ(expected.value_or(0.0), ProbeObservation().first) << c.text;
    }
  }
}

TEST_F(OneOperandFunctionTest, OperandFieldIsNeverWritten) {
  Run(Square, OperandParse::Float, "2,5");
  EXPECT_EQ(result.text, "6,25");
  Run(Root, OperandParse::Integer, "2,5");
  EXPECT_EQ(result.text, "Error");
  EXPECT_EQ(operand.writes, 0);
  EXPECT_EQ(operand.text, "2,5");
}

TEST_F(OneOperandFunctionTest, FaultsEndInErrorAndTheNextFunctionSucceeds) {
  for (OneOperandFunction fault : {X87InvalidOperation, IllegalInstruction}) {
    Run(fault, OperandParse::Integer, "4");
    EXPECT_EQ(result.text, "Error");
    Run(Root, OperandParse::Integer, "16");
    EXPECT_EQ(result.text, "4");
  }
  // One beep for each of the two faults, none for the successful roots between them.
  EXPECT_EQ(Beeps(), 2u);
}

}  // namespace
