#pragma once

#include <stdexcept>

namespace operations {

// A processor or system fault (SIGFPE, SIGSEGV, SIGBUS, SIGILL) caught inside a protected
// call. By the time it is thrown the x87 unit is initialised again, with the program's
// control word, and MXCSR is as it was before the call.
struct ProcessorFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using ProtectedBody = void (*)(void* Context);

// Runs Body(Context) with the fault handler armed and with invalid operation, division by
// zero and overflow unmasked in MXCSR as they are on the x87 unit; waits for any pending x87
// exception before disarming. Throws ProcessorFault after a fault. Body must leave no object
// with a destructor on the stack, as a fault abandons its frames.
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
