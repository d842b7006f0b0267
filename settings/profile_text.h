#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace settings {

using Offset = std::uint64_t;

// The bytes of a profile file, read at any place in it.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to Size bytes from From on into Buffer and says how many; 0 only at the end.
  virtual std::size_t Read(Offset From, char* Buffer, std::size_t Size) = 0;
};

// A text this writer does not edit: not one of single bytes.
struct NotSingleByteText : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The one change a write makes: bytes [from, to) of the old text give way to `inserted`.
struct Change {
  Offset from = 0;
  Offset to = 0;
  std::string inserted;
};

// Whether the names and the value would be found again as written, each in its place: no
// line break anywhere, no "]" in the section name, no "=" in the key name nor "[" or ";" at
// its start.
bool FoundAgain(std::string_view Section, std::string_view Key, std::string_view Value);

// The change that sets Key to Value in Section of the text, by the rules in settings/README.md,
// or nothing when the key holds the value already.
// - reads the text front to back, ChunkSize bytes at a time, up to the chunk where the line
//   that decides the change ends; again the part after its last LF (split at CR then), and
//   the stored value where it is as long as Value, to compare;
// - throws NotSingleByteText: a UTF-16 or UTF-32 byte-order mark, or a NUL on a line it reads
//   (those before the change's place, and the line the change is made on or after).
std::optional<Change> FindChange(ByteSource& Text, std::string_view Section, std::string_view Key,
                                 std::string_view Value, std::size_t ChunkSize);

}  // namespace settings
