#include "settings/profile_writer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/executable_path.h"

namespace settings {
namespace {

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t NewFileMode = 0666;  // less the umask, as any new file
constexpr int MaximumLinkHops = 40;

// ---- The file's content ---------------------------------------------------------------

// One line of the file: its text and its own line end ("\n", "\r\n" or none at the end).
struct Line {
  std::size_t start;
  std::size_t textEnd;
  std::size_t end;
};

std::vector<Line> SplitLines(const std::string& Content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < Content.size()) {
    std::size_t const newline = Content.find('\n', start);
    std::size_t const end = newline == std::string::npos ? Content.size() : newline + 1;
    std::size_t textEnd = newline == std::string::npos ? Content.size() : newline;
    if (textEnd > start && Content[textEnd - 1] == '\r' && newline != std::string::npos) --textEnd;
    lines.push_back({start, textEnd, end});
    start = end;
  }
  return lines;
}

std::string_view Trimmed(std::string_view Text) {
  constexpr std::string_view Blanks = " \t";
  std::size_t const first = Text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return Text.substr(first, Text.find_last_not_of(Blanks) - first + 1);
}

bool SameName(std::string_view A, std::string_view B) {
  A = Trimmed(A);
  B = Trimmed(B);
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
    if (lower(A[i]) != lower(B[i])) return false;
  }
  return true;
}

// The name of a section header line "[name]", if the line is one.
std::optional<std::string_view> SectionName(std::string_view Text) {
  Text = Trimmed(Text);
  if (Text.empty() || Text.front() != '[') return std::nullopt;
  Text.remove_prefix(1);
  return Text.substr(0, Text.find(']'));
}

// A profile being changed: its content and its lines.
class Profile {
 public:
  explicit Profile(std::string Content) : content_(std::move(Content)), lines_(SplitLines(content_)) {}

  // The content with Key set to Value, or nothing when the key already has that value.
  std::optional<std::string> WithKey(std::string_view Section, std::string_view Key,
                                     std::string_view Value) const {
    std::optional<std::size_t> const header = FindSection(Section);
    if (!header) return WithNewSection(Section, Key, Value);
    std::size_t lastFilled = *header;
    for (std::size_t i = *header + 1; i < lines_.size() && !SectionName(Text(i)); ++i) {
      std::string_view const text = Text(i);
      std::size_t const equals = text.find('=');
      if (equals != std::string_view::npos && SameName(text.substr(0, equals), Key)) {
        if (text.substr(equals + 1) == Value) return std::nullopt;
        std::size_t const valueStart = lines_[i].start + equals + 1;
        return std::string(content_).replace(valueStart, lines_[i].textEnd - valueStart, Value);
      }
      if (!Trimmed(text).empty()) lastFilled = i;
    }
    return WithLineAfter(lastFilled, KeyLine(Key, Value));
  }

 private:
  std::string_view Text(std::size_t I) const {
    return std::string_view(content_).substr(lines_[I].start, lines_[I].textEnd - lines_[I].start);
  }

  std::optional<std::size_t> FindSection(std::string_view Section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      std::optional<std::string_view> const name = SectionName(Text(i));
      if (name && SameName(*name, Section)) return i;
    }
    return std::nullopt;
  }

  static std::string KeyLine(std::string_view Key, std::string_view Value) {
    return std::string(Key) + "=" + std::string(Value) + "\n";
  }

  // The content up to the end of line I, with that line ended, then Added, then the rest.
  std::string WithLineAfter(std::size_t I, const std::string& Added) const {
    std::size_t const end = lines_[I].end;
    std::string result = content_.substr(0, end);
    if (lines_[I].end == lines_[I].textEnd) result += '\n';  // the last line had no end
    result += Added;
    result += content_.substr(end);
    return result;
  }

  std::string WithNewSection(std::string_view Section, std::string_view Key,
                             std::string_view Value) const {
    std::string result = content_;
    if (!result.empty() && result.back() != '\n') result += '\n';
    result += "[" + std::string(Section) + "]\n" + KeyLine(Key, Value);
    return result;
  }

  std::string content_;
  std::vector<Line> lines_;
};

