/*
 * Switches the x87 unit into the conversion mode for an object's lifetime, keeping the caller's
 * control word in the object, and reads the status word to tell whether a computation failed in
 * between.
 */
#include "operations/conversion_mode.h"

#include "operations/floating_point.h"

namespace operations {
namespace {

void ClearExceptionFlags() { asm volatile("fnclex" : : : "memory"); }

}  // namespace

ConversionMode::ConversionMode() : callerControlWord_(ReadControlWord()) {
  ClearExceptionFlags();
  LoadControlWord(ConversionControlWord);
}

ConversionMode::~ConversionMode() {
  // The flags go first: one still set would raise its exception at the next waiting x87
  // instruction once the caller's word unmasks it.
  ClearExceptionFlags();
  LoadControlWord(callerControlWord_);
}

bool ConversionMode::ComputesAlikeInCurrentMode() {
  constexpr std::uint16_t PrecisionAndRounding = PrecisionControl | RoundingControl;
  constexpr std::uint16_t HarmlessExceptions = DenormalMask | UnderflowMask | PrecisionMask;
  std::uint16_t const word = ReadControlWord();
  return (word & PrecisionAndRounding) == (ConversionControlWord & PrecisionAndRounding) &&
         (word & HarmlessExceptions) == HarmlessExceptions;
}

bool ConversionMode::OverflowOrInvalid(const long double& Witness) const {
  std::uint16_t status;
  // Witness as a memory input: the computation that produced it is finished first.
  asm volatile("fnstsw %0" : "=a"(status) : "m"(Witness) : "memory");
  return (status & (OverflowFlag | InvalidFlag)) != 0;
}

}  // namespace operations
