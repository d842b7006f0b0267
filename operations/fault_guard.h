#pragma once

#include <stdexcept>
#include <tuple>
#include <type_traits>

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
// default action. A fault abandons the frames between the jump point and the fault without
// running a destructor: use the typed form below, which lets nothing of the program's own
// live there.
void RunProtected(ProtectedBody Body, void* Context);

// A plain function: a function pointer, or a lambda without captures, which converts to one.
template <typename Function>
concept PlainFunction = requires(Function Body) {
  requires std::is_function_v<std::remove_pointer_t<decltype(+Body)>>;
};

// Function(Values...) run as above, its result returned. The body is the function itself,
// called straight from the jump point with copies of the values: no object of the caller's
// code lives between the jump and the call, and what crosses it (the function, its
// arguments and its result) must be trivially destructible, so that nothing is lost when a
// fault abandons it.
template <PlainFunction Function, typename... Arguments>
auto RunProtected(Function Body, Arguments... Values) {
  auto* const function = +Body;
  using Result = decltype(function(Values...));
  struct Frame {
    decltype(function) call;
    std::tuple<Arguments...> arguments;
    Result result;
  } frame{function, {Values...}, Result{}};
  static_assert((std::is_trivially_destructible_v<Arguments> && ...),
                "an argument of a protected call must be trivially destructible");
  static_assert(std::is_trivially_destructible_v<Result>,
                "the result of a protected call must be trivially destructible");
  static_assert(std::is_trivially_destructible_v<Frame>);
  ProtectedBody const body = [](void* Context) {
    auto& f = *static_cast<Frame*>(Context);
    f.result = std::apply(f.call, f.arguments);
  };
  void* const context = &frame;
  RunProtected(body, context);  // the untyped form: the non-template is preferred
  return frame.result;
}

}  // namespace operations
