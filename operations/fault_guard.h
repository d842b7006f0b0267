#pragma once

#include <stdexcept>

namespace operations {

// A processor or system fault (SIGFPE, SIGSEGV, SIGBUS, SIGILL) caught inside a protected
// call on the calling thread. By the time it is thrown the program's floating-point state
// is back (see RunProtected).
struct ProcessorFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using ProtectedBody = void (*)(void* Context);

// Runs Body(Context) with the fault handler armed for this thread and with invalid
// operation, division by zero and overflow unmasked in MXCSR as they are on the x87 unit;
// waits for any pending x87 exception before disarming. Before the call the handlers, the
// unblocked signals and this thread's alternate stack are put in place (again): when the
// system refuses, std::system_error is thrown and Body does not run. However Body ends
// (return, fault or exception), the guard is disarmed and the x87 unit initialised with
// the program's control word (empty register stack), MXCSR is as before the call and the
// direction flag is clear; a value Body stored stays. Throws ProcessorFault after a fault
// and lets an exception from Body pass. A fault on any other thread takes the signal's
// default action. Body must leave no object with a destructor on the stack, as a fault
// abandons its frames.
void RunProtected(ProtectedBody Body, void* Context);

// The same for a callable returning a value.
template <typename Body>
auto RunProtected(Body&& Callable) -> decltype(Callable()) {
  using Result = decltype(Callable());
  struct Frame {
    Body& callable;
    Result result;
  } frame{Callable, Result{}};
  RunProtected(
      [](void* context) {
        auto& f = *static_cast<Frame*>(context);
        f.result = f.callable();
      },
      &frame);
  return frame.result;
}

}  // namespace operations
