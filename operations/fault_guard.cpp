#include "operations/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "operations/floating_point.h"
#include "platform/signal_mask.h"
#include "platform/system_call.h"

namespace operations {
namespace {

using platform::ThrowSystemError;

constexpr int GuardedSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};

// Room for the handler even when the fault is the overflow of the program's own stack.
constexpr std::size_t AlternateStackSize = std::size_t{64} * 1024;

// The jump point of the protected call this thread is running, if any. Per thread, so that
// a fault on any other thread (one a library started, say) is never taken for the failure
// of this call.
thread_local sigjmp_buf* volatile armedJump = nullptr;

// The stack this thread's handler runs on; it stays registered while the thread lives and
// is taken back from the system before its memory is freed.
class AlternateStack {
 public:
  AlternateStack() : memory_(std::make_unique<char[]>(AlternateStackSize)) {}
  ~AlternateStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory_.get()) {
      stack_t disabled{};
      disabled.ss_flags = SS_DISABLE;
      sigaltstack(&disabled, nullptr);  // nothing more can be done at thread exit
    }
  }
  AlternateStack(const AlternateStack&) = delete;
  AlternateStack& operator=(const AlternateStack&) = delete;

  void Register() const {
    stack_t stack{};
    stack.ss_sp = memory_.get();
    stack.ss_size = AlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) ThrowSystemError("sigaltstack");
  }

 private:
  std::unique_ptr<char[]> memory_;
};

std::uint32_t LibraryMxcsr(std::uint32_t Usual) {
  return Usual & ~(MxcsrFailureMasks | MxcsrFlags);
}

void OnFault(int Signal, siginfo_t*, void*) {
  sigjmp_buf* const jump = armedJump;
  if (jump != nullptr) {
    armedJump = nullptr;
    siglongjmp(*jump, Signal);
  }
  // A fault outside any protected call of this thread is a fault of the program itself, or
  // of a thread a library started: nothing can be recovered, die of it.
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

void InstallFaultHandlers() {
  struct sigaction action = {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int const signal : GuardedSignals) {
    if (sigaction(signal, &action, nullptr) != 0) ThrowSystemError("sigaction");
  }
}

void UnblockGuardedSignals() {
  sigset_t guarded;
  sigemptyset(&guarded);
  for (int const signal : GuardedSignals) sigaddset(&guarded, signal);
  platform::ChangeSignalMask(SIG_UNBLOCK, guarded);
}

// A library may have replaced a handler, blocked a signal or turned the alternate stack
// off during an earlier call: all three are put back before every call. When the system
// refuses, the call is not made unprotected; the failure is thrown instead.
void PrepareGuard() {
  thread_local AlternateStack const alternateStack;
  alternateStack.Register();
  InstallFaultHandlers();
  UnblockGuardedSignals();
}

void ClearDirectionFlag() { asm volatile("cld" : : : "memory"); }

// What the program relies on after any library call: an empty x87 register stack under its
// own control word, MXCSR as before the call and the direction flag clear.
void RestoreProgramState(std::uint32_t UsualMxcsr) {
  LoadFloatingPointMode();
  WriteMxcsr(UsualMxcsr);
  ClearDirectionFlag();
}

void Disarm(std::uint32_t UsualMxcsr) {
  armedJump = nullptr;
  RestoreProgramState(UsualMxcsr);
}

std::string DescribeFault(int Signal) {
  switch (Signal) {
    case SIGFPE:
      return "floating-point exception in a protected call";
    case SIGSEGV:
      return "access violation in a protected call";
    case SIGBUS:
      return "bus error in a protected call";
    default:
      return "illegal instruction in a protected call";
  }
}

// Everything that lives across the jump: siglongjmp comes back without running a destructor,
// and none of it but the jump buffer changes after sigsetjmp (a changed local may come back
// with an unknown value).
struct JumpFrame {
  sigjmp_buf jump;
  std::uint32_t usualMxcsr;
  ProtectedBody body;
  void* context;
};
static_assert(std::is_trivially_destructible_v<JumpFrame>,
              "siglongjmp abandons the jump frame without running a destructor");

// Calls the body from the jump point: the signal of a fault, or 0. Keep this function to the
// frame and the signal alone: a fault abandons whatever is made between the jump point and it.
int CallFromJumpPoint(JumpFrame& Frame) {
  if (int const signal = sigsetjmp(Frame.jump, 1); signal != 0) return signal;
  armedJump = &Frame.jump;
  WriteMxcsr(LibraryMxcsr(Frame.usualMxcsr));
  Frame.body(Frame.context);
  asm volatile("fwait" : : : "memory");  // a pending x87 exception is raised here, not later
  return 0;
}

}  // namespace

void RunProtected(ProtectedBody Body, void* Context) {
  PrepareGuard();
  JumpFrame frame{.jump = {}, .usualMxcsr = ReadMxcsr(), .body = Body, .context = Context};
  int signal = 0;
  try {
    signal = CallFromJumpPoint(frame);
  } catch (...) {
    Disarm(frame.usualMxcsr);  // a forced unwind passes on too
    throw;
  }
  if (signal != 0) {
    RestoreProgramState(frame.usualMxcsr);  // the handler has disarmed
    throw ProcessorFault(DescribeFault(signal));
  }
  Disarm(frame.usualMxcsr);
}

}  // namespace operations
