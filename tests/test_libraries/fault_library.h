#pragma once

// Library functions that fail or misbehave in every way a library can, for the guard to
// catch or undo. Those of one parameter stand for a one-operand function, the others for a
// two-operand operation.
extern "C" {
int FaultCalls();  // how many of the functions below were entered
long double X87DivisionByZero(double Right, double Left);
long double X87InvalidOperation(double Operand);
long double ExceptionPendingAtReturn(double Right, double Left);
long double SseInvalidOperation(double Right, double Left);
long double SseOverflow(double Right, double Left);
long double NullPointerWrite(double Right, double Left);
long double BusError(double Right, double Left);  // reads a mapped page beyond its file
long double StackOverflow(double Right, double Left);
long double IllegalInstruction(double Operand);
long double ThrowsBadAlloc(double Right, double Left);
long double ThrowsAnInteger(double Right, double Left);

// The ones below return Left + Right, computed correctly, and misbehave besides.
long double FaultOnWorkerThread(double Right, double Left);  // after a worker thread faults
long double SseUnderflow(double Right, double Left);  // masked inside the call, as on the x87
long double LeavesOneRegister(double Right, double Left);
long double LeavesEightRegisters(double Right, double Left);  // the register stack full
long double MasksAllExceptions(double Right, double Left);
long double SetsDoublePrecision(double Right, double Left);
long double UnmasksPrecision(double Right, double Left);
long double ChangesMxcsr(double Right, double Left);  // masks everything, rounds down
long double ResetsFaultHandlers(double Right, double Left);
long double BlocksFaultSignals(double Right, double Left);
long double DisablesAlternateStack(double Right, double Left);
long double SetsDirectionFlag(double Right, double Left);
long double ExitsThread(double Right, double Left);  // pthread_exit
}
