// The writer with every call it makes to the system failing in turn, and the order of the
// calls that make a write last.
#include <dirent.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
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

// The calls whose failure a write goes on from, by what they are made on: the tolerated rows
// of settings/README.md, written here apart from the writer's marks, so that a wrong mark
// fails. The folder is listed for killed writers' files before the rename, and opened to be
// flushed after it; every close is tolerated but the replacement's.
struct ToleratedCall {
  const char* what;
  const char* name;
  bool beforeTheRenameOnly = false;
};

constexpr ToleratedCall ToleratedCalls[] = {
    {"openat", Lock},  // the lock: the write goes on unlocked
    {"flock", Lock},
    {"fstatat", LockedTemporary},  // killed writers' files: they stay
    {"unlinkat", LockedTemporary},
    {"fstatat", Leftover},
    {"unlinkat", Leftover},
    {"openat", ".", true},  // the folder listed for them
    {"fdopendir", "."},
    {"readdir", "."},
    {"closedir", "."},
};

bool TheTableTolerates(const std::vector<Call>& Calls, std::size_t Index) {
  const Call& made = Calls[Index];
  if (made.what == "close") return made.name != LockedTemporary;
  return std::any_of(std::begin(ToleratedCalls), std::end(ToleratedCalls),
                     [&](const ToleratedCall& Row) {
                       return made.what == Row.what && made.name == Row.name &&
                              !(Row.beforeTheRenameOnly && AnyRenameBefore(Calls, Index));
                     });
}

