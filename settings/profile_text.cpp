#include "settings/profile_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace settings {
namespace {

using namespace std::string_view_literals;

// How much of a line, beyond the names looked for, is read to judge it: far more than any
// line written by hand needs, while a longer line costs no more memory.
constexpr std::size_t LineLookahead = std::size_t{64} * 1024;

// Size bytes from From on, fewer only where the text ends.
std::string ReadAt(ByteSource& Text, Offset From, std::size_t Size) {
  std::string bytes(Size, '\0');
  std::size_t done = 0;
  while (done < Size) {
    std::size_t const count = Text.Read(From + done, bytes.data() + done, Size - done);
    if (count == 0) break;
    done += count;
  }
  bytes.resize(done);
  return bytes;
}

// ---- Lines ----------------------------------------------------------------------------

enum class LineEnd { None, Newline, CrNewline, Cr };

struct ScannedLine {
  std::string_view text;  // the start of the line's text, up to the reader's prefix limit
  Offset start = 0;       // where the line begins in the file
  Offset textEnd = 0;     // where its text ends, before its line end
  Offset end = 0;         // where the next line begins
  LineEnd lineEnd = LineEnd::None;
  bool holdsNul = false;
};

// Reads a file line by line through a bounded buffer, splitting it as Windows' profile reader
// does: at LF, and at CR where no LF follows in the rest of the file. A line is seen through
// the first PrefixLimit bytes of its text; the rest of a longer line is passed over, only
// searched for its end and for NUL bytes.
class LineReader {
 public:
  LineReader(ByteSource& Text, std::size_t PrefixLimit, std::size_t ChunkSize)
      : text_(Text), prefixLimit_(PrefixLimit), chunk_(ChunkSize) {}

  // The next line; its text stays valid until the next call. Nothing at the end of the file.
  std::optional<ScannedLine> Next() {
    for (;;) {
      if (!Available()) return std::nullopt;
      ScannedLine const line = Scan();
      if (line.lineEnd != LineEnd::None || lineBreak_ == '\r') return line;
      // No LF is left: the rest is read again, split at CR.
      lineBreak_ = '\r';
      Rewind(line.start);
    }
  }

 private:
  ScannedLine Scan() {
    ScannedLine line;
    line.start = Position();
    held_.clear();
    std::optional<std::string_view> inChunk;  // the text, when the whole line lies in one chunk
    char last = '\0';
    for (bool firstPiece = true;; firstPiece = false) {
      if (!Available()) {
        line.end = line.textEnd = Position();
        break;
      }
      const char* const begin = chunk_.data() + used_;
      std::size_t const available = filled_ - used_;
      auto const* const found = static_cast<const char*>(std::memchr(begin, lineBreak_, available));
      std::size_t const length = found ? static_cast<std::size_t>(found - begin) : available;
      line.holdsNul = line.holdsNul || std::memchr(begin, '\0', length) != nullptr;
      if (length > 0) last = begin[length - 1];
      if (found && firstPiece) {
        inChunk = std::string_view(begin, length);
      } else {
        held_.append(begin, std::min(length, prefixLimit_ - held_.size()));
      }
      used_ += length;
      if (found) {
        ++used_;
        line.end = Position();
        line.lineEnd = EndOf(last);
        line.textEnd = line.end - (line.lineEnd == LineEnd::CrNewline ? 2 : 1);
        break;
      }
    }
    std::string_view const seen = inChunk ? *inChunk : std::string_view(held_);
    line.text =
        seen.substr(0, std::min<Offset>({seen.size(), line.textEnd - line.start, prefixLimit_}));
    return line;
  }

  // The end of a line at the line break found, Last being the byte before it.
  LineEnd EndOf(char Last) const {
    if (lineBreak_ == '\r') return LineEnd::Cr;
    return Last == '\r' ? LineEnd::CrNewline : LineEnd::Newline;
  }

  Offset Position() const { return offset_ + used_; }

  // Whether bytes are left to read, reading the next chunk when the last one is used up.
  bool Available() {
    if (used_ < filled_) return true;
    if (atEnd_) return false;
    offset_ += filled_;
    used_ = 0;
    filled_ = text_.Read(offset_, chunk_.data(), chunk_.size());
    atEnd_ = filled_ == 0;
    return !atEnd_;
  }

  void Rewind(Offset To) {
    offset_ = To;
    filled_ = used_ = 0;
    atEnd_ = false;
  }

  ByteSource& text_;
  std::size_t prefixLimit_;
  std::vector<char> chunk_;
  std::size_t filled_ = 0;
  std::size_t used_ = 0;
  Offset offset_ = 0;  // where the chunk begins in the file
  bool atEnd_ = false;
  char lineBreak_ = '\n';
  std::string held_;  // the start of a line that runs over chunks
};

std::string_view Trimmed(std::string_view Text) {
  constexpr std::string_view Blanks = " \t";
  std::size_t const first = Text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return Text.substr(first, Text.find_last_not_of(Blanks) - first + 1);
}

bool SameName(std::string_view A, std::string_view B) {
  A = Trimmed(A);
  B = Trimmed(B);
  auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [&](char X, char Y) { return lower(X) == lower(Y); });
}

// The name of a section header line "[name]", if the line is one. Most lines are not:
// they are told by their first character other than a blank.
std::optional<std::string_view> SectionName(std::string_view Text) {
  const auto* const start =
      std::find_if(Text.begin(), Text.end(), [](char C) { return C != ' ' && C != '\t'; });
  if (start == Text.end() || *start != '[') return std::nullopt;
  Text.remove_prefix(static_cast<std::size_t>(start - Text.begin()) + 1);
  return Text.substr(0, Text.find(']'));
}