// ---- The file system ------------------------------------------------------------------

// The folder of a file, "." for a bare name.
std::string FolderOfFile(const std::string& Path) {
  std::string const folder = platform::FolderOf(Path);
  return folder.empty() ? "." : folder;
}

// The path a chain of symbolic links ends at (the path itself when it is no link).
std::optional<std::string> FinalTarget(std::string Path) {
  for (int hop = 0; hop < MaximumLinkHops; ++hop) {
    struct stat status;
    if (lstat(Path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return Path;
    std::string target(PATH_MAX, '\0');
    ssize_t const length = readlink(Path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    Path = target.front() == '/' ? target : platform::FolderOf(Path) + target;
  }
  return std::nullopt;
}

// Writable for this program: the kernel allows it, and so do the permission bits, which
// a read-only file or folder has none of even for the superuser.
bool Writable(const std::string& Path, const struct stat& Status) {
  return access(Path.c_str(), W_OK) == 0 && (Status.st_mode & WriteBits) != 0;
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int Value) : value_(Value) {}
  ~Descriptor() {
    if (value_ >= 0) close(value_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return value_; }
  int Release() { return std::exchange(value_, -1); }

 private:
  int value_;
};

std::optional<std::string> ReadWhole(const std::string& Path) {
  Descriptor file(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t const count = read(file.Get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return content;
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

bool WriteAll(int File, const std::string& Content) {
  std::size_t written = 0;
  while (written < Content.size()) {
    ssize_t const count = write(File, Content.data() + written, Content.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

mode_t NewFilePermissions() {
  mode_t const mask = umask(0);
  umask(mask);
  return NewFileMode & ~mask;
}

// Replaces Path with Content through a flushed temporary file in the same folder.
// Existing is the status of the file replaced, if there is one.
bool ReplaceWhole(const std::string& Path, const std::string& Folder, const std::string& Content,
                  const std::optional<struct stat>& Existing) {
  std::string temporary = Path + ".XXXXXX";
  Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
  if (file.Get() < 0) return false;
  mode_t const permissions = Existing ? (Existing->st_mode & 07777) : NewFilePermissions();
  bool written = fchmod(file.Get(), permissions) == 0 && WriteAll(file.Get(), Content) &&
                 fsync(file.Get()) == 0;
  if (written && Existing && (Existing->st_uid != geteuid() || Existing->st_gid != getegid())) {
    (void)fchown(file.Get(), Existing->st_uid, Existing->st_gid);  // kept where we may
  }
  written = close(file.Release()) == 0 && written;
  if (!written || rename(temporary.c_str(), Path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  Descriptor folder(open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) fsync(folder.Get());  // the rename itself is durable
  return true;
}

bool HasLineBreak(std::string_view Text) { return Text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool WriteProfileString(const std::string& Path, std::string_view Section, std::string_view Key,
                        std::string_view Value) {
  if (HasLineBreak(Section) || HasLineBreak(Key) || HasLineBreak(Value)) return false;
  std::optional<std::string> const target = FinalTarget(Path);
  if (!target) return false;
  std::string const folder = FolderOfFile(*target);

  Descriptor folderLock(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderLock.Get() < 0 || flock(folderLock.Get(), LOCK_EX) != 0) return false;

  struct stat folderStatus;
  if (stat(folder.c_str(), &folderStatus) != 0 || !Writable(folder, folderStatus)) return false;
  std::optional<struct stat> existing;
  struct stat fileStatus;
  if (stat(target->c_str(), &fileStatus) == 0) {
    if (!S_ISREG(fileStatus.st_mode) || !Writable(*target, fileStatus)) return false;
    existing = fileStatus;
  } else if (errno != ENOENT) {
    return false;
  }

  std::optional<std::string> const content = ReadWhole(*target);
  if (!content) return false;
  std::optional<std::string> const changed = Profile(*content).WithKey(Section, Key, Value);
  if (!changed) return true;
  return ReplaceWhole(*target, folder, *changed, existing);
}

}  // namespace settings
