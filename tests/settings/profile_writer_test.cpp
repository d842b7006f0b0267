#include "settings/profile_writer.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temporary_folder.h"
#include "text_cases.h"

namespace {

using namespace std::string_literals;
using settings::WriteProfileString;

class ProfileWriter : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  std::string const file = folder / "Config.ini";
};

ino_t Inode(const std::string& Path) {
  struct stat status = {};
  stat(Path.c_str(), &status);
  return status.st_ino;
}

mode_t Permissions(const std::string& Path) {
  struct stat status = {};
  stat(Path.c_str(), &status);
  return status.st_mode & 07777;
}

// The files in a folder besides the settings file and the writers' lock file: a temporary
// file left behind shows here.
std::vector<std::string> StrayFiles(const std::filesystem::path& Folder) {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
    std::string const name = entry.path().filename().string();
    if (name != "Config.ini" && name != ".Config.ini.lock") stray.push_back(name);
  }
  return stray;
}

// How a forked child ended: its exit code, or -1 when a signal ended it.
int ExitCodeOf(pid_t Child) {
  int status = 0;
  waitpid(Child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another user, for the tests that need the superuser to set them up.
struct User {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};

// Runs Write as User in a child: whether it returned true.
bool WritesAs(const User& As, const std::function<bool()>& Write) {
  pid_t const child = fork();
  if (child == 0) {
    bool const switched = setgroups(As.groups.size(), As.groups.data()) == 0 &&
                          setgid(As.gid) == 0 && setuid(As.uid) == 0;
    _exit(switched && Write() ? 0 : 1);
  }
  return ExitCodeOf(child) == 0;
}

TEST_F(ProfileWriter, NewFileHoldsExactlyTheWrittenKeys) {
  EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "128"));
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit1", "0"));
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit2", "0"));
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit4", "0"));
  EXPECT_EQ(ReadFile(file), "[FORM]\nHeight=128\n[VALUE]\nEdit1=0\nEdit2=0\nEdit4=0\n");
}

TEST_F(ProfileWriter, ExistingLinesStayByteForByte) {
  std::string const before =
      "; written by hand\r\n"
      "[Other]\r\n"
      "a=1\r\n"
      "\r\n"
      "[form]\r\n"
      " HEIGHT = 100\r\n"
      "junk line\r\n"
      "\r\n"
      "[Tail]\n"
      "z=1";
  WriteFile(file, before);
  EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "128"));   // in place, any case
  EXPECT_TRUE(WriteProfileString(file, " other ", "b", "2"));       // after the last filled line
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit1", "12,5"));  // a new section at the end
  EXPECT_EQ(ReadFile(file),
            "; written by hand\r\n"
            "[Other]\r\n"
            "a=1\r\n"
            "b=2\r\n"
            "\r\n"
            "[form]\r\n"
            " HEIGHT =128\r\n"
            "junk line\r\n"
            "\r\n"
            "[Tail]\n"
            "z=1\r\n"
            "[VALUE]\r\n"
            "Edit1=12,5\r\n");
}

// Each write of the text table, through a real file: a refused or unchanged one leaves the
// file untouched.
TEST_F(ProfileWriter, WritesEachTextAsTheTextTableSays) {
  for (const TextCase& row : TextCases()) {
    WriteFile(file, row.before);
    ino_t const before = Inode(file);
    EXPECT_EQ(WriteProfileString(file, row.section, row.key, row.value), row.written) << row.what;
    EXPECT_EQ(ReadFile(file), row.Expected()) << row.what;
    if (row.Expected() == row.before) {
      EXPECT_EQ(Inode(file), before) << row.what;
    }
  }
}

// Lines far longer than the writer reads at once or looks at.
TEST_F(ProfileWriter, LongLinesAreHandledWhole) {
  std::string const longValue(std::size_t{1} << 20, 'v');
  std::string const head = "[Other]\r\nlong=" + longValue + "\r\n[VALUE]\r\n";
  WriteFile(file, head + "Edit1=5\r\n" + "tail=" + longValue);
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit1", longValue));
  EXPECT_EQ(ReadFile(file), head + "Edit1=" + longValue + "\r\n" + "tail=" + longValue);
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit2", "2"));
  EXPECT_TRUE(WriteProfileString(file, "Other", "long", "1"));
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit1", "5"));
  EXPECT_EQ(ReadFile(file),
            "[Other]\r\nlong=1\r\n[VALUE]\r\nEdit1=5\r\ntail=" + longValue + "\r\nEdit2=2\r\n");
}

