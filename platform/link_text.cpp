/*
 * Reads a link's text into a buffer that grows until a read leaves room to spare.
 */
#include "platform/link_text.h"

#include "platform/system_call.h"

namespace platform {
namespace {

// Room for most paths at the first read.
constexpr std::size_t FirstBufferSize = 256;

}  // namespace

std::string WholeLinkText(const LinkReader& Read, const char* What) {
  std::string text(FirstBufferSize, '\0');
  for (;;) {
    ssize_t const length = Read(text.data(), text.size());
    if (length < 0) ThrowSystemError(What);
    // Exactly full counts as cut: 255 bytes in 256 are returned, 256 bring another read with 512.
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

}  // namespace platform
