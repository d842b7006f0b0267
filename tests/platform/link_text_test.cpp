#include "platform/link_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

namespace {

// Reads Text as readlink reads a link: cut to the buffer, without a word.
platform::LinkReader LinkOf(std::string_view Text) {
  return [Text](char* Buffer, std::size_t Size) {
    std::size_t const length = std::min(Size, Text.size());
    std::memcpy(Buffer, Text.data(), length);
    return static_cast<ssize_t>(length);
  };
}

// A text of every length, from none to beyond the longest the kernel makes (a file system of
// another kind may make longer), comes back whole, whatever buffer it is read into first.
TEST(WholeLinkText, ATextOfAnyLengthComesBackWhole) {
  constexpr std::size_t Longest = std::size_t{3} * 4096;
  std::string pattern(Longest, '\0');
  for (std::size_t index = 0; index < Longest; ++index) {
    pattern[index] = static_cast<char>('a' + index % 26);
  }
  for (std::size_t length = 0; length <= Longest; ++length) {
    std::string_view const text = std::string_view(pattern).substr(0, length);
    ASSERT_EQ(platform::WholeLinkText(LinkOf(text), "link"), text) << length << " bytes";
  }
}

// A read that fails is thrown with its error and the name given; nothing is read again.
TEST(WholeLinkText, AFailedReadIsThrownWithItsError) {
  int reads = 0;
  auto const failing = [&reads](char*, std::size_t) -> ssize_t {
    ++reads;
    errno = ENOENT;
    return -1;
  };
  try {
    platform::WholeLinkText(failing, "the link");
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOENT);
    EXPECT_NE(std::string(error.what()).find("the link"), std::string::npos) << error.what();
  }
  EXPECT_EQ(reads, 1);
}

}  // namespace
