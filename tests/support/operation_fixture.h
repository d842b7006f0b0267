#pragma once

#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "operations/floating_point.h"
#include "platform/beep.h"

// The program's state at start-up: its floating-point mode and the comma as separator.
// Beeps() counts the beeps since the case began.
class OperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    operations::LoadFloatingPointMode();
    beepsBefore_ = platform::BeepCount();
  }
  void TearDown() override {
    EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord);
  }
  std::uint64_t Beeps() const { return platform::BeepCount() - beepsBefore_; }

 private:
  DecimalSeparatorGuard separator_{','};
  std::uint64_t beepsBefore_ = 0;
};