TEST_F(ProfileWriter, ValuesAreWrittenAsTheyAre) {
  for (const char* value : {"", "  spaced  ", "=x=", "'quoted'", "\xD0\xB6", "[not a section]"}) {
    EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit1", value)) << value;
    EXPECT_EQ(ReadFile(file), std::string("[VALUE]\nEdit1=") + value + "\n") << value;
  }
}

TEST_F(ProfileWriter, AnUnchangedValueLeavesTheFileUntouched) {
  ASSERT_TRUE(WriteProfileString(file, "VALUE", "Edit1", "7"));
  ino_t const before = Inode(file);
  EXPECT_TRUE(WriteProfileString(file, "value", "EDIT1", "7"));
  EXPECT_EQ(Inode(file), before);
}

TEST_F(ProfileWriter, RefusedWritesLeaveTheFileAsItWas) {
  // Each of these would be written where it is never found again, or would add lines.
  struct Refused {
    std::string_view section, key, value;
  };
  constexpr Refused Cases[] = {
      {"VALUE", "Edit1", "1\n[Evil]"}, {"VALUE", "Edit\r1", "1"},   {"VAL\nUE", "Edit1", "1"},
      {"VAL]UE", "Edit1", "1"},        {"VALUE", "Ed=it1", "1"},    {"VALUE", "[Edit1", "1"},
      {"VALUE", " ;Edit1", "1"},       {"VALUE", " \t[Edit1", "1"},
  };
  std::string const before = "[VALUE]\nEdit1=5\n";
  WriteFile(file, before);
  for (const Refused& write : Cases) {
    EXPECT_FALSE(WriteProfileString(file, write.section, write.key, write.value))
        << write.section << write.key;
    EXPECT_FALSE(WriteProfileString(folder / "New.ini", write.section, write.key, write.value));
  }
  chmod(file.c_str(), 0444);  // read-only, also for the superuser
  EXPECT_FALSE(WriteProfileString(file, "VALUE", "Edit1", "6"));
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(Permissions(file), 0444u);
  EXPECT_FALSE(std::filesystem::exists(folder / "New.ini"));
}

// The superuser may write any file, but the program leaves alone one that no one may write:
// a write bit of the owner, the group or the others lets it write.
TEST_F(ProfileWriter, TheSuperuserWritesAFileAnyWriteBitAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser, whom the kernel lets write any file";
  struct Row {
    mode_t mode;
    bool written;
  };
  constexpr Row Rows[] = {{0644, true}, {0464, true}, {0446, true}, {0444, false}};
  for (const Row& row : Rows) {
    std::string const before = "[FORM]\nHeight=1\n";
    WriteFile(file, before);
    ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
    EXPECT_EQ(WriteProfileString(file, "FORM", "Height", "2"), row.written) << std::oct << row.mode;
    EXPECT_EQ(ReadFile(file), row.written ? "[FORM]\nHeight=2\n" : before) << std::oct << row.mode;
    EXPECT_EQ(Permissions(file), row.mode) << std::oct << row.mode;
  }
}

TEST_F(ProfileWriter, NamesAndValuesEndAtTheirFirstNul) {
  EXPECT_TRUE(WriteProfileString(file, "VALUE\0junk"s, "Edit2\0junk"s, "a\0b"s));
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit4", "\0b"s));
  EXPECT_EQ(ReadFile(file), "[VALUE]\nEdit2=a\nEdit4=\n");
}

TEST_F(ProfileWriter, AFolderThatCannotBeWrittenGetsNoFile) {
  std::string const inner = folder / "locked";
  mkdir(inner.c_str(), 0555);
  EXPECT_FALSE(WriteProfileString(inner + "/Config.ini", "FORM", "Height", "128"));
  EXPECT_TRUE(std::filesystem::is_empty(inner));
  EXPECT_FALSE(WriteProfileString(folder / "missing/Config.ini", "FORM", "Height", "128"));
}

