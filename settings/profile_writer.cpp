#include "settings/profile_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <deque>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "settings/profile_text.h"

namespace settings {
namespace {

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t NewFileMode =
    0666;  // less the umask (or the folder's default ACL), as any new file
constexpr mode_t PrivateMode = 0600;  // a replacement's, until it takes the old file's bits
constexpr int MaximumLinkHops = 40;
constexpr std::size_t ChunkSize = std::size_t{64} * 1024;
constexpr std::size_t CopyStep = std::size_t{1} << 30;
constexpr int TemporaryNameTries = 100;
constexpr std::size_t TemporaryNameLength = 6;

// ---- Failures -------------------------------------------------------------------------

[[noreturn]] void ThrowSystemError(const char* What) {
  throw std::system_error(errno, std::generic_category(), What);
}

// ---- Descriptors ----------------------------------------------------------------------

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
  void Reset(int Value) {
    if (value_ >= 0) close(value_);
    value_ = Value;
  }

 private:
  int value_;
};

// A file's bytes, read through its descriptor; one below zero reads as an empty file.
class FileSource : public ByteSource {
 public:
  explicit FileSource(int File) : file_(File) {}
  std::size_t Read(Offset From, char* Buffer, std::size_t Size) override {
    if (file_ < 0) return 0;
    for (;;) {
      ssize_t const count = pread(file_, Buffer, Size, static_cast<off_t>(From));
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) ThrowSystemError("read");
    }
  }

 private:
  int file_;
};

