/*
 * Runs library functions of two operands through RunTwoOperandOperation on fake fields, and checks
 * the text shown, the beeps and the floating-point state left behind. The fixture turns texts into
 * operand fields, while a probe in place of a real function reports the values and processor state
 * that reached it. The parameterized suite puts misbehaving functions through one sequence: the
 * misbehaving calls, a check of the state, four faults, then a probe and an ordinary sum. That
 * order shows whether damage done by one call reaches the operations after it.
 */
#include <csignal>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boundary_probe.h"
#include "fake_field.h"
#include "fault_library.h"
#include "libraries/library_functions.h"
#include "operation_fixture.h"
#include "operations/operations.h"
#include "x87_environment.h"
#include "x87_test_constants.h"

namespace {

using operations::RunTwoOperandOperation;
using operations::TwoOperandFunction;

class TwoOperandOperation : public OperationTest {
 protected:
  // The base set-up comes first; the probe is then reset to return zero, so its call count starts
  // afresh in each test.
  void SetUp() override {
    OperationTest::SetUp();
    ResetProbe(0.0L);
  }
  // The operand fields are replaced on each run, their counters with them, but the result field is
  // kept: its text carries over from one run to the next unless a test replaces it.
  void Run(TwoOperandFunction Function, const std::string& Left, const std::string& Right) {
    left = FakeField(Left);
    right = FakeField(Right);
    RunTwoOperandOperation(Function, left, right, result);
  }
  FakeField left, right, result;
};

// The result field keeps its text while an operation runs, whatever its outcome, and is
// written once, when the operation ends.
TEST_F(TwoOperandOperation, ResultFieldIsWrittenOnlyWhenTheOperationEnds) {
  const struct {
    const char* outcome;
    TwoOperandFunction function;
    const char* left;
    const char* right;
    const char* shown;
  } cases[] = {
      {"a result", Sum, "7", "2", "9"},
      {"the left operand refused", Sum, "", "2", "Error"},
      {"the right operand refused", Sum, "7", "1E400", "Error"},
      {"a fault in the library", NullPointerWrite, "7", "2", "Error"},
  };
  for (const auto& c : cases) {
    // A new field starts its write count again, so every row can expect exactly one write, and
    // "previous" would still show if the outcome were not written.
    result = FakeField("previous");
    Run(c.function, c.left, c.right);
    EXPECT_EQ(result.writes, 1) << c.outcome;
    EXPECT_EQ(result.text, c.shown) << c.outcome;
  }
}

TEST_F(TwoOperandOperation, RightOperandIsTheFirstParameter) {
  Run(ProbeTwoOperands, "7", "2");
  BoundaryObservation const seen = ProbeObservation();
  EXPECT_EQ(seen.calls, 1);
  // The left text 7 arrives second and the right text 2 first. Passing them the other way round
  // would go unnoticed in a sum but turn 7 - 2 = 5 into -5.
  EXPECT_EQ(seen.first, 2.0);
  EXPECT_EQ(seen.second, 7.0);
}

TEST_F(TwoOperandOperation, LibraryStartsWithAnEmptyStackUnderTheProgramsMode) {
  Run(ProbeTwoOperands, "7", "2");
  EXPECT_EQ(ProbeObservation().controlWord, operations::ProgramControlWord);
  EXPECT_EQ(ProbeObservation().tagWord, operations::EmptyTagWord);
}

TEST_F(TwoOperandOperation, ResultIsTakenAtFullWidth) {
  // The largest double is about 1.8E308, so a result narrowed to double on its way to the field
  // could not show 1E600.
  ResetProbe(1e600L);  // no double can carry it
  Run(ProbeTwoOperands, "1", "1");
  EXPECT_EQ(result.text, "1E600");
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(TwoOperandOperation, OperandsAreRoundedToTheNearestDouble) {
  Run(ProbeTwoOperands, "0,1", "1E-400");  // below the double range: zero, without failure
  EXPECT_EQ(ProbeObservation().second, 0.1);
  EXPECT_EQ(ProbeObservation().first, 0.0);
  Run(ProbeTwoOperands, "1E-310", "1");
  // 1E-310 is subnormal, below the smallest normal double of about 2.2E-308 but not below the
  // smallest subnormal one, so it must arrive as itself and not as zero.
  EXPECT_EQ(ProbeObservation().second, 1e-310);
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
  // This is 1E399 written out in digits: a well-formed number that extended precision holds and
  // double does not, so it is refused for its size and not its form.
  std::string const beyondDouble = "1" + std::string(399, '0');
  const std::pair<std::string, std::string> cases[] = {
      {"7", ""}, {"7", "1.5"}, {"1E1000", "1"}, {beyondDouble, "1"}, {"1", beyondDouble}};
  for (const auto& [l, r] : cases) {
    Run(ProbeTwoOperands, l, r);
    EXPECT_EQ(result.text, "Error") << l << " # " << r;
  }
  // Neither count is reset between rows, so the five rows must add up to five beeps and no call at
  // all.
  EXPECT_EQ(Beeps(), std::size(cases));
  EXPECT_EQ(ProbeObservation().calls, 0);
}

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

// The operands reach the library as doubles, so 0,1 + 0,2 is not exactly 0,3; the text expected is
// the sum rounded for display. The products and quotients also pin the operand order, as 12 / 3
// and 2 - 7 would differ if swapped.
TEST_F(TwoOperandOperation, TheFiveOperationsOfTheLibrary) {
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
  // Only the two divisions by zero may beep; the other ten rows must leave the count alone.
  EXPECT_EQ(Beeps(), 2u);
}

// A library that fails or misbehaves, and what the user sees after each of `calls` calls
// with the operands 7 and 2: the result field's text and the beeps; or, when nothing can be
// recovered, the process ending by the signal `killedBy`.
struct MisbehavingLibrary {
  const char* name;
  TwoOperandFunction function;
  // The defaults describe a fault that is caught: "Error", one beep, one call. A row names only
  // what differs, and where killedBy is set these three are not looked at.
  const char* shown = "Error";
  unsigned beepsPerCall = 1;
  int calls = 1;
  int killedBy = 0;
};

// googletest finds this overload by the argument's type and prints the row's name in failures
// instead of the bytes of the struct.
void PrintTo(const MisbehavingLibrary& Library, std::ostream* Out) { *Out << Library.name; }

class LibraryMisbehaviour : public TwoOperandOperation,
                            public ::testing::WithParamInterface<MisbehavingLibrary> {
 protected:
  void SetUp() override {
    TwoOperandOperation::SetUp();
    // MXCSR is compared with its value before the library ran, whereas the x87 control word has a
    // fixed value to be compared with.
    mxcsrAtStart_ = operations::ReadMxcsr();
  }

  // The floating-point state the program relies on between operations.
  void ExpectProgramState(const char* After) const {
    SCOPED_TRACE(After);
    X87Environment const environment = CurrentX87Environment();
    EXPECT_EQ(environment.tagWord, operations::EmptyTagWord) << "x87 register stack";
    EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord);
    EXPECT_EQ(operations::ReadMxcsr(), mxcsrAtStart_);
    // The x86-64 calling convention wants this flag clear between functions; left set, string
    // instructions would run backwards through memory.
    EXPECT_FALSE(DirectionFlag());
  }

  void RunMisbehavingCalls(const MisbehavingLibrary& Library) {
    int const callsBefore = FaultCalls();
    for (int call = 1; call <= Library.calls; ++call) {
      Run(Library.function, "7", "2");
      EXPECT_EQ(result.text, Library.shown) << "call " << call;
    }
    // A refused operand would show "Error" as well, so the rise in the count is what proves the
    // function was entered.
    EXPECT_EQ(FaultCalls(), callsBefore + Library.calls) << "the library was called";
    EXPECT_EQ(Beeps(), Library.beepsPerCall * static_cast<unsigned>(Library.calls));
  }

 private:
  static bool DirectionFlag() {
    std::uint64_t flags;
    // The flags register cannot be read directly, so it is pushed on the stack and popped into a
    // general register; bit 10 is the direction flag.
    asm volatile("pushfq\n\tpopq %0" : "=r"(flags));
    constexpr std::uint64_t DirectionFlagBit = 1u << 10;
    return (flags & DirectionFlagBit) != 0;
  }

  std::uint32_t mxcsrAtStart_ = 0;
};

// However the library fails or misbehaves, the program goes on with its floating-point
// state restored, and the guard still turns the next faults of each kind into "Error".
TEST_P(LibraryMisbehaviour, ShowsItsOutcomeAndTheGuardStillHolds) {
  const MisbehavingLibrary& library = GetParam();
  if (library.killedBy != 0) {
    // The process dies of it: there is no "after" to check.
    EXPECT_EXIT(Run(library.function, "7", "2"), ::testing::KilledBySignal(library.killedBy), "");
    // EXPECT_EXIT runs its statement in a child process, so the fields and counters here show
    // nothing of that call.
    return;
  }
  RunMisbehavingCalls(library);
  ExpectProgramState("after the misbehaving library");
  std::uint64_t const beepsBefore = Beeps();

  // Each fault needs something the library may have disturbed: Divide the unmasked x87 exceptions,
  // the others their signal handlers, and StackOverflow also an alternate stack, since no handler
  // can run on an exhausted one.
  const TwoOperandFunction faults[] = {Divide, NullPointerWrite, BusError, StackOverflow};
  for (TwoOperandFunction const fault : faults) {
    Run(fault, "1", "0");
    EXPECT_EQ(result.text, "Error");
  }
  EXPECT_EQ(Beeps(), beepsBefore + std::size(faults));
  ExpectProgramState("after the faults");

  // The faults broke off library calls midway, so the probe checks that the next call still starts
  // with an empty stack and the program's control word.
  Run(ProbeTwoOperands, "7", "2");
  EXPECT_EQ(ProbeObservation().controlWord, operations::ProgramControlWord);
  EXPECT_EQ(ProbeObservation().tagWord, operations::EmptyTagWord);
  Run(Sum, "7", "2");
  EXPECT_EQ(result.text, "9");
  EXPECT_EQ(Beeps(), beepsBefore + std::size(faults));
  ExpectProgramState("after a valid operation");
}

// With one register left behind per call, a stack never emptied would be full after the eighth, so
// ten calls show that it is emptied between them.
constexpr int Repeatedly = 10;  // more than the eight x87 registers

// Rows with "9" and no beep are those where the library still returns 7 + 2 but upsets some state
// on the way. The names become test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, LibraryMisbehaviour,
    ::testing::Values(
        MisbehavingLibrary{"X87DivisionByZero", X87DivisionByZero},
        MisbehavingLibrary{"ExceptionPendingAtReturn", ExceptionPendingAtReturn},
        MisbehavingLibrary{"SseInvalidOperation", SseInvalidOperation},
        MisbehavingLibrary{"SseOverflow", SseOverflow},
        MisbehavingLibrary{"NullPointerWrite", NullPointerWrite},
        MisbehavingLibrary{"BusError", BusError},
        MisbehavingLibrary{"StackOverflow", StackOverflow},
        MisbehavingLibrary{"ThrowsBadAlloc", ThrowsBadAlloc},
        MisbehavingLibrary{"ThrowsAnInteger", ThrowsAnInteger},
        MisbehavingLibrary{"FaultOnWorkerThread", FaultOnWorkerThread, "", 0, 1, SIGSEGV},
        MisbehavingLibrary{"SseUnderflow", SseUnderflow, "9", 0},
        MisbehavingLibrary{"LeavesOneRegister", LeavesOneRegister, "9", 0, Repeatedly},
        MisbehavingLibrary{"LeavesEightRegisters", LeavesEightRegisters, "9", 0, Repeatedly},
        MisbehavingLibrary{"MasksAllExceptions", MasksAllExceptions, "9", 0},
        MisbehavingLibrary{"SetsDoublePrecision", SetsDoublePrecision, "9", 0},
        MisbehavingLibrary{"UnmasksPrecision", UnmasksPrecision, "9", 0},
        MisbehavingLibrary{"ChangesMxcsr", ChangesMxcsr, "9", 0},
        MisbehavingLibrary{"ResetsFaultHandlers", ResetsFaultHandlers, "9", 0},
        MisbehavingLibrary{"BlocksFaultSignals", BlocksFaultSignals, "9", 0},
        MisbehavingLibrary{"DisablesAlternateStack", DisablesAlternateStack, "9", 0},
        MisbehavingLibrary{"SetsDirectionFlag", SetsDirectionFlag, "9", 0}),
    [](const auto& Info) { return std::string(Info.param.name); });

// A library ending its thread ends the thread, not the operation: no "Error", no beep,
// and the unwinding is not stopped (which would abort the program).
TEST_F(TwoOperandOperation, LibraryEndingItsThreadEndsOnlyThatThread) {
  bool returned = false;
  // The function ends whichever thread calls it, so the operation gets one of its own. The join
  // also makes it sound to read `returned` and the result field afterwards.
  std::thread([&] {
    Run(ExitsThread, "7", "2");
    returned = true;
  }).join();
  EXPECT_FALSE(returned);
  EXPECT_EQ(result.text, "0");
  EXPECT_EQ(Beeps(), 0u);
  Run(Sum, "7", "2");
  EXPECT_EQ(result.text, "9");
}

}  // namespace