// All twelve bits, set-user-ID, set-group-ID and sticky among them.
TEST_F(ProfileWriter, PermissionBitsAreKept) {
  constexpr mode_t Modes[] = {0644, 0600, 02640, 04750, 01640};
  for (mode_t const mode : Modes) {
    WriteFile(file, "[FORM]\nHeight=1\n");
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    ASSERT_EQ(Permissions(file), mode) << std::oct << mode;
    EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "2")) << std::oct << mode;
    EXPECT_EQ(Permissions(file), mode) << std::oct << mode;
    EXPECT_EQ(ReadFile(file), "[FORM]\nHeight=2\n") << std::oct << mode;
  }
}

TEST_F(ProfileWriter, ANewFileTakesTheUmaskWhichStaysAsItWas) {
  pid_t const child = fork();
  if (child == 0) {
    umask(027);
    bool const written = WriteProfileString(file, "FORM", "Height", "1");
    _exit(written && umask(0) == 027 ? 0 : 1);
  }
  EXPECT_EQ(ExitCodeOf(child), 0);
  EXPECT_EQ(Permissions(file), 0640u);
}

TEST_F(ProfileWriter, ALinkIsWrittenThroughToItsTarget) {
  std::filesystem::create_directory(folder.Path() / "real");
  std::string const target = folder / "real/settings.ini";
  WriteFile(target, "[FORM]\nHeight=1\n");
  std::filesystem::create_symlink("real/settings.ini", file);
  EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "128"));
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ReadFile(target), "[FORM]\nHeight=128\n");
}

// A link owned by User, pointing at Target.
void PlantLink(const std::string& Target, const std::string& Link, uid_t User) {
  std::filesystem::create_symlink(Target, Link);
  ASSERT_EQ(lchown(Link.c_str(), User, static_cast<gid_t>(-1)), 0) << Link;
}

