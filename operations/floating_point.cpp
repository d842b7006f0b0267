#include "operations/floating_point.h"

namespace operations {
namespace {

void LoadControlWord(std::uint16_t Word) { asm volatile("fldcw %0" : : "m"(Word) : "memory"); }

void ClearExceptionFlags() { asm volatile("fnclex" : : : "memory"); }

}  // namespace

void LoadFloatingPointMode() {
  asm volatile("fninit" : : : "memory");
  LoadControlWord(ProgramControlWord);
}

std::uint16_t ReadControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word) : : "memory");
  return word & ~ControlWordReservedBit;
}

ConversionMode::ConversionMode() : callerControlWord_(ReadControlWord()) {
  ClearExceptionFlags();
  LoadControlWord(ConversionControlWord);
}

ConversionMode::~ConversionMode() {
  ClearExceptionFlags();
  LoadControlWord(callerControlWord_);
}

bool ConversionMode::ComputesAlikeInCurrentMode() {
  constexpr std::uint16_t PrecisionAndRounding = 0x0F00;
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