void WriteAll(int File, std::string_view Bytes) {
  while (!Bytes.empty()) {
    ssize_t const count = write(File, Bytes.data(), Bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) ThrowSystemError("write");
    Bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Copies bytes [From, To) of In, or from From to its end, to Out through a bounded buffer.
void CopyThroughBuffer(int In, int Out, Offset From, std::optional<Offset> To) {
  FileSource source(In);
  std::vector<char> buffer(ChunkSize);
  while (!To || From < *To) {
    std::size_t const want = To ? std::min<Offset>(*To - From, buffer.size()) : buffer.size();
    std::size_t const count = source.Read(From, buffer.data(), want);
    if (count == 0) break;
    WriteAll(Out, std::string_view(buffer.data(), count));
    From += count;
  }
  if (To && From < *To) throw std::runtime_error("the file shrank while it was copied");
}

// The same, by the kernel where it can copy between the two files itself.
void CopyRange(int In, int Out, Offset From, std::optional<Offset> To) {
  while (!To || From < *To) {
    std::size_t const want = To ? std::min<Offset>(*To - From, CopyStep) : CopyStep;
    auto position = static_cast<loff_t>(From);
    ssize_t const count = copy_file_range(In, &position, Out, nullptr, want, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 &&
        (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      return CopyThroughBuffer(In, Out, From, To);
    }
    if (count < 0) ThrowSystemError("copy");
    if (count == 0) break;
    From += static_cast<Offset>(count);
  }
  if (To && From < *To) throw std::runtime_error("the file shrank while it was copied");
}

// ---- The file system ------------------------------------------------------------------

// Whether the kernel's protected_symlinks rule follows a link in Folder: in a sticky folder
// that everyone may write, only a link of this user's own or of the folder's owner.
bool MayFollow(int Folder, const struct stat& Link) {
  struct stat folder;
  if (fstat(Folder, &folder) != 0) ThrowSystemError("fstat");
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

std::string LinkText(int Folder, const std::string& Name) {
  std::string text(PATH_MAX, '\0');
  ssize_t const length = readlinkat(Folder, Name.c_str(), text.data(), text.size());
  if (length < 0) ThrowSystemError("readlink");
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int OpenFolder(int From, const char* Name) {
  int const folder = openat(From, Name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) ThrowSystemError("open folder");
  return folder;
}

// The file written, by the folder it is in, held open, and its name there. The writers' own
// files beside it are named from that folder too, where no link planted later can move them.
class Target {
 public:
  // Follows the links on the way, each only where the kernel's rule would, to the folder that
  // holds the file itself.
  explicit Target(const std::string& Path)
      : folder_(OpenFolder(AT_FDCWD, Path.starts_with('/') ? "/" : ".")) {
    std::deque<std::string> ahead = NamesOf(Path);
    for (int links = 0; !ahead.empty();) {
      std::string name = std::move(ahead.front());
      ahead.pop_front();
      struct stat status;
      if (fstatat(folder_.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(status.st_mode)) {
        if (++links > MaximumLinkHops) throw std::runtime_error("too many links");
        if (!MayFollow(folder_.Get(), status)) throw std::runtime_error("a link of another user");
        std::string const text = LinkText(folder_.Get(), name);
        if (text.starts_with('/')) folder_.Reset(OpenFolder(AT_FDCWD, "/"));
        std::deque<std::string> const names = NamesOf(text);
        ahead.insert(ahead.begin(), names.begin(), names.end());
      } else if (ahead.empty()) {
        name_ = std::move(name);
      } else {
        folder_.Reset(OpenFolder(folder_.Get(), name.c_str()));
      }
    }
    if (name_.empty()) throw std::runtime_error("no file name");
  }

  int Folder() const { return folder_.Get(); }
  const std::string& Name() const { return name_; }
  std::string LockName() const { return "." + name_ + ".lock"; }
  // The temporary file of a writer holding the lock: only one can exist at a time.
  std::string LockedTemporaryName() const { return "." + name_ + ".tmp"; }
  // The temporary file of a writer without the lock, which must not meet any other's.
  std::string UnlockedTemporaryName(std::string_view Random) const {
    return "." + name_ + "." + std::string(Random) + ".tmp";
  }
  bool IsUnlockedTemporaryName(std::string_view Entry) const {
    std::string const prefix = "." + name_ + ".";
    std::string_view const suffix = ".tmp";
    return Entry.size() == prefix.size() + TemporaryNameLength + suffix.size() &&
           Entry.substr(0, prefix.size()) == prefix &&
           Entry.substr(Entry.size() - suffix.size()) == suffix;
  }
  // The folder opened for listing and syncing, which unlike the lock needs read permission.
  Descriptor OpenFolderForReading() const {
    return Descriptor(openat(folder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }

 private:
  Descriptor folder_;
  std::string name_;
};

// Writable for this program: the kernel allows it, and so do the permission bits, which
// a read-only file or folder has none of even for the superuser.
bool Writable(int Folder, const std::string& Name, const struct stat& Status) {
  return faccessat(Folder, Name.c_str(), W_OK, 0) == 0 && (Status.st_mode & WriteBits) != 0;
}

// The lock writers of one file take turns on: a file of their own beside it, which unlike
// the folder opens without read permission on the folder. It is never a link, nor a pipe
// that would hold the open up. When it cannot be had, the write goes on unlocked.
class WriterLock {
 public:
  explicit WriterLock(const Target& File)
      : file_(openat(File.Folder(), File.LockName().c_str(),
                     O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, NewFileMode)) {
    if (file_.Get() < 0) return;
    int result;
    do result = flock(file_.Get(), LOCK_EX);
    while (result != 0 && errno == EINTR);
    held_ = result == 0;
  }

  bool Held() const { return held_; }

 private:
  Descriptor file_;
  bool held_ = false;
};

// Leftovers are regular files: whatever else bears their name is not the writers' own.
void RemoveIfRegularFile(int Folder, const char* Name) {
  struct stat status;
  if (fstatat(Folder, Name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
    unlinkat(Folder, Name, 0);
  }
}

// Removes the temporary files of killed writes. Only a writer holding the lock may: no other
// writer holds the lock's temporary file then, and a writer without the lock writes only where
// no lock can be had at all. A folder that cannot be listed keeps the others' leftovers.
void RemoveLeftovers(const Target& File) {
  RemoveIfRegularFile(File.Folder(), File.LockedTemporaryName().c_str());
  Descriptor listing = File.OpenFolderForReading();
  if (listing.Get() < 0) return;
  DIR* const folder = fdopendir(listing.Get());
  if (folder == nullptr) return;
  listing.Release();  // the listing closes it
  while (const dirent* entry = readdir(folder)) {
    if (File.IsUnlockedTemporaryName(entry->d_name))
      RemoveIfRegularFile(dirfd(folder), entry->d_name);
  }
  closedir(folder);
}

std::string RandomName() {
  static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
  std::string name(TemporaryNameLength, ' ');
  for (char& letter : name) letter = Letters[pick(source)];
  return name;
}

// The temporary file a new content is prepared in, removed unless it replaced the file. Made
// with O_EXCL, it is always a new file of the writer's own, never one a name led to. A writer
// holding the lock takes a random name too where something not its own holds the lock's.
class TemporaryFile {
 public:
  TemporaryFile(const Target& File, bool Locked, mode_t Mode) : folder_(File.Folder()) {
    for (int attempt = 0; attempt < TemporaryNameTries && file_.Get() < 0; ++attempt) {
      name_ = Locked && attempt == 0 ? File.LockedTemporaryName()
                                     : File.UnlockedTemporaryName(RandomName());
      file_.Reset(openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode));
      if (file_.Get() < 0 && errno != EEXIST) break;
    }
    if (file_.Get() < 0) ThrowSystemError("temporary file");
  }
  ~TemporaryFile() {
    if (!name_.empty()) unlinkat(folder_, name_.c_str(), 0);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Get() const { return file_.Get(); }

  // Flushes it to the disk and puts it in the place of the file Name.
  void Replace(const std::string& Name) {
    if (fsync(file_.Get()) != 0) ThrowSystemError("fsync");
    if (close(file_.Release()) != 0) ThrowSystemError("close");
    if (renameat(folder_, name_.c_str(), folder_, Name.c_str()) != 0) ThrowSystemError("rename");
    name_.clear();
  }

 private:
  int folder_;
  std::string name_;
  Descriptor file_{-1};
};

// Gives the replacement the old file's user, group and permission bits. The user and the
// group are kept one independently of the other: an owner may hand a file to any group
// of its own, while only the superuser may hand it to another user.
// A refused change is no failure of the write: the replacement keeps the writer's own.
bool TryChangeOwner(int File, uid_t User, gid_t Group) { return fchown(File, User, Group) == 0; }

void TakeOwnershipAndMode(int File, const struct stat& Old) {
  constexpr auto KeepUser = static_cast<uid_t>(-1);
  constexpr auto KeepGroup = static_cast<gid_t>(-1);
  struct stat now;
  if (fstat(File, &now) != 0) ThrowSystemError("fstat");
  if (now.st_gid != Old.st_gid) static_cast<void>(TryChangeOwner(File, KeepUser, Old.st_gid));
  if (now.st_uid != Old.st_uid) static_cast<void>(TryChangeOwner(File, Old.st_uid, KeepGroup));
  // After the owners, which clear the set-user and set-group bits.
  if (fchmod(File, Old.st_mode & 07777) != 0) ThrowSystemError("fchmod");
}

// Writes the old file with the change into a temporary file and renames it over the old one.
void Replace(const Target& File, int Old, const std::optional<struct stat>& OldStatus,
             const Change& Change, bool Locked) {
  TemporaryFile temporary(File, Locked, OldStatus ? PrivateMode : NewFileMode);
  if (Old >= 0) CopyRange(Old, temporary.Get(), 0, Change.from);
  WriteAll(temporary.Get(), Change.inserted);
  if (Old >= 0) CopyRange(Old, temporary.Get(), Change.to, std::nullopt);
  if (OldStatus) TakeOwnershipAndMode(temporary.Get(), *OldStatus);
  temporary.Replace(File.Name());
  Descriptor const folder = File.OpenFolderForReading();
  if (folder.Get() >= 0) fsync(folder.Get());  // the rename itself is durable
}

std::string_view UpToNul(std::string_view Text) { return Text.substr(0, Text.find('\0')); }

// Whether the file may be replaced: it is missing, or a regular file that may be written.
bool MayReplace(const Target& File) {
  struct stat status;
  if (fstatat(File.Folder(), File.Name().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT;
  }
  return S_ISREG(status.st_mode) && Writable(File.Folder(), File.Name(), status);
}

bool WriteKey(const std::string& Path, std::string_view Section, std::string_view Key,
              std::string_view Value) {
  if (!FoundAgain(Section, Key, Value)) return false;
  Target const file(Path);

  struct stat folderStatus;
  if (fstat(file.Folder(), &folderStatus) != 0 || !Writable(file.Folder(), ".", folderStatus) ||
      !MayReplace(file)) {
    return false;
  }

  WriterLock const lock(file);
  if (lock.Held()) RemoveLeftovers(file);

  // Opened without following a link and without waiting on a pipe: a name that changed
  // since it was looked at fails the write.
  Descriptor old(
      openat(file.Folder(), file.Name().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (old.Get() < 0 && errno != ENOENT) return false;
  std::optional<struct stat> oldStatus;
  if (old.Get() >= 0) {
    struct stat status;
    if (fstat(old.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    oldStatus = status;
  }
  FileSource source(old.Get());
  std::optional<Change> const change = FindChange(source, Section, Key, Value, ChunkSize);
  if (change) Replace(file, old.Get(), oldStatus, *change, lock.Held());
  return true;
}

}  // namespace

bool WriteProfileString(const std::string& Path, std::string_view Section, std::string_view Key,
                        std::string_view Value) noexcept {
  try {
    return WriteKey(Path, UpToNul(Section), UpToNul(Key), UpToNul(Value));
  } catch (...) {
    return false;  // the file stays as it was
  }
}

void SurviveFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace settings