std::vector<std::string> Entries(const std::filesystem::path& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

constexpr uid_t Stranger = 4321;
constexpr uid_t SharedFolderOwner = 5432;
constexpr mode_t SharedFolderMode = 01777;  // sticky and world-writable, as /tmp is

// Config.ini as a link, or a chain of two, in a folder others may write to: a link is
// followed only where the kernel's protected_symlinks rule would follow it.
TEST_F(ProfileWriter, LinksAreFollowedOnlyWhereTheKernelWouldFollowThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give links to other users";
  constexpr uid_t Own = 0;
  struct Row {
    const char* what;
    mode_t folderMode;
    std::vector<uid_t> linkOwners;  // Config.ini's, then the next link's
    bool followed;
  };
  Row const rows[] = {
      {"a stranger's link", SharedFolderMode, {Stranger}, false},
      {"a chain whose second link is a stranger's", SharedFolderMode, {Own, Stranger}, false},
      {"a chain whose first link is a stranger's", SharedFolderMode, {Stranger, Own}, false},
      {"the folder owner's link", SharedFolderMode, {SharedFolderOwner}, true},
      {"one's own link", SharedFolderMode, {Own}, true},
      {"a chain of one's own and the folder owner's",
       SharedFolderMode,
       {Own, SharedFolderOwner},
       true},
      {"a stranger's link, folder not sticky", 0777, {Stranger}, true},
      {"a stranger's link, folder not world-writable", 01775, {Stranger}, true},
      {"a chain with a stranger's link, folder not sticky", 0777, {Own, Stranger}, true},
      {"the folder owner's link, folder not sticky", 0777, {SharedFolderOwner}, true},
      {"one's own link, folder not world-writable", 01775, {Own}, true},
  };
  std::string const before = "[FORM]\nHeight=1\n";
  for (const Row& row : rows) {
    TemporaryFolder const base;
    std::string const shared = base / "shared";
    std::string const target = base / "private.ini";
    WriteFile(target, before);
    chmod(target.c_str(), 0600);
    mkdir(shared.c_str(), 0700);
    std::vector<std::string> links = {"Config.ini", "next"};
    links.resize(row.linkOwners.size());
    for (std::size_t hop = 0; hop < links.size(); ++hop) {
      bool const last = hop + 1 == links.size();
      PlantLink(last ? target : links[hop + 1], shared + "/" + links[hop], row.linkOwners[hop]);
    }
    ASSERT_EQ(chown(shared.c_str(), SharedFolderOwner, SharedFolderOwner), 0);
    chmod(shared.c_str(), row.folderMode);
    std::vector<std::string> const entriesBefore = Entries(shared);

    EXPECT_EQ(WriteProfileString(shared + "/Config.ini", "FORM", "Height", "2"), row.followed)
        << row.what;
    EXPECT_EQ(ReadFile(target), row.followed ? "[FORM]\nHeight=2\n" : before) << row.what;
    EXPECT_TRUE(std::filesystem::is_symlink(shared + "/Config.ini")) << row.what;
    if (!row.followed) {
      EXPECT_EQ(Entries(shared), entriesBefore) << row.what;
    }
  }
}

// An ordinary user writing in a shared folder: a link planted to one of that user's own files
// is not followed, the user's own link is.
TEST_F(ProfileWriter, AnOrdinaryUserFollowsOnlyTrustedLinksInASharedFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as other users";
  User const writer{1234, 1234, {}};
  for (uid_t const owner : {Stranger, writer.uid}) {
    TemporaryFolder const base;
    chmod(base.Path().c_str(), 0755);
    std::string const shared = base / "shared";
    std::string const home = base / "home";
    std::string const own = home + "/profile";  // a file of the writer's, as ~/.bashrc
    mkdir(home.c_str(), 0755);
    WriteFile(own, "[FORM]\nHeight=1\n");
    ASSERT_EQ(chown(home.c_str(), writer.uid, writer.gid), 0);
    ASSERT_EQ(chown(own.c_str(), writer.uid, writer.gid), 0);
    mkdir(shared.c_str(), SharedFolderMode);
    chmod(shared.c_str(), SharedFolderMode);
    PlantLink(own, shared + "/Config.ini", owner);
    bool const followed = owner == writer.uid;

    EXPECT_EQ(
        WritesAs(writer,
                 [&] { return WriteProfileString(shared + "/Config.ini", "FORM", "Height", "2"); }),
        followed)
        << owner;
    EXPECT_EQ(ReadFile(own), followed ? "[FORM]\nHeight=2\n" : "[FORM]\nHeight=1\n") << owner;
  }
}

// The writers' lock is a file of their own: a link in its place, anyone's, is not followed,
// and the write goes on without the lock.
TEST_F(ProfileWriter, ALinkAsTheLockIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give links to other users";
  for (uid_t const owner : {Stranger, geteuid()}) {
    TemporaryFolder const base;
    std::string const shared = base / "shared";
    std::string const target = base / "nologin";
    mkdir(shared.c_str(), SharedFolderMode);
    chmod(shared.c_str(), SharedFolderMode);
    PlantLink(target, shared + "/.Config.ini.lock", owner);

    EXPECT_TRUE(WriteProfileString(shared + "/Config.ini", "FORM", "Height", "128")) << owner;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target))) << owner;
    EXPECT_EQ(ReadFile(shared + "/Config.ini"), "[FORM]\nHeight=128\n") << owner;
    EXPECT_EQ(Entries(shared), (std::vector<std::string>{".Config.ini.lock", "Config.ini"}))
        << owner;
  }
}

