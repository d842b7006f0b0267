#pragma once

#include "operations/number_text.h"
#include "operations/testing.h"

// Sets the process-wide decimal separator and puts back the one it found when it goes out
// of scope, so that no case leaves its separator to the next.
class DecimalSeparatorGuard {
 public:
  DecimalSeparatorGuard() : saved_(operations::DecimalSeparator()) {}
  explicit DecimalSeparatorGuard(char Separator) : DecimalSeparatorGuard() {
    operations::SetDecimalSeparator(Separator);
  }
  ~DecimalSeparatorGuard() { operations::SetDecimalSeparator(saved_); }
  DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
  DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

 private:
  char saved_;
};
