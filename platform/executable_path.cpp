#include "platform/executable_path.h"

#include <unistd.h>

#include "platform/system_call.h"

namespace platform {

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t const length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) ThrowSystemError("/proc/self/exe");
    // A link that fills the buffer may have been cut short: try again with more room.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string FolderOf(const std::string& Path) {
  std::size_t const slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

}  // namespace platform