// The replacement keeps the old file's user and group, each where the writer may.
TEST_F(ProfileWriter, OwnerAndGroupAreKeptEachWhereTheWriterMay) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to make files of other users";
  constexpr uid_t OldUser = 4321;
  constexpr uid_t Writer = 1234;
  constexpr gid_t OldGroup = 5678;
  constexpr gid_t WritersGroup = 1111;
  constexpr mode_t Shared = 0666;
  // Set-user-ID and set-group-ID, which a change of owner clears: the bits come after it.
  constexpr mode_t SetIds = 06755;
  struct Row {
    const char* what;
    User writer;
    mode_t mode;
    uid_t user;
    gid_t group;
  };
  Row const rows[] = {
      {"the superuser keeps both", {0, 0, {}}, Shared, OldUser, OldGroup},
      {"the superuser keeps both and the set-ID bits", {0, 0, {}}, SetIds, OldUser, OldGroup},
      {"a member of the group keeps the group",
       {Writer, WritersGroup, {OldGroup}},
       Shared,
       Writer,
       OldGroup},
      {"an outsider keeps neither", {Writer, WritersGroup, {}}, Shared, Writer, WritersGroup},
  };
  chmod(folder.Path().c_str(), 0777);
  for (const Row& row : rows) {
    WriteFile(file, "[FORM]\nHeight=1\n");
    ASSERT_EQ(chown(file.c_str(), OldUser, OldGroup), 0);
    chmod(file.c_str(), row.mode);
    EXPECT_TRUE(WritesAs(row.writer, [&] {
      return WriteProfileString(file, "FORM", "Height", "2");
    })) << row.what;
    struct stat status = {};
    stat(file.c_str(), &status);
    EXPECT_EQ(ReadFile(file), "[FORM]\nHeight=2\n") << row.what;
    EXPECT_EQ(status.st_uid, row.user) << row.what;
    EXPECT_EQ(status.st_gid, row.group) << row.what;
    EXPECT_EQ(status.st_mode & 07777, row.mode) << row.what;
  }
}

// A folder its owner may write and search but not read: the lock needs no listing of it,
// and a killed writer's temporary file is still cleared.
TEST_F(ProfileWriter, AFolderThatCannotBeReadIsWrittenAndCleared) {
  if (geteuid() != 0)
    GTEST_SKIP() << "the superuser reads every folder; needs it to act as another user";
  User const owner{1234, 1234, {}};
  std::string const inner = folder / "wx";
  mkdir(inner.c_str(), 0700);
  WriteFile(inner + "/.Config.ini.tmp", "left by a killed write");
  chown(inner.c_str(), owner.uid, owner.gid);
  chmod(inner.c_str(), 0300);
  chmod(folder.Path().c_str(), 0711);
  std::string const path = inner + "/Config.ini";
  EXPECT_TRUE(WritesAs(owner, [&] {
    return WriteProfileString(path, "FORM", "Height", "128") &&
           WriteProfileString(path, "FORM", "Height", "208");
  }));
  EXPECT_EQ(ReadFile(path), "[FORM]\nHeight=208\n");
  EXPECT_EQ(StrayFiles(inner), std::vector<std::string>{});
}

// Temporary files of killed writes, locked or not, go with the next write that holds the
// lock; files that only look alike stay.
TEST_F(ProfileWriter, KilledWritesLeftoversGoWithTheNextLockedWrite) {
  for (const char* leftover : {".Config.ini.tmp", ".Config.ini.a1b2c3.tmp"}) {
    WriteFile(folder / leftover, "left by a killed write");
  }
  std::vector<std::string> const alike = {".Config.ini.notes.tmp", ".Other.ini.a1b2c3.tmp",
                                          "Config.ini.a1b2c3.tmp", ".Config.ini.a1b2c3.tmp~",
                                          ".Config.ini.a1b2c.tmp", ".Config.ini.a1b2c3d.tmp"};
  for (const std::string& name : alike) WriteFile(folder / name, "someone else's");
  EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "128"));
  std::vector<std::string> left = StrayFiles(folder.Path());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = alike;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// Only regular files are leftovers of the writers: a link, a pipe or a folder bearing the
// name of one stays, and so does what a link leads to.
TEST_F(ProfileWriter, OnlyRegularFilesAreRemovedAsLeftovers) {
  std::string const elsewhere = folder / "elsewhere.txt";
  WriteFile(elsewhere, "kept");
  std::filesystem::create_symlink(elsewhere, folder / ".Config.ini.tmp");
  std::filesystem::create_symlink(elsewhere, folder / ".Config.ini.a1b2c3.tmp");
  ASSERT_EQ(mkfifo((folder / ".Config.ini.d4e5f6.tmp").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / ".Config.ini.g7h8i9.tmp");
  WriteFile(folder / ".Config.ini.j0k1l2.tmp", "left by a killed write");

  EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "128"));
  EXPECT_EQ(ReadFile(file), "[FORM]\nHeight=128\n");
  EXPECT_EQ(ReadFile(elsewhere), "kept");
  std::vector<std::string> left = StrayFiles(folder.Path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".Config.ini.a1b2c3.tmp", ".Config.ini.d4e5f6.tmp",
                                            ".Config.ini.g7h8i9.tmp", ".Config.ini.tmp",
                                            "elsewhere.txt"}));
}

