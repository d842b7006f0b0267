#pragma once

// The exports of the two arithmetic libraries, bound when the program loads. The right
// operand is the first parameter, the left the second; the result comes back at the full
// 80-bit width. What a library may and may not do is in README.md beside this file.
extern "C" {
// libopbasic.so
long double Sum(double Right, double Left);
long double Substract(double Right, double Left);
long double Mult(double Right, double Left);
long double Divide(double Right, double Left);
long double Procent(double Right, double Left);
// libOpExtra.so
long double Square(double Operand);
long double Root(double Operand);
long double Absolut(double Operand);
long double Sinus(double Operand);
long double Cosinus(double Operand);
}
