#pragma once

// Library functions that fail in every way a library can, for the guard to catch.
extern "C" {
int FaultCalls();  // how many of the functions below were entered
long double X87DivisionByZero(double Right, double Left);
long double X87InvalidOperation(double Operand);
long double ExceptionPendingAtReturn(double Right, double Left);
long double SseInvalidOperation(double Right, double Left);
long double NullPointerWrite(double Right, double Left);
long double StackOverflow(double Right, double Left);
long double IllegalInstruction(double Operand);
}
