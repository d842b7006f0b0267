#include "settings/profile_text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "text_cases.h"
#include "text_source.h"

namespace {

using settings::Change;
using settings::FindChange;
using settings::Offset;

// Reads of a few bytes, so that every line, and every CR LF pair somewhere, crosses from
// one read into the next.
constexpr std::size_t TinyChunks[] = {1, 3, 4};

std::string Applied(std::string_view Text, const std::optional<Change>& Change) {
  if (!Change) return std::string(Text);
  return std::string(Text.substr(0, Change->from)) + Change->inserted +
         std::string(Text.substr(Change->to));
}

TEST(ProfileText, EachTextOfTheTableThroughTinyReads) {
  for (std::size_t const chunk : TinyChunks) {
    for (const TextCase& row : TextCases()) {
      TextSource source(row.before);
      auto find = [&] { return FindChange(source, row.section, row.key, row.value, chunk); };
      if (!row.written) {
        EXPECT_THROW(find(), settings::NotSingleByteText) << row.what << ", chunk " << chunk;
        continue;
      }
      std::optional<Change> const change = find();
      EXPECT_EQ(Applied(row.before, change), row.after) << row.what << ", chunk " << chunk;
      EXPECT_EQ(change.has_value(), row.after != row.before) << row.what << ", chunk " << chunk;
    }
  }
}

// A source that remembers how far it was read.
class WatchedSource : public settings::ByteSource {
 public:
  explicit WatchedSource(std::string_view Text) : text_(Text) {}
  std::size_t Read(Offset From, char* Buffer, std::size_t Size) override {
    std::size_t const count = text_.Read(From, Buffer, Size);
    furthest_ = std::max(furthest_, From + count);
    return count;
  }
  Offset Furthest() const { return furthest_; }

 private:
  TextSource text_;
  Offset furthest_ = 0;
};

// The text is read no further than the change needs: a key found, or its section ended.
TEST(ProfileText, ReadingStopsWhereTheChangeIsKnown) {
  std::string const head = "[VALUE]\nEdit1=1\n";
  std::string const text = head + "[Other]\n" + std::string(1000, 'x') + "\n";
  constexpr std::size_t Chunk = 4;
  for (std::string_view const key : {"Edit1", "Edit2"}) {
    WatchedSource source(text);
    ASSERT_TRUE(FindChange(source, "VALUE", key, "2", Chunk).has_value());
    EXPECT_LE(source.Furthest(), head.size() + std::string_view("[Other]\n").size() + Chunk) << key;
  }
}

}  // namespace
