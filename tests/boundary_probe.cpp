#include "boundary_probe.h"

#include <cstring>

namespace {

BoundaryObservation observation{};
long double result = 0;

// The x87 environment as fnstenv stores it in 32-bit protected mode.
struct X87Environment {
  std::uint16_t controlWord, unused1, statusWord, unused2, tagWord, unused3;
  std::uint32_t rest[4];
};

void Observe(double First, double Second) {
  X87Environment environment;
  // fnstenv masks every exception afterwards; fldenv puts the caller's environment back.
  asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(environment) : : "memory");
  ++observation.calls;
  observation.first = First;
  observation.second = Second;
  constexpr std::uint16_t reservedBit = 0x0040;  // reads back as 1 on every processor
  observation.controlWord = environment.controlWord & ~reservedBit;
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
