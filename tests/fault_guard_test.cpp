#include "operations/fault_guard.h"

#include <csignal>
#include <cstdint>
#include <ios>

#include <gtest/gtest.h>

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
  volatile long double const huge = 1e400L;
  EXPECT_THROW(RunProtected([&] { return static_cast<double>(huge); }), ProcessorFault);
  EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord);
  volatile long double const tiny = 1e-400L;
  EXPECT_EQ(RunProtected([&] { return static_cast<double>(tiny); }), 0.0) << "underflow is masked";
}

TEST_F(FaultGuard, AFaultOutsideAnyProtectedCallStillKillsTheProcess) {
  RunProtected([] { return 0; });  // the handler is installed from here on
  EXPECT_EXIT(std::raise(SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
}

}  // namespace
