// Feeds arbitrary texts, names and values to the settings text's change finder, read a few
// bytes at a time. A write must leave every line it does not touch as it was, and a plain
// reader of the result must find the key with its value in its section; or the write is
// refused, for a reason the text shows.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/profile_text.h"
#include "text_source.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr std::size_t LongestName = 16;
constexpr std::size_t LargestChunk = 8;

// The lines of a text, each with its end, as Windows' profile reader splits them: at LF,
// and at CR where no LF follows in the rest of the text.
std::vector<std::string_view> Lines(std::string_view Text) {
  std::vector<std::string_view> lines;
  std::size_t const lastLf = Text.rfind('\n');
  for (std::size_t start = 0; start < Text.size();) {
    bool const lfFollows = lastLf != std::string_view::npos && lastLf >= start;
    std::size_t const end = std::min(Text.find(lfFollows ? '\n' : '\r', start), Text.size() - 1);
    lines.push_back(Text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

std::string_view WithoutEnd(std::string_view Line) {
  if (Line.ends_with('\n')) Line.remove_suffix(1);
  if (Line.ends_with('\r')) Line.remove_suffix(1);
  return Line;
}

std::string_view Trimmed(std::string_view Text) {
  std::size_t const first = Text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

bool Same(std::string_view A, std::string_view B) {
  auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C | 0x20) : C; };
  A = Trimmed(A);
  B = Trimmed(B);
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [&](char X, char Y) { return lower(X) == lower(Y); });
}

// The value of Key in the first section named Section, as a plain reader finds it.
std::optional<std::string_view> ValueOf(std::string_view Text, std::string_view Section,
                                        std::string_view Key) {
  constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
  if (Text.starts_with(Utf8Mark)) Text.remove_prefix(Utf8Mark.size());
  bool inSection = false;
  for (std::string_view const line : Lines(Text)) {
    std::string_view const text = WithoutEnd(line);
    std::string_view const start =
        text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
    if (start.starts_with('[')) {
      if (inSection) return std::nullopt;
      std::string_view const name = start.substr(1);
      inSection = Same(name.substr(0, name.find(']')), Section);
    } else if (std::size_t const equals = text.find('=');
               inSection && equals != std::string_view::npos && Same(text.substr(0, equals), Key)) {
      return text.substr(equals + 1);
    }
  }
  return std::nullopt;
}

// How many lines of Before are not lines of After, found from either end.
std::size_t LinesChanged(std::string_view Before, std::string_view After) {
  std::vector<std::string_view> const before = Lines(Before);
  std::vector<std::string_view> const after = Lines(After);
  auto const head = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
  auto const tail = std::mismatch(before.rbegin(), std::make_reverse_iterator(head.first),
                                  after.rbegin(), std::make_reverse_iterator(head.second));
  return static_cast<std::size_t>(tail.first.base() - head.first);
}

bool RefusableText(std::string_view Text) {
  return Text.find('\0') != std::string_view::npos || Text.starts_with("\xFF\xFE") ||
         Text.starts_with("\xFE\xFF");
}

std::string UpToNul(std::string_view Text) { return std::string(Text.substr(0, Text.find('\0'))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider input(Data, Size);
  auto const chunk = input.ConsumeIntegralInRange<std::size_t>(1, LargestChunk);
  std::string const section = UpToNul(input.ConsumeRandomLengthString(LongestName));
  std::string const key = UpToNul(input.ConsumeRandomLengthString(LongestName));
  std::string const value = UpToNul(input.ConsumeRandomLengthString(LongestName));
  std::string const before = input.ConsumeRemainingBytesAsString();
  if (!settings::FoundAgain(section, key, value)) return 0;

  TextSource source(before);
  std::optional<settings::Change> change;
  try {
    change = settings::FindChange(source, section, key, value, chunk);
  } catch (const settings::NotSingleByteText&) {
    if (!RefusableText(before)) __builtin_trap();
    return 0;
  }
  std::string after = before;
  if (change) after.replace(change->from, change->to - change->from, change->inserted);
  if (ValueOf(after, section, key) != value) __builtin_trap();
  if (LinesChanged(before, after) > 1) __builtin_trap();
  return 0;
}
