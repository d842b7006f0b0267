#pragma once

#include <gtest/gtest.h>

#include "beep_counter.h"
#include "decimal_separator_guard.h"
#include "operations/floating_point.h"

// The program's state at start-up: its floating-point mode and the comma as separator.
// Beeps() counts the beeps since the case began.
class OperationTest : public ::testing::Test {
 protected:
  void SetUp() override { operations::LoadFloatingPointMode(); }
  void TearDown() override {
    EXPECT_EQ(operations::ReadControlWord(), operations::ProgramControlWord);
  }
  std::uint64_t Beeps() const { return beeps_.Beeps(); }

 private:
  DecimalSeparatorGuard separator_{','};
  BeepCounter beeps_;
};
