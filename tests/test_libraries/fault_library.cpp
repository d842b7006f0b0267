#include "fault_library.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <csignal>
#include <cstdint>
#include <new>
#include <thread>

#include "operations/floating_point.h"
#include "x87_environment.h"
#include "x87_test_constants.h"

namespace {

using operations::ConversionControlWord;
using operations::DivisionByZeroFlag;
using operations::DoublePrecision;
using operations::ErrorSummaryFlag;
using operations::PrecisionControl;
using operations::PrecisionMask;
using operations::ProgramControlWord;

int calls = 0;

// Counts a call to a stand-in ahead of what the stand-in is there to do. Most of them trap,
// and the compiler does not know that a division or a store can end the function: without the
// fence it may move the count past the instruction that traps (g++ 16 does, past the SSE
// division), and the call goes uncounted. The fence orders the count before it, as for a
// signal handler that reads it.
void CountCall() {
  ++calls;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

constexpr int FaultSignalNumbers[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};

// Recurses until the stack runs out; the bound only keeps the compiler from calling it
// endless.
volatile int depthLimit = 1 << 30;

[[gnu::noinline]] int Recurse(int Depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(Depth);
  if (Depth >= depthLimit) return 0;
  return Recurse(Depth + 1) + frame[0];
}

long double CorrectSum(double Right, double Left) {
  return static_cast<long double>(Left) + static_cast<long double>(Right);
}

void LoadControlWord(std::uint16_t Word) { asm volatile("fldcw %0" : : "m"(Word) : "memory"); }

// Computes the correct sum and returns it with Extra more registers of the x87 stack in use
// beneath it. The compiler only knows of the result.
template <int Extra>
long double SumLeavingRegisters(double Right, double Left) {
  long double const sum = CorrectSum(Right, Left);
  for (int i = 0; i < Extra; ++i) asm volatile("fld1" : : : "memory");
  long double result;
  asm volatile("fldt %1" : "=t"(result) : "m"(sum) : "memory");
  return result;
}

// A page mapped from an empty file: the file has no byte behind it, so touching it raises
// SIGBUS. Made once; the faulting call cannot unmap it.
volatile const char* PageBeyondTheFile() {
  static volatile const char* const page = [] {
    int const file = memfd_create("empty", 0);
    void* const mapped = mmap(nullptr, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_READ,
                              MAP_SHARED, file, 0);
    close(file);  // the mapping keeps the file
    return mapped == MAP_FAILED ? nullptr : static_cast<volatile const char*>(mapped);
  }();
  return page;
}

// The signals the guard catches.
sigset_t FaultSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int const signal : FaultSignalNumbers) sigaddset(&signals, signal);
  return signals;
}

}  // namespace

extern "C" {

int FaultCalls() { return calls; }

long double X87DivisionByZero(double, double Left) {
  CountCall();
  volatile long double zero = 0.0L;
  return static_cast<long double>(Left) / zero;
}

long double X87InvalidOperation(double) {
  CountCall();
  volatile long double minusOne = -1.0L;
  return __builtin_sqrtl(minusOne);
}

// Returns 1 in ST(0) with a division by zero flagged and unmasked, but not yet raised: the
// next waiting x87 instruction, in the caller, raises it.
long double ExceptionPendingAtReturn(double, double) {
  CountCall();
  long double one;
  X87Environment environment;
  asm volatile(
      "fld1\n\t"
      "fnstenv %1\n\t"
      "orw %2, 4+%1\n\t"
      "fldenv %1"
      : "=t"(one), "+m"(environment)
      : "i"(DivisionByZeroFlag | ErrorSummaryFlag));
  return one;
}

long double SseInvalidOperation(double, double) {
  CountCall();
  volatile double zero = 0.0;
  double const quotient = zero / zero;  // divsd
  return quotient;
}

long double SseOverflow(double, double) {
  CountCall();
  volatile double largest = DBL_MAX;
  double const product = largest * largest;  // mulsd
  return product;
}

long double NullPointerWrite(double, double) {
  CountCall();
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

long double BusError(double, double) {
  CountCall();
  return PageBeyondTheFile()[0];
}

long double StackOverflow(double, double) {
  CountCall();
  return Recurse(0);
}

long double IllegalInstruction(double) {
  CountCall();
  asm volatile("ud2");
  return 0;
}

long double ThrowsBadAlloc(double, double) {
  CountCall();
  throw std::bad_alloc();
}

long double ThrowsAnInteger(double, double) {
  CountCall();
  throw 42;
}

long double FaultOnWorkerThread(double Right, double Left) {
  CountCall();
  std::thread([] {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }).join();
  return CorrectSum(Right, Left);
}

long double SseUnderflow(double Right, double Left) {
  CountCall();
  volatile double smallest = DBL_MIN;
  volatile double const denormal = smallest / 3.0;  // divsd
  static_cast<void>(denormal);
  return CorrectSum(Right, Left);
}

long double LeavesOneRegister(double Right, double Left) {
  CountCall();
  return SumLeavingRegisters<1>(Right, Left);
}

long double LeavesEightRegisters(double Right, double Left) {
  CountCall();
  return SumLeavingRegisters<7>(Right, Left);
}

long double MasksAllExceptions(double Right, double Left) {
  CountCall();
  LoadControlWord(ConversionControlWord);
  return CorrectSum(Right, Left);
}

long double SetsDoublePrecision(double Right, double Left) {
  CountCall();
  long double const sum = CorrectSum(Right, Left);
  LoadControlWord((ProgramControlWord & ~PrecisionControl) | DoublePrecision);
  return sum;
}

long double UnmasksPrecision(double Right, double Left) {
  CountCall();
  long double const sum = CorrectSum(Right, Left);
  LoadControlWord(ProgramControlWord & ~PrecisionMask);
  return sum;
}

long double ChangesMxcsr(double Right, double Left) {
  CountCall();
  std::uint32_t const allMasksRoundDown = operations::MxcsrAllMasks | operations::MxcsrRoundDown;
  asm volatile("ldmxcsr %0" : : "m"(allMasksRoundDown) : "memory");
  return CorrectSum(Right, Left);
}

long double ResetsFaultHandlers(double Right, double Left) {
  CountCall();
  for (int const signal : FaultSignalNumbers) std::signal(signal, SIG_DFL);
  return CorrectSum(Right, Left);
}

long double BlocksFaultSignals(double Right, double Left) {
  CountCall();
  sigset_t const signals = FaultSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return CorrectSum(Right, Left);
}

long double DisablesAlternateStack(double Right, double Left) {
  CountCall();
  stack_t disabled{};
  disabled.ss_flags = SS_DISABLE;
  sigaltstack(&disabled, nullptr);
  return CorrectSum(Right, Left);
}

long double SetsDirectionFlag(double Right, double Left) {
  CountCall();
  long double const sum = CorrectSum(Right, Left);
  asm volatile("std" : : : "memory");
  return sum;
}

long double ExitsThread(double, double) {
  CountCall();
  pthread_exit(nullptr);
}

}  // extern "C"
