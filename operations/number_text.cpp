// The decimal separator in force and the filter of typed keys, which follows it.
#include "operations/number_text.h"

#include "operations/digit_text.h"
#include "operations/testing.h"
#include "platform/locale_separator.h"

namespace operations {
namespace {

char decimalSeparator = '.';

constexpr char Backspace = 8;

}  // namespace

void FilterOperandKey(char& Key) {
  bool const passes = Key == Backspace || Key == decimalSeparator || digit_text::IsDigit(Key);
  if (!passes) Key = '\0';
}

char DecimalSeparator() { return decimalSeparator; }

void SetDecimalSeparator(char Separator) { decimalSeparator = Separator; }

void LoadDecimalSeparator() { decimalSeparator = platform::LocaleDecimalSeparator(); }

}  // namespace operations