struct ByteOrderMark {
  std::string_view bytes;
  bool singleByte;
};

constexpr std::array ByteOrderMarks{
    ByteOrderMark{"\xEF\xBB\xBF"sv, true},   // UTF-8: kept, and the text starts behind it
    ByteOrderMark{"\xFF\xFE"sv, false},      // UTF-16 and UTF-32, little-endian
    ByteOrderMark{"\xFE\xFF"sv, false},      // UTF-16, big-endian
    ByteOrderMark{"\0\0\xFE\xFF"sv, false},  // UTF-32, big-endian
};

// How many bytes of a byte-order mark the file's first line starts with.
std::size_t ByteOrderMarkLength(std::string_view FirstLine) {
  for (const ByteOrderMark& mark : ByteOrderMarks) {
    if (!FirstLine.starts_with(mark.bytes)) continue;
    if (!mark.singleByte) throw NotSingleByteText("a byte-order mark of a wider encoding");
    return mark.bytes.size();
  }
  return 0;
}

// ---- The change -----------------------------------------------------------------------

// Where a line ends, to add lines after it.
struct LinePlace {
  Offset end = 0;
  LineEnd lineEnd = LineEnd::None;
  bool hasText = false;
  bool splitAtCr = false;  // among the lines that end at CR, where an LF would join them
};

// Finds the change in one pass over the file's lines, reading no further than it must.
class ChangeFinder {
 public:
  ChangeFinder(ByteSource& Text, std::string_view Section, std::string_view Key,
               std::string_view Value, std::size_t ChunkSize)
      : text_(Text), section_(Section), key_(Key), value_(Value), chunkSize_(ChunkSize) {}

  // The change, or nothing when the key already holds the value.
  std::optional<Change> Find() {
    LineReader reader(text_, LineLookahead + section_.size() + key_.size(), chunkSize_);
    std::optional<LinePlace> lastFilled;  // in the section, once it is found
    LinePlace last;
    for (bool first = true; std::optional<ScannedLine> line = reader.Next(); first = false) {
      std::string_view text = line->text;
      Offset textStart = line->start;
      if (first) {
        std::size_t const mark = ByteOrderMarkLength(text);
        text.remove_prefix(mark);
        textStart += mark;
        if (line->lineEnd == LineEnd::CrNewline) newline_ = "\r\n";
      }
      if (line->holdsNul) throw NotSingleByteText("a NUL byte");
      bool const splitAtCr =
          line->lineEnd == LineEnd::Cr || (line->lineEnd == LineEnd::None && last.splitAtCr);
      LinePlace const place{line->end, line->lineEnd, line->end > textStart, splitAtCr};
      if (std::optional<std::string_view> const name = SectionName(text)) {
        if (lastFilled) return KeyAfter(*lastFilled);
        if (SameName(*name, section_)) lastFilled = place;
      } else if (lastFilled) {
        std::size_t const equals = text.find('=');
        if (equals != std::string_view::npos && SameName(text.substr(0, equals), key_)) {
          return NewValue(textStart + equals + 1, line->textEnd);
        }
        bool const longerThanSeen = line->textEnd - textStart > text.size();
        if (longerThanSeen || !Trimmed(text).empty()) lastFilled = place;
      }
      last = place;
    }
    return lastFilled ? KeyAfter(*lastFilled) : SectionAfter(last);
  }

 private:
  std::optional<Change> NewValue(Offset From, Offset To) const {
    if (To - From == value_.size() && ReadAt(text_, From, value_.size()) == value_)
      return std::nullopt;
    return Change{From, To, std::string(value_)};
  }

  Change KeyAfter(const LinePlace& Line) const {
    return Change{Line.end, Line.end, LineEndFor(Line) + KeyLine(Line)};
  }

  Change SectionAfter(const LinePlace& Line) const {
    std::string const header = "[" + std::string(section_) + "]" + std::string(EndAfter(Line));
    return Change{Line.end, Line.end, LineEndFor(Line) + header + KeyLine(Line)};
  }

  // How lines added after a line end: at CR among lines split at CR, so that they stay
  // apart; else like the file's first line.
  std::string_view EndAfter(const LinePlace& Line) const {
    return Line.splitAtCr ? "\r" : newline_;
  }

  // What ends a line that lines are added after: nothing when it has its end already.
  std::string LineEndFor(const LinePlace& Line) const {
    if (Line.lineEnd == LineEnd::None && Line.hasText) return std::string(EndAfter(Line));
    return {};
  }

  std::string KeyLine(const LinePlace& After) const {
    return std::string(key_) + "=" + std::string(value_) + std::string(EndAfter(After));
  }

  ByteSource& text_;
  std::string_view section_;
  std::string_view key_;
  std::string_view value_;
  std::size_t chunkSize_;
  std::string_view newline_ = "\n";  // the line end of the file's first line
};

}  // namespace

bool FoundAgain(std::string_view Section, std::string_view Key, std::string_view Value) {
  auto hasLineBreak = [](std::string_view Text) {
    return Text.find_first_of("\r\n") != std::string_view::npos;
  };
  std::string_view const key = Trimmed(Key);
  return !hasLineBreak(Section) && !hasLineBreak(Key) && !hasLineBreak(Value) &&
         Section.find(']') == std::string_view::npos && Key.find('=') == std::string_view::npos &&
         !key.starts_with('[') && !key.starts_with(';');
}

std::optional<Change> FindChange(ByteSource& Text, std::string_view Section, std::string_view Key,
                                 std::string_view Value, std::size_t ChunkSize) {
  return ChangeFinder(Text, Section, Key, Value, ChunkSize).Find();
}

}  // namespace settings
