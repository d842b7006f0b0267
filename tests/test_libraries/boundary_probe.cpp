/*
 * Records what a caller passes and the x87 state it calls with, then returns a preset result.
 * ResetProbe comes first, then the probe calls, then ProbeObservation; they share plain globals,
 * which hold only the latest call's values beside the count.
 */
#include "boundary_probe.h"

#include <cstring>

#include "operations/floating_point.h"
#include "x87_environment.h"

namespace {

BoundaryObservation observation{};
long double result = 0;

// Captures the x87 environment first, before later code here could change it.
void Observe(double First, double Second) {
  X87Environment const environment = CurrentX87Environment();
  ++observation.calls;
  observation.first = First;
  observation.second = Second;
  observation.controlWord = operations::WithoutReservedBit(environment.controlWord);
  observation.tagWord = environment.tagWord;
}

}  // namespace

extern "C" {

BoundaryObservation ProbeObservation() { return observation; }

void ResetProbe(long double Result) {
  observation = BoundaryObservation{};
  result = Result;
}

long double ProbeTwoOperands(double First, double Second) {
  Observe(First, Second);
  return result;
}

long double ProbeOneOperand(double Operand) {
  Observe(Operand, 0.0);
  return result;
}

}  // extern "C"
