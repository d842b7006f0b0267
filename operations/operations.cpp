#include "operations/operations.h"

#include <cxxabi.h>

#include "operations/fault_guard.h"
#include "operations/number_text.h"
#include "platform/beep.h"

namespace operations {
namespace {

// Rounds to the nearest double under the program's mode, which unmasks overflow on the x87
// unit at all times: a value too large for a double traps, and only a protected call turns
// the trap into a ProcessorFault instead of ending the program. The call is the narrowing's
// own: the trap waits for the next x87 instruction, which inside the library's call would
// come after the library had started.
double NarrowToDouble(Extended Value) {
  return RunProtected([](Extended Wide) { return static_cast<double>(Wide); }, Value);
}

double ReadLibraryOperand(const TextField& Field, OperandParse Parse) {
  if (Parse == OperandParse::Integer) {
    return static_cast<double>(ParseOperandInteger(Field.Text()));  // always exact
  }
  return NarrowToDouble(ParseOperandFloat(Field.Text()));
}

// Runs Steps, which end by writing the result field; any failure in them is reported by
// a beep and ErrorText in the result field, and by nothing else. A forced unwind carries no
// exception object, so the null check of the undefined-behaviour sanitizer would take its
// handler for a null reference.
template <typename Steps>
__attribute__((no_sanitize("null"))) void RunGuarded(TextField& ResultField, Steps&& StepsToRun) {
  try {
    StepsToRun();
    return;
  } catch (abi::__forced_unwind&) {
    throw;  // the thread is ending (pthread_exit, cancellation), not the operation failing
  } catch (...) {
    // Every failure is reported alike; its message is dropped.
  }
  platform::Beep();
  ResultField.SetText(std::string(ErrorText));
}

}  // namespace

void RunTwoOperandOperation(TwoOperandFunction LibraryFunction, TextField& LeftField,
                            TextField& RightField, TextField& ResultField) {
  RunGuarded(ResultField, [&] {
    double const left = ReadLibraryOperand(LeftField, OperandParse::Float);
    double const right = ReadLibraryOperand(RightField, OperandParse::Float);
    Extended const result = RunProtected(LibraryFunction, right, left);
    ResultField.SetText(FormatResult(result));
  });
}

void RunOneOperandFunction(OneOperandFunction LibraryFunction, OperandParse Parse,
                           TextField& OperandField, TextField& ResultField) {
  RunGuarded(ResultField, [&] {
    double const operand = ReadLibraryOperand(OperandField, Parse);
    Extended const result = RunProtected(LibraryFunction, operand);
    ResultField.SetText(FormatResult(result));
  });
}

}  // namespace operations
