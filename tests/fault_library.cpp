#include "fault_library.h"

#include <cstdint>

#include "x87_environment.h"

namespace {

int calls = 0;

constexpr std::uint16_t DivisionByZeroFlag = 0x04;
constexpr std::uint16_t ErrorSummary = 0x80;

// Recurses until the stack runs out; the bound only keeps the compiler from calling it
// endless.
volatile int depthLimit = 1 << 30;

[[gnu::noinline]] int Recurse(int Depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(Depth);
  if (Depth >= depthLimit) return 0;
  return Recurse(Depth + 1) + frame[0];
}

}  // namespace

extern "C" {

int FaultCalls() { return calls; }

long double X87DivisionByZero(double, double Left) {
  ++calls;
  volatile long double zero = 0.0L;
  return static_cast<long double>(Left) / zero;
}

long double X87InvalidOperation(double) {
  ++calls;
  volatile long double minusOne = -1.0L;
  return __builtin_sqrtl(minusOne);
}

// Returns 1 in ST(0) with a division by zero flagged and unmasked, but not yet raised: the
// next waiting x87 instruction, in the caller, raises it.
long double ExceptionPendingAtReturn(double, double) {
  ++calls;
  long double one;
  X87Environment environment;
  asm volatile(
      "fld1\n\t"
      "fnstenv %1\n\t"
      "orw %2, 4+%1\n\t"
      "fldenv %1"
      : "=t"(one), "+m"(environment)
      : "i"(DivisionByZeroFlag | ErrorSummary));
  return one;
}

long double SseInvalidOperation(double, double) {
  ++calls;
  volatile double zero = 0.0;
  double const quotient = zero / zero;  // divsd
  return quotient;
}

long double NullPointerWrite(double, double) {
  ++calls;
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

long double StackOverflow(double, double) {
  ++calls;
  return Recurse(0);
}

long double IllegalInstruction(double) {
  ++calls;
  asm volatile("ud2");
  return 0;
}

}  // extern "C"
