// The writer with every call it makes to the system failing in turn, and the order of the
// calls that make a write last.
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "recording_system.h"
#include "settings/file_copy.h"
#include "settings/profile_writer.h"
#include "temporary_folder.h"

namespace {

using settings::WriteProfileString;

constexpr std::string_view Before = "[FORM]\nHeight=1\n[VALUE]\nEdit1=1\nEdit2=1\n";
constexpr std::string_view After = "[FORM]\nHeight=1\n[VALUE]\nEdit1=2\nEdit2=1\n";
constexpr std::string_view NewFile = "[VALUE]\nEdit1=2\n";
constexpr mode_t OldMode = 0640;
constexpr uid_t Stranger = 4321;
constexpr gid_t StrangersGroup = 4322;
constexpr const char* Lock = ".Config.ini.lock";
constexpr const char* LockedTemporary = ".Config.ini.tmp";
constexpr const char* Leftover = ".Config.ini.a1b2c3.tmp";  // a killed writer's

// What a write makes of the file.
enum class Outcome {
  Written,     // reported, new content
  Refused,     // reported as failed, old content
  NotLasting,  // reported as failed, new content that a crash may still undo
};

std::string NameOf(Outcome Result) {
  switch (Result) {
    case Outcome::Written:
      return "written";
    case Outcome::Refused:
      return "refused";
    case Outcome::NotLasting:
      return "written, not lasting";
  }
  return "";
}

bool AnyRenameBefore(const std::vector<Call>& Calls, std::size_t Index) {
  return std::any_of(Calls.begin(), Calls.begin() + static_cast<std::ptrdiff_t>(Index),
                     [](const Call& Made) { return Made.what == "renameat"; });
}

// What a failure of the call does to the write: the write goes on without the calls the
// writer tolerates; every other failure fails it, the ones after the rename with the new file.
Outcome OnFailureOf(const std::vector<Call>& Calls, std::size_t Index) {
  if (Calls[Index].tolerated) return Outcome::Written;
  return AnyRenameBefore(Calls, Index) ? Outcome::NotLasting : Outcome::Refused;
}

// How a failing call's error ends: a call a signal interrupts is made again.
Outcome OnFailureOf(const std::vector<Call>& Calls, std::size_t Index, int Error) {
  return Error == EINTR ? Outcome::Written : OnFailureOf(Calls, Index);
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// The writes the failures are made in.
struct Scenario {
  const char* what;
  bool existing;        // a Config.ini to replace, else a new one
  int kernelCopyError;  // what copy_file_range fails with, or 0
};

constexpr Scenario Scenarios[] = {
    {"an existing file", true, 0},
    {"an existing file, copied through a buffer", true, EXDEV},
    {"a new file", false, 0},
};

// A folder with the file of the scenario, of another user where the tests may make one, and
// a killed writer's leftover.
class Setting {
 public:
  explicit Setting(const Scenario& Kind) : kind_(Kind) {
    WriteFile(folder_ / Leftover, "left by a killed write");
    if (!Kind.existing) return;
    WriteFile(file_, std::string(Before));
    chmod(file_.c_str(), OldMode);
    if (geteuid() == 0) chown(file_.c_str(), Stranger, StrangersGroup);
    stat(file_.c_str(), &old_);
  }

  Outcome Write(settings::SystemCalls& System) const {
    bool const written = WriteProfileString(System, file_, "VALUE", "Edit1", "2");
    std::string const content = ReadFile(file_);
    if (written && content == After()) return Outcome::Written;
    if (!written && content == After()) return Outcome::NotLasting;
    return Outcome::Refused;
  }

  // Whether the file is whole, the old one or the new one, with the old one's mode and owner.
  ::testing::AssertionResult Whole() const {
    if (!kind_.existing && !std::filesystem::exists(file_)) return ::testing::AssertionSuccess();
    std::string const content = ReadFile(file_);
    if (content != Before && content != After()) {
      return ::testing::AssertionFailure() << "torn: " << content;
    }
    if (!kind_.existing) return ::testing::AssertionSuccess();
    struct stat now = {};
    stat(file_.c_str(), &now);
    if ((now.st_mode & 07777) != OldMode || now.st_uid != old_.st_uid ||
        now.st_gid != old_.st_gid) {
      return ::testing::AssertionFailure()
             << "mode " << std::oct << (now.st_mode & 07777) << std::dec << ", owner " << now.st_uid
             << ":" << now.st_gid;
    }
    return ::testing::AssertionSuccess();
  }

  // Whether the write left nothing of its own: no temporary file, the lock free.
  ::testing::AssertionResult NothingLeftBehind() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      std::string const name = entry.path().filename().string();
      if (name != "Config.ini" && name != Lock && name != Leftover) {
        return ::testing::AssertionFailure() << "left behind: " << name;
      }
    }
    int const lock = open((folder_ / Lock).c_str(), O_RDONLY | O_CLOEXEC);
    bool const free = lock < 0 || flock(lock, LOCK_EX | LOCK_NB) == 0;
    if (lock >= 0) close(lock);
    if (!free) return ::testing::AssertionFailure() << "the lock is still held";
    return ::testing::AssertionSuccess();
  }

 private:
  std::string_view After() const { return kind_.existing ? ::After : NewFile; }

  const Scenario& kind_;
  TemporaryFolder folder_;
  std::string file_ = folder_ / "Config.ini";
  struct stat old_ = {};
};

std::vector<Call> CallsOfAWrite(const Scenario& Kind) {
  Setting const setting(Kind);
  RecordingSystem system;
  if (Kind.kernelCopyError != 0) system.FailEvery("copy_file_range", Kind.kernelCopyError);
  EXPECT_EQ(setting.Write(system), Outcome::Written) << Kind.what;
  return system.Calls();
}

