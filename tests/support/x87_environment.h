#pragma once

#include <cstdint>

// The x87 environment as fnstenv stores it in 32-bit protected-mode format.
struct X87Environment {
  std::uint16_t controlWord, unused1, statusWord, unused2, tagWord, unused3;
  std::uint32_t rest[4];
};

// The environment in force, left as it was: fnstenv masks every exception afterwards,
// fldenv puts the environment back.
inline X87Environment CurrentX87Environment() {
  X87Environment environment;
  asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(environment) : : "memory");
  return environment;
}
