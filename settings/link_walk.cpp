#include "settings/link_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/link_text.h"
#include "platform/system_call.h"

namespace settings {

using platform::Retried;
using platform::ThrowSystemError;

namespace {

// As many links as the kernel follows in one path.
constexpr int MaximumLinkHops = 40;

// Whether the kernel's protected_symlinks rule follows a link in Folder: in a sticky folder
// that everyone may write, only a link of this user's own or of the folder's owner.
bool MayFollow(SystemCalls& System, int Folder, const struct stat& Link) {
  struct stat folder = {};
  if (Retried([&] { return System.Status(Folder, folder); }) != 0) ThrowSystemError("fstat");
  constexpr mode_t Shared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & Shared) != Shared || Link.st_uid == geteuid() ||
         Link.st_uid == folder.st_uid;
}

// The names of a path between its slashes, without the "." ones.
std::deque<std::string> NamesOf(std::string_view Path) {
  std::deque<std::string> names;
  for (std::size_t start = 0; start <= Path.size();) {
    std::size_t const slash = std::min(Path.find('/', start), Path.size());
    std::string_view const name = Path.substr(start, slash - start);
    if (!name.empty() && name != ".") names.emplace_back(name);
    start = slash + 1;
  }
  return names;
}

std::string LinkText(SystemCalls& System, int Folder, const std::string& Name) {
  return platform::WholeLinkText(
      [&](char* Buffer, std::size_t Size) {
        return Retried([&] { return System.ReadLinkAt(Folder, Name.c_str(), Buffer, Size); });
      },
      "readlink");
}

int OpenFolder(SystemCalls& System, int From, const char* Name) {
  int const folder = Retried(
      [&] { return System.OpenAt(From, Name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0); });
  if (folder < 0) ThrowSystemError("open folder");
  return folder;
}

// Whether Name in Folder is a link, and its status then; a missing name is none.
std::optional<struct stat> LinkStatus(SystemCalls& System, int Folder, const std::string& Name) {
  struct stat status = {};
  if (Retried([&] { return System.StatusAt(Folder, Name.c_str(), status); }) != 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowSystemError("fstatat");
  }
  if (!S_ISLNK(status.st_mode)) return std::nullopt;
  return status;
}

}  // namespace

Target::Target(SystemCalls& System, const std::string& Path)
    : folder_(System, OpenFolder(System, AT_FDCWD, Path.starts_with('/') ? "/" : ".")) {
  std::deque<std::string> ahead = NamesOf(Path);
  for (int links = 0; !ahead.empty();) {
    std::string name = std::move(ahead.front());
    ahead.pop_front();
    if (std::optional<struct stat> const link = LinkStatus(System, folder_.Get(), name)) {
      if (++links > MaximumLinkHops) throw std::runtime_error("too many links");
      if (!MayFollow(System, folder_.Get(), *link)) {
        throw std::runtime_error("a link of another user");
      }
      std::string const text = LinkText(System, folder_.Get(), name);
      if (text.starts_with('/')) folder_.Reset(OpenFolder(System, AT_FDCWD, "/"));
      std::deque<std::string> const names = NamesOf(text);
      ahead.insert(ahead.begin(), names.begin(), names.end());
    } else if (ahead.empty()) {
      name_ = std::move(name);
    } else {
      folder_.Reset(OpenFolder(System, folder_.Get(), name.c_str()));
    }
  }
  if (name_.empty()) throw std::runtime_error("no file name");
}

int OpenFolderForReading(SystemCalls& System, const Target& File) {
  return Retried(
      [&] { return System.OpenAt(File.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
}

}  // namespace settings