std::string Describe(const Call& Made) { return Made.what + " " + Made.name; }

// Each call fails in turn, with each error: the file stays whole, with its mode and owner,
// nothing of the write's own stays, and the write says whether it was made.
TEST(ProfileWriterSystemFailures, EachCallFailingInTurnLeavesAWholeFileAndIsReported) {
  for (const Scenario& kind : Scenarios) {
    std::vector<Call> const calls = CallsOfAWrite(kind);
    for (std::size_t index = 0; index < calls.size(); ++index) {
      for (int const error : {EIO, ENOSPC, EINTR}) {
        std::size_t const descriptors = OpenDescriptors();
        Setting const setting(kind);
        RecordingSystem system;
        if (kind.kernelCopyError != 0) system.FailEvery("copy_file_range", kind.kernelCopyError);
        system.FailCall(index, error);
        Outcome const expected = OnFailureOf(calls, index, error);
        std::string const row = std::string(kind.what) + ", call " + std::to_string(index) + ": " +
                                Describe(calls[index]) + " fails with " + strerrorname_np(error);
        EXPECT_EQ(NameOf(setting.Write(system)), NameOf(expected)) << row;
        EXPECT_TRUE(setting.Whole()) << row;
        EXPECT_TRUE(setting.NothingLeftBehind()) << row;
        EXPECT_EQ(OpenDescriptors(), descriptors) << row;
      }
    }
  }
}

// The calls the writer tolerates are extras: none writes the replacement, reads the old file
// into it or renames it.
TEST(ProfileWriterSystemFailures, NothingTheReplacementIsMadeOfIsTolerated) {
  for (const Scenario& kind : Scenarios) {
    for (const Call& call : CallsOfAWrite(kind)) {
      bool const makesTheReplacement =
          call.writing || call.what == "pread" || call.what == "renameat";
      EXPECT_FALSE(call.tolerated && makesTheReplacement) << kind.what << ": " << Describe(call);
    }
  }
}

// The replacement is on the disk before it takes the file's name, and the folder after it.
TEST(ProfileWriterSystemFailures, TheReplacementIsFlushedBeforeTheRenameAndTheFolderAfter) {
  for (const Scenario& kind : Scenarios) {
    TemporaryFolder const folder;
    std::string const file = folder / "Config.ini";
    if (kind.existing) WriteFile(file, std::string(Before));
    RecordingSystem system;
    if (kind.kernelCopyError != 0) system.FailEvery("copy_file_range", kind.kernelCopyError);
    ASSERT_TRUE(WriteProfileString(system, file, "VALUE", "Edit1", "2")) << kind.what;
    struct stat replacement = {};
    struct stat parent = {};
    stat(file.c_str(), &replacement);
    stat(folder.Path().c_str(), &parent);

    std::vector<Call> const& calls = system.Calls();
    auto const rename = std::find_if(calls.begin(), calls.end(), [](const Call& Made) {
      return Made.what == "renameat" && Made.name == LockedTemporary && Made.to == "Config.ini";
    });
    ASSERT_NE(rename, calls.end()) << kind.what;
    auto flushes = [](const struct stat& Of) {
      return [&Of](const Call& Made) {
        return Made.what == "fsync" && Made.device == Of.st_dev && Made.inode == Of.st_ino;
      };
    };
    auto const afterLastChange =
        std::find_if(calls.rbegin(), calls.rend(), [](const Call& Made) {
          return Made.writing && Made.what != "fsync" && Made.what != "close";
        }).base();
    ASSERT_LE(afterLastChange, rename) << kind.what << ": the replacement changed after the rename";
    EXPECT_TRUE(std::any_of(afterLastChange, rename, flushes(replacement)))
        << kind.what << ": no flush of the replacement between its last change and the rename";
    EXPECT_TRUE(std::any_of(rename, calls.end(), flushes(parent)))
        << kind.what << ": no flush of the folder after the rename";
  }
}

// Where the kernel cannot copy between the two files, the copy goes through a buffer.
TEST(ProfileWriterSystemFailures, ACopyTheKernelCannotMakeGoesThroughABuffer) {
  for (int const error : {EXDEV, EINVAL, ENOSYS, EOPNOTSUPP}) {
    TemporaryFolder const folder;
    std::string const file = folder / "Config.ini";
    WriteFile(file, std::string(Before));
    RecordingSystem system;
    system.FailEvery("copy_file_range", error);
    EXPECT_TRUE(WriteProfileString(system, file, "VALUE", "Edit1", "2")) << error;
    EXPECT_EQ(ReadFile(file), After) << error;
    std::vector<Call> const& calls = system.Calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const Call& Made) {
      return Made.what == "pread" && Made.name == "Config.ini";
    })) << error;
  }
}

// A write that takes none of the bytes sets no errno: it fails as a full disk, not with the
// error an earlier call left behind.
TEST(ProfileWriterSystemFailures, AWriteThatTakesNothingFailsAsAFullDisk) {
  class TakingNothing : public RecordingSystem {
   public:
    ssize_t Write(int, const char*, std::size_t) override {
      errno = EACCES;  // left by an earlier call
      return 0;
    }
  };
  TakingNothing system;
  try {
    settings::WriteAll(system, STDOUT_FILENO, "Edit1=2\n");
    FAIL() << "no failure";
  } catch (const std::system_error& failure) {
    EXPECT_EQ(failure.code(), std::errc::no_space_on_device) << failure.what();
  }
}

}  // namespace
