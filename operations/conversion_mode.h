#pragma once

#include <cstdint>

namespace operations {

// Holds the conversion mode (ConversionControlWord) for its lifetime: all exceptions masked,
// flags cleared on entry and on exit, the caller's control word restored on exit (also when
// an exception leaves).
class ConversionMode {
 public:
  ConversionMode();
  ~ConversionMode();
  ConversionMode(const ConversionMode&) = delete;
  ConversionMode& operator=(const ConversionMode&) = delete;

  // True when the control word in force rounds like the conversion mode and masks the
  // exceptions a conversion that cannot overflow may raise (denormal, underflow, inexact):
  // such a conversion then gives the same value without switching modes.
  static bool ComputesAlikeInCurrentMode();

  // True when an overflow or invalid operation has happened since entry, including in the
  // computation of Witness, which is complete before the flags are read.
  bool OverflowOrInvalid(const long double& Witness) const;

 private:
  std::uint16_t callerControlWord_;
};

}  // namespace operations
