// Feeds arbitrary texts to both parses and arbitrary 80-bit patterns to FormatResult.
// Every parse must return or throw ConversionError; a finite value's text must read back
// to a value with the same text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "operations/extended_bits.h"
#include "operations/floating_point.h"
#include "operations/number_text.h"
#include "operations/testing.h"

namespace {

using operations::ExtendedBits;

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
  return ExtendedBits::Of(Value).Classify() == ExtendedBits::Class::Normal;
}

void FormatAndReadBack(const std::uint8_t* Bytes, std::size_t Size) {
  if (Size < ExtendedBits::ValueBytes) return;
  long double value = 0;  // the bytes after the format's ten stay padding
  std::memcpy(&value, Bytes, ExtendedBits::ValueBytes);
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
  // Bit 0 of the first byte chooses the target, bit 7 the separator.
  constexpr std::uint8_t PatternTargetBit = 0x01;
  constexpr std::uint8_t PointSeparatorBit = 0x80;
  operations::SetDecimalSeparator((Data[0] & PointSeparatorBit) != 0 ? '.' : ',');
  if ((Data[0] & PatternTargetBit) != 0) {
    FormatAndReadBack(Data + 1, Size - 1);
  } else {
    ParseBoth(std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1));
  }
  return 0;
}
