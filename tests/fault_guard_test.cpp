#include "operations/fault_guard.h"

#include <csignal>
#include <cstdint>

#include <gtest/gtest.h>

#include "operations/floating_point.h"

namespace {

using operations::MxcsrFailureMasks;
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

TEST_F(FaultGuard, UnmasksSseExceptionsOnlyInsideTheCall) {
  std::uint32_t const outside = ReadMxcsr();
  std::uint32_t const inside = RunProtected([] { return ReadMxcsr(); });
  EXPECT_EQ(inside & MxcsrFailureMasks, 0u);
  EXPECT_EQ(outside & MxcsrFailureMasks, MxcsrFailureMasks);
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
