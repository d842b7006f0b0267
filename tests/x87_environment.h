#pragma once

#include <cstdint>

// The x87 environment as fnstenv stores it in 32-bit protected-mode format.
struct X87Environment {
  std::uint16_t controlWord, unused1, statusWord, unused2, tagWord, unused3;
  std::uint32_t rest[4];
};
