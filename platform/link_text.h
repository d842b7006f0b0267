#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Reads a link's text into Buffer as readlink does: the number of bytes put there, or -1
// with errno. A text longer than Size is cut to Size bytes without a word.
using LinkReader = std::function<ssize_t(char* Buffer, std::size_t Size)>;

// The whole text of a link, however long: a text that fills the buffer may have been cut, so
// it is read again with twice the room. Throws std::system_error naming What when Read fails.
std::string WholeLinkText(const LinkReader& Read, const char* What);

}  // namespace platform
