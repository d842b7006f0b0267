#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "settings/system_calls.h"

// One call the writer made to the system.
struct Call {
  // g++ wants these initialisers, for the designated initialisers that leave a member out;
  // newer clang-tidy calls them redundant.
  // NOLINTBEGIN(readability-redundant-member-init)
  std::string what{};  // the C library's name of it
  std::string name{};  // the name handed over, or the one the descriptor was opened by
  std::string to{};    // a rename's new name
  // NOLINTEND(readability-redundant-member-init)
  bool writing = false;    // a call through a descriptor opened for writing
  bool tolerated = false;  // marked so by the writer (ToleratedCalls)
  dev_t device = 0;        // the file a descriptor is of, for fsync
  ino_t inode = 0;
  int flags = 0;  // an open's
};

// The system's calls, recorded in order, any one of them made to fail once, or every one of
// a kind. A failed close closes all the same, as Linux's does.
class RecordingSystem : public settings::SystemCalls {
 public:
  void FailCall(std::size_t Index, int Error) { failures_[Index] = Error; }
  void FailEvery(std::string_view What, int Error) { everyFailure_[std::string(What)] = Error; }
  // Has every read, write and kernel copy move at most Bytes, as a pipe, a signal or a
  // network file system may: short counts the writer is to go on from.
  void ShortenEvery(std::size_t Bytes) { most_ = Bytes; }
  const std::vector<Call>& Calls() const { return calls_; }
  // Runs Then once, just before the first call of What on Name: the file system changing
  // between two calls of the writer.
  void BeforeFirst(std::string_view What, std::string_view Name, std::function<void()> Then) {
    changes_.push_back({std::string(What), std::string(Name), std::move(Then)});
  }

  void BeginTolerated() override { ++toleratedDepth_; }
  void EndTolerated() override { --toleratedDepth_; }

  int OpenAt(int Folder, const char* Name, int Flags, mode_t Mode) override {
    if (Failed(Call{.what = "openat", .name = Name, .flags = Flags})) return -1;
    if (WouldWaitForAWriter(Folder, Name, Flags)) {
      // The real call would wait for a writer that never comes, and the test with it.
      ADD_FAILURE() << "openat " << Name << " waits for a writer on a pipe";
      errno = ENXIO;
      return -1;
    }
    int const file = real_.OpenAt(Folder, Name, Flags, Mode);
    if (file >= 0) opened_[file] = {Name, (Flags & O_ACCMODE) != O_RDONLY};
    return file;
  }
  int Close(int File) override {
    bool const failed = Failed("close", File);
    int const result = real_.Close(File);
    opened_.erase(File);
    return failed ? -1 : result;
  }
  ssize_t ReadAt(int File, char* Buffer, std::size_t Size, off_t From) override {
    return Failed("pread", File) ? -1 : real_.ReadAt(File, Buffer, Shortened(Size), From);
  }
  ssize_t Write(int File, const char* Bytes, std::size_t Size) override {
    return Failed("write", File) ? -1 : real_.Write(File, Bytes, Shortened(Size));
  }
  ssize_t CopyRange(int In, off_t& From, int Out, std::size_t Size) override {
    return Failed("copy_file_range", Out) ? -1 : real_.CopyRange(In, From, Out, Shortened(Size));
  }
  int Sync(int File) override { return Failed("fsync", File) ? -1 : real_.Sync(File); }
  int Status(int File, struct stat& Status) override {
    return Failed("fstat", File) ? -1 : real_.Status(File, Status);
  }
  int StatusAt(int Folder, const char* Name, struct stat& Status) override {
    return Failed("fstatat", Name) ? -1 : real_.StatusAt(Folder, Name, Status);
  }
  int AccessAt(int Folder, const char* Name, int Mode) override {
    return Failed("faccessat", Name) ? -1 : real_.AccessAt(Folder, Name, Mode);
  }
  ssize_t ReadLinkAt(int Folder, const char* Name, char* Buffer, std::size_t Size) override {
    return Failed("readlinkat", Name) ? -1 : real_.ReadLinkAt(Folder, Name, Buffer, Size);
  }
  int Lock(int File) override { return Failed("flock", File) ? -1 : real_.Lock(File); }
  int ChangeOwner(int File, uid_t User, gid_t Group) override {
    return Failed("fchown", File) ? -1 : real_.ChangeOwner(File, User, Group);
  }
  int ChangeMode(int File, mode_t Mode) override {
    return Failed("fchmod", File) ? -1 : real_.ChangeMode(File, Mode);
  }
  int RenameAt(int Folder, const char* From, const char* To) override {
    return Failed(Call{.what = "renameat", .name = From, .to = To})
               ? -1
               : real_.RenameAt(Folder, From, To);
  }
  int UnlinkAt(int Folder, const char* Name) override {
    return Failed("unlinkat", Name) ? -1 : real_.UnlinkAt(Folder, Name);
  }
  DIR* OpenListing(int Folder) override {
    return Failed("fdopendir", Folder) ? nullptr : real_.OpenListing(Folder);
  }
  dirent* NextEntry(DIR* Listing) override {
    return Failed("readdir", dirfd(Listing)) ? nullptr : real_.NextEntry(Listing);
  }
  int CloseListing(DIR* Listing) override {
    int const file = dirfd(Listing);
    bool const failed = Failed("closedir", file);
    int const result = real_.CloseListing(Listing);
    opened_.erase(file);
    return failed ? -1 : result;
  }

 private:
  struct Change {
    std::string what;
    std::string name;
    std::function<void()> run;
  };
  struct Opened {
    std::string name;
    bool writing = false;
  };

  // Records a call through a descriptor.
  bool Failed(const char* What, int File) {
    auto const opened = opened_.find(File);
    Call call{.what = What};
    if (opened != opened_.end()) {
      call.name = opened->second.name;
      call.writing = opened->second.writing;
    }
    struct stat status = {};
    if (fstat(File, &status) == 0) {
      call.device = status.st_dev;
      call.inode = status.st_ino;
    }
    return Failed(std::move(call));
  }
  bool Failed(const char* What, const char* Name) {
    return Failed(Call{.what = What, .name = Name});
  }

  std::size_t Shortened(std::size_t Size) const { return std::min(Size, most_); }

  static bool WouldWaitForAWriter(int Folder, const char* Name, int Flags) {
    struct stat status = {};
    return (Flags & O_NONBLOCK) == 0 && (Flags & O_ACCMODE) == O_RDONLY &&
           fstatat(Folder, Name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISFIFO(status.st_mode);
  }

  void ChangeBefore(const Call& Made) {
    for (auto& change : changes_) {
      if (change.run && change.what == Made.what && change.name == Made.name) {
        std::exchange(change.run, nullptr)();
      }
    }
  }

  // Records the call; whether it is to fail, with errno set then.
  bool Failed(Call Made) {
    ChangeBefore(Made);
    std::optional<int> error;
    if (auto const every = everyFailure_.find(Made.what); every != everyFailure_.end()) {
      error = every->second;
    }
    if (auto const once = failures_.find(calls_.size()); once != failures_.end()) {
      error = once->second;
    }
    Made.tolerated = toleratedDepth_ > 0;
    calls_.push_back(std::move(Made));
    if (error) errno = *error;
    return error.has_value();
  }

  settings::SystemCalls& real_ = settings::RealSystemCalls();
  std::vector<Call> calls_;
  std::map<std::size_t, int> failures_;
  std::map<std::string, int> everyFailure_;
  std::map<int, Opened> opened_;
  std::vector<Change> changes_;
  int toleratedDepth_ = 0;
  std::size_t most_ = static_cast<std::size_t>(-1);
};
