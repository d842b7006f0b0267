/*
 * Finds the running program by reading the kernel's own link to it, and cuts folders out of paths
 * as plain text.
 */
#include "platform/executable_path.h"

#include <unistd.h>

#include "platform/link_text.h"

namespace platform {
namespace {

constexpr const char* ExecutableLink = "/proc/self/exe";

}  // namespace

std::string ExecutablePath() {
  return WholeLinkText(
      [](char* Buffer, std::size_t Size) { return readlink(ExecutableLink, Buffer, Size); },
      ExecutableLink);
}

std::string FolderOf(const std::string& Path) {
  std::size_t const slash = Path.rfind('/');
  // "/opt/app/run" has its last slash at 8, so nine characters stay: "/opt/app/".
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

}  // namespace platform
