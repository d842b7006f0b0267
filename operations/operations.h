#pragma once

#include <string>

#include "libraries/extended.h"

namespace operations {

struct TextField {  // a field whose text can be read and set
  virtual ~TextField() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& NewText) = 0;
};

using TwoOperandFunction = Extended (*)(double Right, double Left);
using OneOperandFunction = Extended (*)(double Operand);
enum class OperandParse { Float, Integer };  // ParseOperandFloat or ParseOperandInteger

// Reads both operand texts, has the library compute, writes the result text; after any
// failure in those steps beeps and writes ErrorText instead, and the beep and the text are
// the failure's whole report. What escapes is the forced unwind of a thread the library ends,
// and a failure of the report itself (the beep, or writing ErrorText), which the caller
// handles.
void RunTwoOperandOperation(TwoOperandFunction LibraryFunction, TextField& LeftField,
                            TextField& RightField, TextField& ResultField);

// The same for one operand, read as Parse says.
void RunOneOperandFunction(OneOperandFunction LibraryFunction, OperandParse Parse,
                           TextField& OperandField, TextField& ResultField);

}  // namespace operations