// What a failure of the call does to the write: the write goes on without a tolerated call;
// every other failure fails it, the ones after the rename with the new file.
Outcome OnFailureOf(const std::vector<Call>& Calls, std::size_t Index) {
  if (TheTableTolerates(Calls, Index)) return Outcome::Written;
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

  const std::string& File() const { return file_; }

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

// The writer marks as tolerated the calls the table tolerates, and no other: the marks are
// the code's own statement of which failures a write survives.
TEST(ProfileWriterSystemFailures, TheWritersMarksAreTheTablesToleratedCalls) {
  for (const Scenario& kind : Scenarios) {
    std::vector<Call> const calls = CallsOfAWrite(kind);
    for (std::size_t index = 0; index < calls.size(); ++index) {
      EXPECT_EQ(calls[index].tolerated, TheTableTolerates(calls, index))
          << kind.what << ", call " << index << ": " << Describe(calls[index]);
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

// The last call of What on Name in a write, by its place among the calls.
std::optional<std::size_t> LastCall(const std::vector<Call>& Calls, std::string_view What,
                                    std::string_view Name) {
  for (std::size_t index = Calls.size(); index-- > 0;) {
    if (Calls[index].what == What && Calls[index].name == Name) return index;
  }
  return std::nullopt;
}

// One error of one call, where the error decides whether the write is made.
struct ErrorRow {
  const char* call;
  const char* name;  // the name the call is made on, or the descriptor was opened by
  int error;
  Outcome survives;
  bool keepsTheOwner = true;  // the file's, else the writer's
};

// Which errors each call may return the write survives. The folder is flushed after the
// rename: a file system that cannot flush folders (EINVAL) has nothing to lose, while a flush
// that fails (EIO) leaves a rename a crash may undo. A folder the writer may not read cannot
// be opened to be flushed. A replacement the system will not hand to the old file's owner
// keeps the writer's own. A temporary name already taken is given up for another.
constexpr ErrorRow ErrorRows[] = {
    {"fsync", ".", EINVAL, Outcome::Written},
    {"fsync", ".", EIO, Outcome::NotLasting},
    {"fsync", ".", EROFS, Outcome::NotLasting},
    {"openat", ".", EACCES, Outcome::Written},
    {"openat", ".", EMFILE, Outcome::NotLasting},
    {"fsync", LockedTemporary, EINVAL, Outcome::Refused},
    {"fsync", LockedTemporary, EIO, Outcome::Refused},
    {"fchown", LockedTemporary, EPERM, Outcome::Written, false},
    {"fchown", LockedTemporary, EINVAL, Outcome::Written, false},
    {"fchown", LockedTemporary, EIO, Outcome::Refused},
    {"fchmod", LockedTemporary, EPERM, Outcome::Refused},
    {"renameat", LockedTemporary, EBUSY, Outcome::Refused},
    {"openat", "Config.ini", EACCES, Outcome::Refused},
    {"openat", LockedTemporary, EEXIST, Outcome::Written},  // another name is taken
    {"openat", LockedTemporary, EACCES, Outcome::Refused},
    {"close", LockedTemporary, EIO, Outcome::Refused},
    {"fstatat", "Config.ini", ENOENT, Outcome::Written},  // as if there were none yet
    {"fstatat", "Config.ini", EACCES, Outcome::Refused},
};

TEST(ProfileWriterSystemFailures, EachErrorOfACallIsSurvivedOrReportedAsTheTableSays) {
  for (const Scenario& kind : Scenarios) {
    std::vector<Call> const calls = CallsOfAWrite(kind);
    for (const ErrorRow& row : ErrorRows) {
      std::string const name = std::string(kind.what) + ": " + row.call + " " + row.name +
                               " fails with " + strerrorname_np(row.error);
      std::optional<std::size_t> const index = LastCall(calls, row.call, row.name);
      if (!index) {
        // A new file takes no owner or mode of an old one.
        std::string_view const call = row.call;
        EXPECT_TRUE(!kind.existing && (call == "fchown" || call == "fchmod"))
            << name << ": no such call";
        continue;
      }
      Setting const setting(kind);
      RecordingSystem system;
      if (kind.kernelCopyError != 0) system.FailEvery("copy_file_range", kind.kernelCopyError);
      system.FailCall(*index, row.error);
      EXPECT_EQ(NameOf(setting.Write(system)), NameOf(row.survives)) << name;
      if (row.keepsTheOwner) {
        EXPECT_TRUE(setting.Whole()) << name;
      }
      EXPECT_TRUE(setting.NothingLeftBehind()) << name;
    }
  }
}

// The old file cut short after its change was found, before it is copied, whether the kernel
// or a buffer copies it: the write is refused rather than save a mix of the old and the new.
TEST(ProfileWriterSystemFailures, AFileThatShrinksWhileItIsCopiedIsRefused) {
  for (const Scenario& kind : Scenarios) {
    if (!kind.existing) continue;
    constexpr off_t Cut = 5;
    Setting const setting(kind);
    RecordingSystem system;
    if (kind.kernelCopyError != 0) system.FailEvery("copy_file_range", kind.kernelCopyError);
    system.BeforeFirst("copy_file_range", LockedTemporary,
                       [&] { truncate(setting.File().c_str(), Cut); });
    EXPECT_EQ(NameOf(setting.Write(system)), NameOf(Outcome::Refused)) << kind.what;
    EXPECT_EQ(ReadFile(setting.File()), std::string(Before).substr(0, Cut)) << kind.what;
    EXPECT_TRUE(setting.NothingLeftBehind()) << kind.what;
  }
}

// Reads, writes and kernel copies that each move a few bytes only are gone on from, in every
// write: the file is written whole.
TEST(ProfileWriterSystemFailures, ShortReadsWritesAndCopiesAreGoneOnFrom) {
  constexpr std::size_t FewBytes = 3;
  for (const Scenario& kind : Scenarios) {
    Setting const setting(kind);
    RecordingSystem system;
    if (kind.kernelCopyError != 0) system.FailEvery("copy_file_range", kind.kernelCopyError);
    system.ShortenEvery(FewBytes);
    EXPECT_EQ(NameOf(setting.Write(system)), NameOf(Outcome::Written)) << kind.what;
    EXPECT_TRUE(setting.Whole()) << kind.what;
  }
}

// Every open a write makes, and the flags it carries, exactly:
// - O_NOFOLLOW on every name a link may be put in the place of after the writer looked at it
//   (the folders on the way, the lock, Config.ini): the writer follows links itself, only as
//   the kernel's rules allow, and never a link that came later;
// - O_NONBLOCK where a name is opened for reading that a FIFO may have taken: the open would
//   wait for a writer that never comes;
// - O_CREAT | O_EXCL for the temporary file: always a new file of the writer's own, never one
//   that was there or that a link leads to;
// - O_DIRECTORY on folders: a name that is no folder any more fails; O_PATH for the folders on
//   the way, which need to be searched, not read;
// - O_CLOEXEC on all: no descriptor passes to a program another thread starts.
struct OpenRule {
  const char* what;
  std::function<bool(const std::string&)> names;
  int flags;
};

bool TemporaryName(const std::string& Name) {
  return Name.starts_with(".Config.ini.") && Name.ends_with(".tmp");
}

// The names of the folders on the way to File: "/" and each folder's name.
std::vector<std::string> FoldersOnTheWay(const std::string& File) {
  std::vector<std::string> folders = {"/"};
  for (const auto& part : std::filesystem::path(File).parent_path().relative_path()) {
    folders.push_back(part.string());
  }
  return folders;
}

TEST(ProfileWriterSystemFailures, EveryOpenCarriesTheFlagsItsNameNeeds) {
  std::vector<Call> calls;
  std::vector<std::string> folders;
  for (const Scenario& kind : Scenarios) {
    Setting const setting(kind);
    std::vector<std::string> const way = FoldersOnTheWay(setting.File());
    folders.insert(folders.end(), way.begin(), way.end());
    for (bool locked : {true, false}) {
      RecordingSystem system;
      if (!locked) system.FailEvery("flock", ENOLCK);
      EXPECT_EQ(setting.Write(system), Outcome::Written) << kind.what;
      calls.insert(calls.end(), system.Calls().begin(), system.Calls().end());
    }
  }
  const OpenRule rules[] = {
      {"a folder on the way",
       [&](const std::string& Name) {
         return std::find(folders.begin(), folders.end(), Name) != folders.end();
       },
       O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC},
      {"the folder, to list or flush", [](const std::string& Name) { return Name == "."; },
       O_RDONLY | O_DIRECTORY | O_CLOEXEC},
      {"the lock", [](const std::string& Name) { return Name == Lock; },
       O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC},
      {"the old file", [](const std::string& Name) { return Name == "Config.ini"; },
       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC},
      {"the temporary file", TemporaryName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC},
  };
  std::vector<std::size_t> seen(std::size(rules), 0);
  for (const Call& made : calls) {
    if (made.what != "openat") continue;
    auto const* const rule =
        std::find_if(std::begin(rules), std::end(rules),
                     [&](const OpenRule& Rule) { return Rule.names(made.name); });
    if (rule == std::end(rules)) {
      ADD_FAILURE() << "an open of " << made.name << " that no rule is for";
      continue;
    }
    ++seen[static_cast<std::size_t>(rule - std::begin(rules))];
    EXPECT_EQ(made.flags, rule->flags) << rule->what << ": " << made.name << std::oct << ", flags 0"
                                       << made.flags << ", not 0" << rule->flags;
  }
  for (std::size_t index = 0; index < std::size(rules); ++index) {
    EXPECT_GT(seen[index], 0U) << "no open of " << rules[index].what;
  }
}

// What may take Config.ini's place between the writer's look at it and its open: each is
// refused at once, without waiting on it, and stays as it is; a link's target too.
constexpr const char* ElsewhereName = "Elsewhere.ini";
constexpr std::string_view Elsewhere = "[VALUE]\nEdit1=elsewhere\n";

struct InPlace {
  const char* what;
  std::function<bool(const std::string&)> make;  // false where this system cannot make it
  mode_t type;
};

bool MakeSocket(const std::string& Path) {
  int const socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (Path.size() >= sizeof address.sun_path) return false;
  std::copy(Path.begin(), Path.end(), address.sun_path);
  bool const bound = bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket);
  return bound;
}

TEST(ProfileWriterSystemFailures, WhatTakesTheFilesPlaceBeforeItIsOpenedIsRefused) {
  InPlace const things[] = {
      {"a FIFO", [](const std::string& Path) { return mkfifo(Path.c_str(), 0600) == 0; }, S_IFIFO},
      {"a character device",
       [](const std::string& Path) {
         return mknod(Path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // as /dev/null
       },
       S_IFCHR},
      {"a folder", [](const std::string& Path) { return mkdir(Path.c_str(), 0700) == 0; }, S_IFDIR},
      {"a socket", MakeSocket, S_IFSOCK},
      {"a link to another file",
       [](const std::string& Path) { return symlink(ElsewhereName, Path.c_str()) == 0; }, S_IFLNK},
  };
  for (const InPlace& thing : things) {
    TemporaryFolder const folder;
    std::string const file = folder / "Config.ini";
    std::string const elsewhere = folder / ElsewhereName;
    WriteFile(file, std::string(Before));
    WriteFile(elsewhere, std::string(Elsewhere));
    bool made = true;
    RecordingSystem system;
    system.BeforeFirst("openat", "Config.ini", [&] {
      unlink(file.c_str());
      made = thing.make(file);
    });
    bool const written = WriteProfileString(system, file, "VALUE", "Edit1", "2");
    if (!made) {
      std::cout << "not tried, this system cannot make " << thing.what << "\n";
      continue;
    }
    EXPECT_FALSE(written) << thing.what;
    struct stat status = {};
    EXPECT_EQ(lstat(file.c_str(), &status), 0) << thing.what;
    EXPECT_EQ(status.st_mode & S_IFMT, thing.type) << thing.what << " was replaced";
    EXPECT_EQ(ReadFile(elsewhere), Elsewhere) << thing.what;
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
