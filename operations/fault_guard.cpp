#include "operations/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <string>

#include "operations/floating_point.h"

namespace operations {
namespace {

constexpr int GuardedSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};

// Room for the handler even when the fault is the overflow of the program's own stack.
constexpr std::size_t AlternateStackSize = 64 * 1024;
alignas(16) char alternateStack[AlternateStackSize];

// The jump point of the protected call now running, if any.
sigjmp_buf* volatile armedJump = nullptr;

// MXCSR exception masks; the flags are the low six bits.
constexpr std::uint32_t MxcsrInvalidMask = 1u << 7;
constexpr std::uint32_t MxcsrDivideByZeroMask = 1u << 9;
constexpr std::uint32_t MxcsrOverflowMask = 1u << 10;
constexpr std::uint32_t MxcsrFlags = 0x3Fu;

std::uint32_t ReadMxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value) : : "memory");
  return value;
}

void WriteMxcsr(std::uint32_t Value) { asm volatile("ldmxcsr %0" : : "m"(Value) : "memory"); }

std::uint32_t LibraryMxcsr(std::uint32_t Usual) {
  return Usual & ~(MxcsrInvalidMask | MxcsrDivideByZeroMask | MxcsrOverflowMask | MxcsrFlags);
}

void OnFault(int Signal, siginfo_t*, void*) {
  sigjmp_buf* const jump = armedJump;
  if (jump != nullptr) {
    armedJump = nullptr;
    siglongjmp(*jump, Signal);
  }
  // A fault outside any protected call is a fault of the program itself: die of it.
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

void InstallFaultHandler() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int const signal : GuardedSignals) sigaction(signal, &action, nullptr);
}

std::string DescribeFault(int Signal) {
  switch (Signal) {
    case SIGFPE: return "floating-point exception in a protected call";
    case SIGSEGV: return "access violation in a protected call";
    case SIGBUS: return "bus error in a protected call";
    default: return "illegal instruction in a protected call";
  }
}

}  // namespace

void RunProtected(ProtectedBody Body, void* Context) {
  static std::once_flag installed;
  std::call_once(installed, InstallFaultHandler);

  std::uint32_t const usualMxcsr = ReadMxcsr();
  sigjmp_buf jump;
  int const signal = sigsetjmp(jump, 1);
  if (signal != 0) {
    LoadFloatingPointMode();
    WriteMxcsr(usualMxcsr);
    throw ProcessorFault(DescribeFault(signal));
  }
  armedJump = &jump;
  WriteMxcsr(LibraryMxcsr(usualMxcsr));
  Body(Context);
  asm volatile("fwait" : : : "memory");  // a pending x87 exception is raised here, not later
  WriteMxcsr(usualMxcsr);
  armedJump = nullptr;
}

}  // namespace operations
