#include "operations/fault_guard.h"

#include <csignal>
#include <cstdint>
#include <ios>

#include <gtest/gtest.h>

#include "fault_library.h"
#include "operations/floating_point.h"

namespace {

using operations::ProcessorFault;
using operations::ReadMxcsr;
using operations::RunProtected;

class FaultGuard : public ::testing::Test {
 protected:
  void SetUp() override { operations::LoadFloatingPointMode(); }
};

TEST_F(FaultGuard, ReturnsTheBodysValue) {
  EXPECT_EQ(RunProtected([] { return 42; }), 42);
}

// The bits as the processor defines them, not as the program names them: a mask constant on
// the wrong bit would move the expectation with it.
TEST_F(FaultGuard, UnmasksSseExceptionsOnlyInsideTheCall) {
  constexpr std::uint32_t ExceptionMasks = 0x1F80;  // bits 7 to 12, all set outside
  // Invalid (bit 7), division by zero (9) and overflow (10) clear; denormal, underflow and
  // precision still set.
  constexpr std::uint32_t FailuresUnmasked = 0x1900;
  std::uint32_t const outside = ReadMxcsr();
  std::uint32_t const inside = RunProtected([] { return ReadMxcsr(); });
  EXPECT_EQ(inside & ExceptionMasks, FailuresUnmasked) << std::hex << inside;
  EXPECT_EQ(outside & ExceptionMasks, ExceptionMasks) << std::hex << outside;
  EXPECT_EQ(ReadMxcsr(), outside);
}

TEST_F(FaultGuard, NarrowingBeyondTheDoubleRangeIsAFault) {
  auto const narrow = [](long double Value) { return static_cast<double>(Value); };
  volatile long double const huge = 1e400L;
  EXPECT_THROW(RunProtected(narrow, huge), ProcessorFault);
  EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord);
  volatile long double const tiny = 1e-400L;
  EXPECT_EQ(RunProtected(narrow, tiny), 0.0) << "underflow is masked";
}

// Every kind of fault a library can raise inside the call comes back as a ProcessorFault
// that names it, and the guard holds for the next call.
TEST_F(FaultGuard, EachKindOfFaultInsideTheCallIsCaughtAndNamed) {
  const struct {
    const char* name;
    long double (*call)();
    const char* message;
  } cases[] = {
      {"SIGFPE", [] { return X87DivisionByZero(0.0, 1.0); },
       "floating-point exception in a protected call"},
      {"SIGSEGV", [] { return NullPointerWrite(0.0, 1.0); },
       "access violation in a protected call"},
      {"SIGSEGV on the stack's end", [] { return StackOverflow(0.0, 1.0); },
       "access violation in a protected call"},
      {"SIGBUS", [] { return BusError(0.0, 1.0); }, "bus error in a protected call"},
      {"SIGILL", [] { return IllegalInstruction(0.0); }, "illegal instruction in a protected call"},
  };
  for (const auto& c : cases) {
    try {
      RunProtected(c.call);
      ADD_FAILURE() << c.name << " was not raised";
    } catch (const ProcessorFault& fault) {
      EXPECT_STREQ(fault.what(), c.message) << c.name;
    }
    EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord) << c.name;
  }
}

TEST_F(FaultGuard, AFaultOutsideAnyProtectedCallStillKillsTheProcess) {
  RunProtected([] { return 0; });  // the handler is installed from here on
  EXPECT_EXIT(std::raise(SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
}

}  // namespace
