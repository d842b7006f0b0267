/*
 * Reads and loads the x87 control word and the SSE MXCSR, one instruction each; the memory
 * clobbers keep the compiler from moving memory accesses across them.
 */
#include "operations/floating_point.h"

namespace operations {

void LoadControlWord(std::uint16_t Word) { asm volatile("fldcw %0" : : "m"(Word) : "memory"); }

void LoadFloatingPointMode() {
  // fninit masks all x87 exceptions, so the program's word must be loaded after it.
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

}  // namespace operations
