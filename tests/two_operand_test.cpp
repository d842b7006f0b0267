/*
 * Runs two-operand library functions through RunTwoOperandOperation and checks the shown text, the
 * beeps and what the library received. Fake fields hold the operands and the result, and a probe
 * function records its arguments and the x87 state it was entered with. The fixture resets the
 * probe before every test, and Run then feeds it one operation at a time. LibraryFault reuses that
 * fixture for functions that fail, and follows each failure with further operations to show that
 * nothing of it lingers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "boundary_probe.h"
#include "fake_field.h"
#include "fault_library.h"
#include "operation_fixture.h"
#include "operations/library_functions.h"
#include "operations/operations.h"

namespace {

using operations::RunTwoOperandOperation;
using operations::TwoOperandFunction;

class TwoOperandOperation : public OperationTest {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    ResetProbe(0.0L);
  }
  // Assigns new operand fields on every call, while the result field and the beep count carry over
  // within a test. Left comes first here, although the library function takes the right operand
  // first.
  void Run(TwoOperandFunction Function, const std::string& Left, const std::string& Right) {
    left = FakeField(Left);
    right = FakeField(Right);
    RunTwoOperandOperation(Function, left, right, result);
  }
  FakeField left, right, result;
};

TEST_F(TwoOperandOperation, ResultFieldShowsZeroUntilTheFirstOperation) {
  EXPECT_EQ(result.text, "0");
}

// The order matters wherever operands cannot be swapped: "7" and "2" arrive as 2, then 7, and
// Substract must make 5 of them, not -5.
TEST_F(TwoOperandOperation, RightOperandIsTheFirstParameter) {
  Run(ProbeTwoOperands, "7", "2");
  BoundaryObservation const seen = ProbeObservation();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.first, 2.0);
  EXPECT_EQ(seen.second, 7.0);
}

TEST_F(TwoOperandOperation, LibraryStartsWithAnEmptyStackUnderTheProgramsMode) {
  Run(ProbeTwoOperands, "7", "2");
  EXPECT_EQ(ProbeObservation().controlWord, operations::ProgramControlWord);
  // The tag word has two bits for each of the eight x87 registers, and 11 means empty, so 0xFFFF
  // is a wholly empty stack.
  EXPECT_EQ(ProbeObservation().tagWord, 0xFFFF);
}

TEST_F(TwoOperandOperation, ResultIsTakenAtFullWidth) {
  // The probe returns the value set here. It fits an x87 long double, so "1E600" appears only if
  // nothing narrows the result to double on its way to the text.
  ResetProbe(1e600L);  // no double can carry it
  Run(ProbeTwoOperands, "1", "1");
  EXPECT_EQ(result.text, "1E600");
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(TwoOperandOperation, OperandsAreRoundedToTheNearestDouble) {
  Run(ProbeTwoOperands, "0,1", "1E-400");  // below the double range: zero, without failure
  EXPECT_EQ(ProbeObservation().second, 0.1);
  EXPECT_EQ(ProbeObservation().first, 0.0);
  // 1E-310 is below the smallest normal double, about 2.2E-308, but still representable as a
  // subnormal, so it must arrive as itself and not as zero.
  Run(ProbeTwoOperands, "1E-310", "1");
  EXPECT_EQ(ProbeObservation().second, 1e-310);
  // The probe returns the 0.0L that SetUp gave it, whatever the operands are.
  EXPECT_EQ(result.text, "0");
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(TwoOperandOperation, RejectedLeftOperandStopsBeforeTheRightIsRead) {
  Run(ProbeTwoOperands, "", "2");
  EXPECT_EQ(result.text, "Error");
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(right.reads, 0);
  EXPECT_EQ(ProbeObservation().calls, 0);
}

TEST_F(TwoOperandOperation, RejectedOrTooLargeOperandsNeverReachTheLibrary) {
  // 1E399 written out as 400 digits, so the range limit is also tried without an exponent.
  std::string const beyondDouble = "1" + std::string(399, '0');
  const std::pair<std::string, std::string> cases[] = {
      {"7", ""}, {"7", "1.5"}, {"1E1000", "1"}, {beyondDouble, "1"}, {"1", beyondDouble}};
  for (const auto& [l, r] : cases) {
    Run(ProbeTwoOperands, l, r);
    EXPECT_EQ(result.text, "Error") << l << " # " << r;
  }
  // One beep for each rejected case, even where the left operand was good and only the right one
  // failed.
  EXPECT_EQ(Beeps(), std::size(cases));
  EXPECT_EQ(ProbeObservation().calls, 0);
}

// Covers three endings: a result, a rejected operand and a failure in the library. The texts
// compared at the end are those of the last Run.
TEST_F(TwoOperandOperation, OperandFieldsAreNeverWritten) {
  Run(Sum, "7", "2");
  Run(Sum, "", "2");
  Run(Divide, "1", "0");
  EXPECT_EQ(left.writes + right.writes, 0);
  EXPECT_EQ(left.text, "1");
  EXPECT_EQ(right.text, "0");
}

TEST_F(TwoOperandOperation, ResultAfterErrorReplacesIt) {
  Run(Sum, "", "2");
  EXPECT_EQ(result.text, "Error");
  Run(Sum, "12", "3");
  EXPECT_EQ(result.text, "15");
}

struct LibraryCase {
  TwoOperandFunction function;
  const char* left;
  const char* right;
  const char* shown;
};

TEST_F(TwoOperandOperation, TheFiveOperationsOfTheLibrary) {
  // The shown text has at most fifteen significant digits here, which is why 1 / 3 ends after
  // fifteen threes and the sum of the doubles nearest 0,1 and 0,2 reads as exactly 0,3.
  const LibraryCase cases[] = {
      {Mult, "6", "7", "42"},
      {Mult, "1E308", "10", "1E309"},  // beyond the double range, inside extended
      {Divide, "12", "3", "4"},
      {Divide, "1", "3", "0,333333333333333"},
      {Divide, "1", "0", "Error"},  // division by zero
      {Divide, "0", "0", "Error"},  // invalid operation
      {Sum, "0,1", "0,2", "0,3"},
      {Sum, "2,5", "-2,5", "0"},
      {Substract, "7", "2", "5"},
      {Substract, "2", "7", "-5"},
      {Procent, "200", "15", "30"},  // 15 per cent of 200
      {Procent, "50", "200", "100"},
  };
  for (const auto& c : cases) {
    Run(c.function, c.left, c.right);
    EXPECT_EQ(result.text, c.shown) << c.left << " # " << c.right;
  }
  // Only the two divisions by zero may beep; 1E309 is a valid result.
  EXPECT_EQ(Beeps(), 2u);
}

struct FaultCase {
  const char* name;
  TwoOperandFunction function;
};

// Adds only the parameter interface, because the fixture already derives from the test base class
// and TestWithParam would bring in a second one.
class LibraryFault : public TwoOperandOperation, public ::testing::WithParamInterface<FaultCase> {};

// However the library fails, the user gets one beep and "Error", and the program goes on
// with its mode restored and an empty x87 stack.
TEST_P(LibraryFault, EndsInErrorAndTheNextOperationSucceeds) {
  int const callsBefore = FaultCalls();
  Run(GetParam().function, "7", "2");
  // Without this check an "Error" from a rejected operand would pass for a caught fault.
  EXPECT_EQ(FaultCalls(), callsBefore + 1) << "the library was called";
  EXPECT_EQ(result.text, "Error");
  EXPECT_EQ(Beeps(), 1u);
  // Read before the next operation runs, so that operation cannot be what restored the mode.
  EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord);

  // The probe sees the state in which the library is entered next: a register left behind or a
  // changed mode would show here.
  Run(ProbeTwoOperands, "7", "2");
  EXPECT_EQ(ProbeObservation().controlWord, operations::ProgramControlWord);
  EXPECT_EQ(ProbeObservation().tagWord, 0xFFFF);
  Run(Sum, "7", "2");
  EXPECT_EQ(result.text, "9");
  // Still the one beep of the fault, so neither later operation failed.
  EXPECT_EQ(Beeps(), 1u);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, LibraryFault,
    ::testing::Values(FaultCase{"X87DivisionByZero", X87DivisionByZero},
                      FaultCase{"ExceptionPendingAtReturn", ExceptionPendingAtReturn},
                      FaultCase{"SseInvalidOperation", SseInvalidOperation},
                      FaultCase{"NullPointerWrite", NullPointerWrite},
                      FaultCase{"StackOverflow", StackOverflow}),
    [](const auto& Info) { return std::string(Info.param.name); });

}  // namespace
