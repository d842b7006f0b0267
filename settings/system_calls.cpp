/*
 * Forwards each operation to one C library call and hands back its result and errno untouched, so
 * repeating an interrupted call or continuing a short read or write falls to the caller. The one
 * shared object holds no state of its own.
 */
#include "settings/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace settings {
namespace {

class Real final : public SystemCalls {
 public:
  int OpenAt(int Folder, const char* Name, int Flags, mode_t Mode) override {
    return openat(Folder, Name, Flags, Mode);
  }
  int Close(int File) override { return close(File); }
  ssize_t ReadAt(int File, char* Buffer, std::size_t Size, off_t From) override {
    return pread(File, Buffer, Size, From);
  }
  ssize_t Write(int File, const char* Bytes, std::size_t Size) override {
    return write(File, Bytes, Size);
  }
  ssize_t CopyRange(int In, off_t& From, int Out, std::size_t Size) override {
    return copy_file_range(In, &From, Out, nullptr, Size, 0);
  }
  int Sync(int File) override { return fsync(File); }
  int Status(int File, struct stat& Status) override { return fstat(File, &Status); }
  int StatusAt(int Folder, const char* Name, struct stat& Status) override {
    return fstatat(Folder, Name, &Status, AT_SYMLINK_NOFOLLOW);
  }
  // Flags of 0 test the real user and group, not the effective ones.
  int AccessAt(int Folder, const char* Name, int Mode) override {
    return faccessat(Folder, Name, Mode, 0);
  }
  // The result is not NUL-terminated, and a longer target is cut to Size without an error.
  ssize_t ReadLinkAt(int Folder, const char* Name, char* Buffer, std::size_t Size) override {
    return readlinkat(Folder, Name, Buffer, Size);
  }
  int Lock(int File) override { return flock(File, LOCK_EX); }
  int ChangeOwner(int File, uid_t User, gid_t Group) override { return fchown(File, User, Group); }
  int ChangeMode(int File, mode_t Mode) override { return fchmod(File, Mode); }
  int RenameAt(int Folder, const char* From, const char* To) override {
    return renameat(Folder, From, Folder, To);
  }
  // Without AT_REMOVEDIR a folder is refused, not removed.
  int UnlinkAt(int Folder, const char* Name) override { return unlinkat(Folder, Name, 0); }
  DIR* OpenListing(int Folder) override { return fdopendir(Folder); }
  // Null means the end or a failure; only errno, cleared beforehand, tells them apart.
  dirent* NextEntry(DIR* Listing) override { return readdir(Listing); }
  int CloseListing(DIR* Listing) override { return closedir(Listing); }
};

}  // namespace

SystemCalls& RealSystemCalls() {
  // Built once, on the first call, even when threads race to it.
  static Real calls;
  return calls;
}

}  // namespace settings
