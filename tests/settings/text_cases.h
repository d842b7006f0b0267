/*
 * A table of single writes to a settings text, each row giving the text beforehand, the section,
 * key and value to set, and the result expected. TextCases builds the rows afresh on each call, so
 * they share no state and may run in any order. A test applies a row's write to its before text
 * and compares the outcome with written and the remaining text with Expected(), which covers
 * accepted and refused writes alike.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One write and what it makes of a settings text.
struct TextCase {
  const char* what;
  // Owns its bytes, since some rows join it from the mark and a literal, a temporary that a view
  // would outlive.
  std::string before;
  // Views of string literals, which outlast every copy of the row; a view of a temporary string
  // would dangle here.
  std::string_view section, key, value;
  // True also where the value already stands and the text stays the same; false for the rows with
  // a UTF-16 or UTF-32 mark, or a NUL ahead of the place to change.
  bool written;
  std::string after;  // when written; a refused write leaves the text as it was

  // Refers into this case, so the case must outlive the result. A refused row's after is never
  // looked at, which is why those rows leave it empty.
  const std::string& Expected() const { return written ? after : before; }
};

// The text's rules, one write each: encodings, line ends and values. The text's own test
// runs them in memory through tiny reads, the writer's test through real files.
inline std::vector<TextCase> TextCases() {
  using namespace std::string_literals;
  // A std::string, because two plain literals cannot be joined with +.
  std::string const bom = "\xEF\xBB\xBF";
  // Texts holding a NUL need the s suffix, or they would end at the first NUL; a digit right after
  // \0 would be read into the escape. A lone CR ends a line only after the last LF: in
  // "[A]\nx=1\ry=2\n" the y=2 belongs to the value of x, so y=3 is added as a new line, while
  // without the final LF y=2 is a line of its own and is replaced.
  return {
      {"UTF-8 mark, key replaced", bom + "[FORM]\nHeight=1\n", "FORM", "Height", "2", true,
       bom + "[FORM]\nHeight=2\n"},
      {"UTF-8 mark, key added", bom + "[FORM]\r\n", "FORM", "Height", "2", true,
       bom + "[FORM]\r\nHeight=2\r\n"},
      {"UTF-8 mark alone", bom, "FORM", "Height", "2", true, bom + "[FORM]\nHeight=2\n"},
      {"UTF-16 little-endian", "\xFF\xFE[\0F\0]\0\n\0"s, "FORM", "Height", "2", false, ""},
      {"UTF-16 big-endian", "\xFE\xFF\0[\0F\0]\0\n"s, "FORM", "Height", "2", false, ""},
      {"UTF-32 little-endian", "\xFF\xFE\0\0[\0\0\0\n\0\0\0"s, "FORM", "Height", "2", false, ""},
      {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0["s, "FORM", "Height", "2", false, ""},
      // A wider encoding's mark alone refuses a text, whatever single-byte text follows it.
      {"UTF-16 little-endian mark, then ASCII", "\xFF\xFE[FORM]\nHeight=1\n", "FORM", "Height", "2",
       false, ""},
      {"UTF-16 big-endian mark, then ASCII", "\xFE\xFF[FORM]\nHeight=1\n", "FORM", "Height", "2",
       false, ""},
      {"NUL before the key", "[VALUE]\nA=x\0y\nEdit1=1\n"s, "VALUE", "Edit1", "2", false, ""},
      {"NUL in another section", "[A]\nx\0\n[VALUE]\n"s, "VALUE", "Edit1", "2", false, ""},
      {"NUL after the key", "[VALUE]\nEdit1=1\nB=x\0y\n"s, "VALUE", "Edit1", "2", true,
       "[VALUE]\nEdit1=2\nB=x\0y\n"s},
      {"CR LF, key added", "[VALUE]\r\nEdit1=1\r\n", "VALUE", "Edit2", "5", true,
       "[VALUE]\r\nEdit1=1\r\nEdit2=5\r\n"},
      {"CR LF, section added", "[FORM]\r\nHeight=1\r\n", "VALUE", "Edit1", "0", true,
       "[FORM]\r\nHeight=1\r\n[VALUE]\r\nEdit1=0\r\n"},
      {"CR LF, last line open", "[FORM]\r\nHeight=1", "VALUE", "Edit1", "0", true,
       "[FORM]\r\nHeight=1\r\n[VALUE]\r\nEdit1=0\r\n"},
      {"CR LF, blank lines stay after the added key", "[A]\r\nx=1\r\n\r\n \r\n[B]\r\n", "A", "y",
       "2", true, "[A]\r\nx=1\r\ny=2\r\n\r\n \r\n[B]\r\n"},
      {"the first line decides", "[FORM]\nHeight=1\r\n", "FORM", "Width", "3", true,
       "[FORM]\nHeight=1\r\nWidth=3\n"},
      {"no line end yet", "[FORM]", "FORM", "Height", "1", true, "[FORM]\nHeight=1\n"},
      {"new file", "", "FORM", "Height", "128", true, "[FORM]\nHeight=128\n"},
      {"final CR, key replaced", "[VALUE]\r\nEdit1=5\r", "VALUE", "Edit1", "7", true,
       "[VALUE]\r\nEdit1=7\r"},
      {"final CR, key added", "[VALUE]\r\nEdit1=5\r", "VALUE", "Edit2", "1", true,
       "[VALUE]\r\nEdit1=5\rEdit2=1\r"},
      {"CR inside a line", "[VALUE]\nEdit1=5\rx\n", "VALUE", "Edit1", "7", true,
       "[VALUE]\nEdit1=7\n"},
      {"CR inside a line, key added", "[A]\nx=1\ry=2\n", "A", "y", "3", true,
       "[A]\nx=1\ry=2\ny=3\n"},
      {"CR lines, key replaced", "[section1]\rname1=val1\r[section2]\r", "section1", "name1", "x",
       true, "[section1]\rname1=x\r[section2]\r"},
      {"CR lines, key added to the last section", "[section1]\rname1=val1\r[section2]\r",
       "section2", "name2", "y", true, "[section1]\rname1=val1\r[section2]\rname2=y\r"},
      {"CR lines, last line open", "[A]\rx=1", "B", "y", "2", true, "[A]\rx=1\r[B]\ry=2\r"},
      {"CR lines after the last LF, key replaced", "[A]\nx=1\ry=2", "A", "y", "5", true,
       "[A]\nx=1\ry=5"},
      {"CR lines after the last LF, key added", "[A]\nx=1\ry=2", "A", "z", "3", true,
       "[A]\nx=1\ry=2\rz=3\r"},
      {"new value a start of the old", "[VALUE]\nEdit1=12\n", "VALUE", "Edit1", "1", true,
       "[VALUE]\nEdit1=1\n"},
      {"old value a start of the new", "[VALUE]\nEdit1=1\n", "VALUE", "Edit1", "12", true,
       "[VALUE]\nEdit1=12\n"},
      {"new value empty", "[VALUE]\nEdit1=1\n", "VALUE", "Edit1", "", true, "[VALUE]\nEdit1=\n"},
      {"the same value", "[VALUE]\r\nEdit1=12\r\n", "value", "EDIT1", "12", true,
       "[VALUE]\r\nEdit1=12\r\n"},
      {"names in any case, Z and z too", "[Zone]\nz=1\n", "ZONE", "Z", "2", true, "[Zone]\nz=2\n"},
      {"a header indented by blanks", "[A]\nx=1\n \t[B]\ny=1\n", "B", "y", "2", true,
       "[A]\nx=1\n \t[B]\ny=2\n"},
      {"two sections of one name, key replaced in the first", "[A]\nx=1\n[B]\n[A]\nx=2\n", "A", "x",
       "3", true, "[A]\nx=3\n[B]\n[A]\nx=2\n"},
      {"two sections of one name, key added to the first", "[A]\nx=1\n[A]\ny=1\n", "A", "y", "2",
       true, "[A]\nx=1\ny=2\n[A]\ny=1\n"},
  };
}
