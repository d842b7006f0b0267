// The one-operand functions, on the x87 unit at extended precision, returning the
// extended result. Under the caller's floating-point mode the root of a negative number
// raises invalid operation.
#include <cmath>

#include "libraries/export.h"
#include "libraries/library_functions.h"

extern "C" {

ARITHMETIC_EXPORT Extended Square(double Operand) {
  Extended const x = Operand;
  return x * x;
}

ARITHMETIC_EXPORT Extended Root(double Operand) {
  return __builtin_sqrtl(static_cast<Extended>(Operand));
}

ARITHMETIC_EXPORT Extended Absolut(double Operand) {
  return __builtin_fabsl(static_cast<Extended>(Operand));
}

// The C library's extended sine and cosine reduce the angle against enough bits of pi for
// the whole double range, which the bare fsin and fcos instructions do not.
ARITHMETIC_EXPORT Extended Sinus(double Operand) { return sinl(static_cast<Extended>(Operand)); }

ARITHMETIC_EXPORT Extended Cosinus(double Operand) { return cosl(static_cast<Extended>(Operand)); }

}  // extern "C"
