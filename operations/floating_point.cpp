#include "operations/floating_point.h"

namespace operations {
namespace {

void ClearExceptionFlags() { asm volatile("fnclex" : : : "memory"); }

}  // namespace

void LoadControlWord(std::uint16_t Word) { asm volatile("fldcw %0" : : "m"(Word) : "memory"); }

void LoadFloatingPointMode() {
  asm volatile("fninit" : : : "memory");
  LoadControlWord(ProgramControlWord);
}

std::uint16_t ReadControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word) : : "memory");
  return WithoutReservedBit(word);
}

std::uint32_t ReadMxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value) : : "memory");
  return value;
}

void WriteMxcsr(std::uint32_t Value) { asm volatile("ldmxcsr %0" : : "m"(Value) : "memory"); }

ConversionMode::ConversionMode() : callerControlWord_(ReadControlWord()) {
  ClearExceptionFlags();
  LoadControlWord(ConversionControlWord);
}

ConversionMode::~ConversionMode() {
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
