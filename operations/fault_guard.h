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

// Runs Body(Context) with the fault handler armed for this thread.
// Needs: nothing with a destructor in Body's frames, which a fault abandons: use the typed
//   form below, which lets nothing of the program's own live there.
// Does: first puts the handlers, the unblocked signals and this thread's alternate stack in
//   place (again); runs Body with invalid operation, division by zero and overflow unmasked in
//   MXCSR as on the x87 unit, and waits for any pending x87 exception before disarming.
// After, however Body ends: the guard disarmed, the x87 unit initialised with the program's
//   control word (empty register stack), MXCSR as before, the direction flag clear; a value
//   Body stored stays.
// Fails: std::system_error where the system refuses the set-up (Body does not run);
//   ProcessorFault after a fault; an exception from Body passes. A fault on another thread takes
//   the signal's default action.
void RunProtected(ProtectedBody Body, void* Context);

// A plain function: a function pointer, or a lambda without captures, which converts to one.
template <typename Function>
concept PlainFunction = requires(Function Body) {
  requires std::is_function_v<std::remove_pointer_t<decltype(+Body)>>;
};

// Function(Values...) run as above, its result returned.
// Needs: the function, its arguments and its result trivially destructible (checked below).
// Does: calls the function straight from the jump point with copies of the values, so that no
//   object of the caller's code lives between the jump and the call.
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
