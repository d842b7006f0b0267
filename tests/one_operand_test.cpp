/*
 * Follows RunOneOperandFunction from the operand's text to the result's text, with a probe, real
 * library functions and faulting ones as the function called. The probe records its calls, its
 * operand and the x87 state, and returns the value given to ResetProbe. A refused text therefore
 * shows as no call and "Error", an accepted one as one call and the probe's value.
 */
#include <gtest/gtest.h>

#include <string>

#include "boundary_probe.h"
#include "fake_field.h"
#include "fault_library.h"
#include "operation_fixture.h"
#include "operations/library_functions.h"
#include "operations/operations.h"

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
  // The operand field is replaced, so its count of writes covers the last Run alone; the result
  // field stays, and a later Run has to overwrite its text.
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
    // The tag word holds two bits for each of the eight x87 registers, and 11 means empty: 0xFFFF
    // says that nothing was left on the register stack before the call.
    EXPECT_EQ(ProbeObservation().tagWord, 0xFFFF);
  }
}

TEST_F(OneOperandFunctionTest, WholeNumberReadingRefusesWhatTheFloatReadingTakes) {
  // The whole-number reading takes the signed 32-bit range, so 2147483647 passes and 2147483648
  // does not. It alone takes "$FF": the float run makes no call and shows "Error", the integer run
  // passes 255 and shows "3".
  const struct {
    const char* text;
    bool floatCalls;
    double floatOperand;
    bool integerCalls;
    double integerOperand;
  } cases[] = {
      {"2,5", true, 2.5, false, 0},
      {"2147483647", true, 2147483647.0, true, 2147483647.0},
      {"2147483648", true, 2147483648.0, false, 0},
      {"-2147483648", true, -2147483648.0, true, -2147483648.0},
      {"$FF", false, 0, true, 255.0},
      {"", false, 0, false, 0},
      {"1E400", false, 0, false, 0},  // too large for a double
  };
  for (const auto& c : cases) {
    // The count is compared with 1, so the probe must be reset before both runs; otherwise the
    // second would see 2 for a text that both readings take.
    ResetProbe(3.0L);
    Run(ProbeOneOperand, OperandParse::Float, c.text);
    EXPECT_EQ(ProbeObservation().calls, c.floatCalls ? 1 : 0) << c.text;
    EXPECT_EQ(result.text, c.floatCalls ? "3" : "Error") << c.text;
    // Without a call the probe has no operand to compare.
    if (c.floatCalls) {
      EXPECT_EQ(ProbeObservation().first, c.floatOperand) << c.text;
    }

    ResetProbe(3.0L);
    Run(ProbeOneOperand, OperandParse::Integer, c.text);
    EXPECT_EQ(ProbeObservation().calls, c.integerCalls ? 1 : 0) << c.text;
    EXPECT_EQ(result.text, c.integerCalls ? "3" : "Error") << c.text;
    if (c.integerCalls) {
      EXPECT_EQ(ProbeObservation().first, c.integerOperand) << c.text;
    }
  }
}

TEST_F(OneOperandFunctionTest, OperandFieldIsNeverWritten) {
  Run(Square, OperandParse::Float, "2,5");
  EXPECT_EQ(result.text, "6,25");
  // The refusal must replace the "6,25" of the run before and still leave the operand's text
  // alone.
  Run(Root, OperandParse::Integer, "2,5");
  EXPECT_EQ(result.text, "Error");
  EXPECT_EQ(operand.writes, 0);
  EXPECT_EQ(operand.text, "2,5");
}

TEST_F(OneOperandFunctionTest, FaultsEndInErrorAndTheNextFunctionSucceeds) {
  // One function raises an x87 exception, the other executes an invalid instruction. Root of 16
  // after each shows that the failure left nothing behind that spoils the next call.
  for (OneOperandFunction fault : {X87InvalidOperation, IllegalInstruction}) {
    Run(fault, OperandParse::Integer, "4");
    EXPECT_EQ(result.text, "Error");
    Run(Root, OperandParse::Integer, "16");
    EXPECT_EQ(result.text, "4");
  }
  // One beep for each of the two faults and none for the two successful roots in between.
  EXPECT_EQ(Beeps(), 2u);
}

}  // namespace
