#pragma once

#include <cstddef>
#include <string_view>

#include "settings/profile_text.h"

// A text held in memory, as a byte source.
class TextSource : public settings::ByteSource {
 public:
  explicit TextSource(std::string_view Text) : text_(Text) {}
  std::size_t Read(settings::Offset From, char* Buffer, std::size_t Size) override {
    if (From >= text_.size()) return 0;
    return text_.copy(Buffer, Size, static_cast<std::size_t>(From));
  }

 private:
  std::string_view text_;
};