// The program under a file-size limit: the start-up makes a write past it fail instead of
// ending the process.
TEST_F(ProfileWriter, AFileSizeLimitFailsTheWriteAndSparesTheProcess) {
  std::string const before = "[VALUE]\nEdit1=" + std::string(1200, '5') + "\n";
  WriteFile(file, before);
  pid_t const child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    rlimit const limit{64, 64};  // files may grow to 64 bytes at most
    setrlimit(RLIMIT_FSIZE, &limit);
    settings::SurviveFileSizeLimit();
    _exit(WriteProfileString(file, "VALUE", "Edit2", "1") ? 1 : 0);
  }
  EXPECT_EQ(ExitCodeOf(child), 0) << "the write was not refused, or the process died";
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(StrayFiles(folder.Path()), std::vector<std::string>{});
}

// Writers killed at any moment: the file is always whole, and the next write clears up.
TEST_F(ProfileWriter, AKilledWriterLeavesTheFileWholeAndNoTemporaryFileAfterTheNextWrite) {
  constexpr int Kills = 40;
  constexpr int LongestWaitMicroseconds = 20000;
  std::string const filler = "[Other]\n" + std::string(300000, 'x') + "\n";
  auto content = [&](char Digit) {
    return filler + "[VALUE]\nEdit1=" + std::string(1000, Digit) + "\n";
  };
  WriteFile(file, content('0'));
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> wait(0, LongestWaitMicroseconds);
  for (int kill = 0; kill < Kills; ++kill) {
    pid_t const child = fork();
    if (child == 0) {
      for (char digit = '0';; digit = digit == '0' ? '1' : '0') {
        WriteProfileString(file, "VALUE", "Edit1", std::string(1000, digit));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
    ::kill(child, SIGKILL);
    EXPECT_EQ(ExitCodeOf(child), -1);
    std::string const now = ReadFile(file);
    ASSERT_TRUE(now == content('0') || now == content('1')) << "a torn file after kill " << kill;
  }
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit1", "2"));
  EXPECT_EQ(ReadFile(file), filler + "[VALUE]\nEdit1=2\n");
  EXPECT_EQ(StrayFiles(folder.Path()), std::vector<std::string>{});
}

// Several programs closing at once, each writing its own keys one call at a time.
TEST_F(ProfileWriter, ConcurrentWritersLoseNoKey) {
  constexpr int Writers = 8;
  constexpr int KeysEach = 20;
  std::vector<pid_t> children;
  for (int writer = 0; writer < Writers; ++writer) {
    pid_t const child = fork();
    if (child == 0) {
      bool ok = true;
      for (int key = 0; key < KeysEach; ++key) {
        std::string const name = "Key" + std::to_string(writer) + "_" + std::to_string(key);
        ok =
            WriteProfileString(file, writer % 2 == 0 ? "EVEN" : "ODD", name, std::to_string(key)) &&
            ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string const content = ReadFile(file);
  for (int writer = 0; writer < Writers; ++writer) {
    for (int key = 0; key < KeysEach; ++key) {
      std::string const line = "\nKey" + std::to_string(writer) + "_" + std::to_string(key) + "=" +
                               std::to_string(key) + "\n";
      EXPECT_NE(content.find(line), std::string::npos) << line;
    }
  }
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), Writers * KeysEach + 2);
  // Two sections, each once, and every line a header or a key.
  EXPECT_EQ(content.find("[EVEN]\n"), content.rfind("[EVEN]\n"));
  EXPECT_EQ(content.find("[ODD]\n"), content.rfind("[ODD]\n"));
  EXPECT_TRUE(content.starts_with("[EVEN]\n") || content.starts_with("[ODD]\n"));
}

}  // namespace
