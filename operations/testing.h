#pragma once

// What tests, benchmarks and fuzzers set that the program only reads: the program calls none
// of it, and includes this header only where it is defined.

namespace operations {

// Puts Separator in force as the decimal separator, in place of the user's locale's.
void SetDecimalSeparator(char Separator);

}  // namespace operations
