// libopbasic.so with one export missing, to see that the program then does not start.
#include "libraries/export.h"

extern "C" {
ARITHMETIC_EXPORT long double Sum(double Right, double Left) { return Left + Right; }
ARITHMETIC_EXPORT long double Substract(double Right, double Left) { return Left - Right; }
ARITHMETIC_EXPORT long double Mult(double Right, double Left) { return Left * Right; }
ARITHMETIC_EXPORT long double Divide(double Right, double Left) { return Left / Right; }
}
