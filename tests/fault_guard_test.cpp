#include "operations/fault_guard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include "operations/floating_point.h"

namespace {

using operations::ProcessorFault;
using operations::RunProtected;

std::uint32_t Mxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

class FaultGuard : public ::testing::Test {
 protected:
  void SetUp() override { operations::LoadFloatingPointMode(); }
};

TEST_F(FaultGuard, ReturnsTheBodysValue) {
  EXPECT_EQ(RunProtected([] { return 42; }), 42);
}

TEST_F(FaultGuard, UnmasksSseExceptionsOnlyInsideTheCall) {
  std::uint32_t const outside = Mxcsr();
  std::uint32_t const inside = RunProtected([] { return Mxcsr(); });
  constexpr std::uint32_t invalidDivideOverflow = (1u << 7) | (1u << 9) | (1u << 10);
  EXPECT_EQ(inside & invalidDivideOverflow, 0u);
  EXPECT_EQ(outside & invalidDivideOverflow, invalidDivideOverflow);
  EXPECT_EQ(Mxcsr(), outside);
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
