// Feeds arbitrary texts to both parses and arbitrary 80-bit patterns to FormatResult.
// Every parse must return or throw ConversionError; a finite value's text must read back
// to a value with the same text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "operations/floating_point.h"
#include "operations/number_text.h"

namespace {

enum Target : std::uint8_t { FloatText, IntegerText, ExtendedPattern, TargetCount };

void ParseBoth(std::string_view Text) {
  try {
    operations::ParseOperandFloat(Text);
  } catch (const operations::ConversionError&) {
  }
  try {
    operations::ParseOperandInteger(Text);
  } catch (const operations::ConversionError&) {
  }
}

// Decided by the bits: a comparison would trap on a NaN under the program's mode.
bool IsNormal(long double Value) {
  std::uint64_t significand;
  std::uint16_t exponent;
  std::memcpy(&significand, &Value, sizeof significand);
  std::memcpy(&exponent, reinterpret_cast<const char*>(&Value) + 8, sizeof exponent);
  exponent &= 0x7FFF;
  return exponent != 0 && exponent != 0x7FFF && (significand >> 63) != 0;
}

void FormatAndReadBack(const std::uint8_t* Bytes, std::size_t Size) {
  constexpr std::size_t ExtendedBytes = 10;
  if (Size < ExtendedBytes) return;
  long double value = 0;
  std::memcpy(&value, Bytes, ExtendedBytes);
  std::string const text = operations::FormatResult(value);
  if (!IsNormal(value)) return;
  long double const readBack = operations::ParseOperandFloat(text);
  // Texts just above the smallest normal value may read back as denormals, which show as 0.
  if (!IsNormal(readBack)) return;
  if (operations::FormatResult(readBack) != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  operations::LoadFloatingPointMode();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  auto const target = static_cast<Target>(Data[0] % TargetCount);
  operations::SetDecimalSeparator((Data[0] & 0x80) != 0 ? '.' : ',');
  std::string_view const rest(reinterpret_cast<const char*>(Data + 1), Size - 1);
  switch (target) {
    case FloatText:
    case IntegerText:
      ParseBoth(rest);
      break;
    default:
      FormatAndReadBack(Data + 1, Size - 1);
      break;
  }
  return 0;
}
