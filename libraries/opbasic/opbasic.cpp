// The two-operand arithmetic. Every function computes on the x87 unit at extended
// precision and returns the extended result, so a result beyond the double range still
// comes back. Under the caller's floating-point mode a zero divisor raises division by
// zero and 0/0 raises invalid operation.
#include "libraries/export.h"
#include "libraries/library_functions.h"

namespace {
constexpr Extended Hundred = 100.0L;
}  // namespace

extern "C" {

ARITHMETIC_EXPORT Extended Sum(double Right, double Left) {
  return static_cast<Extended>(Left) + static_cast<Extended>(Right);
}

ARITHMETIC_EXPORT Extended Substract(double Right, double Left) {
  return static_cast<Extended>(Left) - static_cast<Extended>(Right);
}

ARITHMETIC_EXPORT Extended Mult(double Right, double Left) {
  return static_cast<Extended>(Left) * static_cast<Extended>(Right);
}

ARITHMETIC_EXPORT Extended Divide(double Right, double Left) {
  return static_cast<Extended>(Left) / static_cast<Extended>(Right);
}

// Right per cent of Left.
ARITHMETIC_EXPORT Extended Procent(double Right, double Left) {
  return static_cast<Extended>(Left) * static_cast<Extended>(Right) / Hundred;
}

}  // extern "C"
