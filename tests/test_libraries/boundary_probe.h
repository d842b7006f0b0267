#pragma once

#include <cstdint>

#include "x87_test_constants.h"

// What a library function saw on entry.
struct BoundaryObservation {
  int calls;
  double first;   // the first parameter
  double second;  // the second parameter (two-operand functions)
  std::uint16_t controlWord;
  std::uint16_t tagWord;  // EmptyTagWord: the x87 register stack is empty
};

extern "C" {
BoundaryObservation ProbeObservation();
void ResetProbe(long double Result);  // what the probes return from now on
long double ProbeTwoOperands(double First, double Second);
long double ProbeOneOperand(double Operand);
}
