#include "settings/profile_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "platform/system_call.h"
#include "settings/descriptor.h"
#include "settings/file_copy.h"
#include "settings/leftovers.h"
#include "settings/link_walk.h"
#include "settings/profile_text.h"
#include "settings/replacement.h"
#include "settings/writer_lock.h"

namespace settings {

using platform::Retried;

namespace {

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::size_t ChunkSize = std::size_t{64} * 1024;

// Writable for this program: the kernel allows it, and so do the permission bits, which
// a read-only file or folder has none of even for the superuser.
bool Writable(SystemCalls& System, int Folder, const std::string& Name, const struct stat& Status) {
  return Retried([&] { return System.AccessAt(Folder, Name.c_str(), W_OK); }) == 0 &&
         (Status.st_mode & WriteBits) != 0;
}

// Whether the file may be replaced: it is missing, or a regular file that may be written.
bool MayReplace(SystemCalls& System, const Target& File) {
  struct stat status = {};
  if (Retried([&] { return System.StatusAt(File.Folder(), File.Name().c_str(), status); }) != 0) {
    return errno == ENOENT;
  }
  return S_ISREG(status.st_mode) && Writable(System, File.Folder(), File.Name(), status);
}

bool FolderWritable(SystemCalls& System, const Target& File) {
  struct stat status = {};
  return Retried([&] { return System.Status(File.Folder(), status); }) == 0 &&
         Writable(System, File.Folder(), ".", status);
}

std::string_view UpToNul(std::string_view Text) { return Text.substr(0, Text.find('\0')); }

bool WriteKey(SystemCalls& System, const std::string& Path, std::string_view Section,
              std::string_view Key, std::string_view Value) {
  if (!FoundAgain(Section, Key, Value)) return false;
  Target const file(System, Path);
  if (!FolderWritable(System, file) || !MayReplace(System, file)) return false;

  WriterLock const lock(System, file);
  if (lock.Held()) RemoveLeftovers(System, file);

  // Opened without following a link and without waiting on a pipe: a link or anything but a
  // regular file put in its place since it was looked at fails the write.
  Descriptor const old(System, Retried([&] {
                         return System.OpenAt(file.Folder(), file.Name().c_str(),
                                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
                       }));
  if (old.Get() < 0 && errno != ENOENT) return false;
  std::optional<struct stat> oldStatus;
  if (old.Get() >= 0) {
    struct stat status = {};
    if (Retried([&] { return System.Status(old.Get(), status); }) != 0 ||
        !S_ISREG(status.st_mode)) {
      return false;
    }
    oldStatus = status;
  }
  FileSource source(System, old.Get());
  std::optional<Change> const change = FindChange(source, Section, Key, Value, ChunkSize);
  if (change) ReplaceFile(System, file, old.Get(), oldStatus, *change, lock.Held());
  return true;
}

}  // namespace

bool WriteProfileString(SystemCalls& System, const std::string& Path, std::string_view Section,
                        std::string_view Key, std::string_view Value) noexcept {
  try {
    return WriteKey(System, Path, UpToNul(Section), UpToNul(Key), UpToNul(Value));
  } catch (...) {
    return false;  // the file is whole: the old one, or the new one where only its folder's flush
                   // failed
  }
}

bool WriteProfileString(const std::string& Path, std::string_view Section, std::string_view Key,
                        std::string_view Value) noexcept {
  return WriteProfileString(RealSystemCalls(), Path, Section, Key, Value);
}

void SurviveFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace settings
