#pragma once

#include "libraries/extended.h"

// The exports of the two arithmetic libraries, bound when the program loads. The right
// operand is the first parameter, the left the second; the result comes back at the full
// 80-bit width. What a library may and may not do is in README.md beside this file.
extern "C" {
// libopbasic.so
Extended Sum(double Right, double Left);
Extended Substract(double Right, double Left);
Extended Mult(double Right, double Left);
Extended Divide(double Right, double Left);
Extended Procent(double Right, double Left);
// libOpExtra.so
Extended Square(double Operand);
Extended Root(double Operand);
Extended Absolut(double Operand);
Extended Sinus(double Operand);
Extended Cosinus(double Operand);
}
