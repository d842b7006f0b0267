#include "settings/replacement.h"

#include <fcntl.h>

#include <random>
#include <string>

#include "platform/system_call.h"
#include "settings/descriptor.h"
#include "settings/file_copy.h"
#include "settings/writer_names.h"

namespace settings {

using platform::Retried;
using platform::ThrowSystemError;

namespace {

// Less the umask (or the folder's default ACL), as any new file.
constexpr mode_t NewFileMode = 0666;
constexpr mode_t PrivateMode = 0600;  // a replacement's, until it takes the old file's bits
constexpr int TemporaryNameTries = 100;

std::string RandomName() {
  static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
  std::string name(WriterNames::RandomLength, ' ');
  for (char& letter : name) letter = Letters[pick(source)];
  return name;
}

// The temporary file a new content is prepared in, removed unless it replaced the file. Made
// with O_EXCL, it is always a new file of the writer's own, never one a name led to. A writer
// holding the lock takes a random name too where something not its own holds the lock's.
class TemporaryFile {
 public:
  TemporaryFile(SystemCalls& System, const Target& File, bool Locked, mode_t Mode)
      : system_(System), folder_(File.Folder()) {
    WriterNames const names(File.Name());
    for (int attempt = 0; attempt < TemporaryNameTries && file_.Get() < 0; ++attempt) {
      name_ =
          Locked && attempt == 0 ? names.LockedTemporary() : names.UnlockedTemporary(RandomName());
      file_.Reset(Retried([&] {
        return system_.OpenAt(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              Mode);
      }));
      if (file_.Get() < 0 && errno != EEXIST) break;
    }
    if (file_.Get() < 0) ThrowSystemError("temporary file");
  }
  ~TemporaryFile() {
    if (!name_.empty()) Retried([&] { return system_.UnlinkAt(folder_, name_.c_str()); });
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Get() const { return file_.Get(); }

  // Flushes it to the disk and puts it in the place of the file Name. A close that a signal
  // interrupts has closed the file all the same, and what it was to write is on the disk
  // already: it is not made again, which could close another thread's new file.
  void Replace(const std::string& Name) {
    if (Retried([&] { return system_.Sync(file_.Get()); }) != 0) ThrowSystemError("fsync");
    if (system_.Close(file_.Release()) != 0 && errno != EINTR) ThrowSystemError("close");
    if (Retried([&] { return system_.RenameAt(folder_, name_.c_str(), Name.c_str()); }) != 0) {
      ThrowSystemError("rename");
    }
    name_.clear();
  }

 private:
  SystemCalls& system_;
  int folder_;
  std::string name_;
  Descriptor file_{system_, -1};
};

// Gives the replacement the old file's user, group and permission bits. The user and the
// group are kept one independently of the other: an owner may hand a file to any group
// of its own, while only the superuser may hand it to another user. A refused change is no
// failure of the write, and the replacement keeps the writer's own; a change that fails
// for another reason is.
void TryChangeOwner(SystemCalls& System, int File, uid_t User, gid_t Group) {
  if (Retried([&] { return System.ChangeOwner(File, User, Group); }) != 0 && errno != EPERM &&
      errno != EINVAL) {
    ThrowSystemError("fchown");
  }
}

void TakeOwnershipAndMode(SystemCalls& System, int File, const struct stat& Old) {
  constexpr auto KeepUser = static_cast<uid_t>(-1);
  constexpr auto KeepGroup = static_cast<gid_t>(-1);
  struct stat now = {};
  if (Retried([&] { return System.Status(File, now); }) != 0) ThrowSystemError("fstat");
  if (now.st_gid != Old.st_gid) TryChangeOwner(System, File, KeepUser, Old.st_gid);
  if (now.st_uid != Old.st_uid) TryChangeOwner(System, File, Old.st_uid, KeepGroup);
  // After the owners, which clear the set-user and set-group bits.
  if (Retried([&] { return System.ChangeMode(File, Old.st_mode & 07777); }) != 0) {
    ThrowSystemError("fchmod");
  }
}

// Makes the rename last. A folder this writer may not read cannot be opened to be flushed,
// and one whose file system does not flush folders has nothing to flush.
void SyncFolder(SystemCalls& System, const Target& File) {
  Descriptor const folder(System, OpenFolderForReading(System, File));
  if (folder.Get() < 0) {
    if (errno == EACCES) return;
    ThrowSystemError("open folder");
  }
  if (Retried([&] { return System.Sync(folder.Get()); }) != 0 && errno != EINVAL) {
    ThrowSystemError("fsync folder");
  }
}

}  // namespace

void ReplaceFile(SystemCalls& System, const Target& File, int Old,
                 const std::optional<struct stat>& OldStatus, const Change& Change, bool Locked) {
  TemporaryFile temporary(System, File, Locked, OldStatus ? PrivateMode : NewFileMode);
  if (Old >= 0) CopyBytes(System, Old, temporary.Get(), 0, Change.from);
  WriteAll(System, temporary.Get(), Change.inserted);
  if (Old >= 0) CopyBytes(System, Old, temporary.Get(), Change.to, std::nullopt);
  if (OldStatus) TakeOwnershipAndMode(System, temporary.Get(), *OldStatus);
  temporary.Replace(File.Name());
  SyncFolder(System, File);
}

}  // namespace settings
