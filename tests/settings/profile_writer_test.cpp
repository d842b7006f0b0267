#include "settings/profile_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temporary_folder.h"

namespace {

using settings::WriteProfileString;

class ProfileWriter : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  std::string const file = folder / "Config.ini";
};

ino_t Inode(const std::string& Path) {
  struct stat status {};
  stat(Path.c_str(), &status);
  return status.st_ino;
}

mode_t Permissions(const std::string& Path) {
  struct stat status {};
  stat(Path.c_str(), &status);
  return status.st_mode & 07777;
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
  EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "128"));  // in place, any case
  EXPECT_TRUE(WriteProfileString(file, " other ", "b", "2"));       // after the last filled line
  EXPECT_TRUE(WriteProfileString(file, "VALUE", "Edit1", "12,5"));  // a new section at the end
  EXPECT_EQ(ReadFile(file),
            "; written by hand\r\n"
            "[Other]\r\n"
            "a=1\r\n"
            "b=2\n"
            "\r\n"
            "[form]\r\n"
            " HEIGHT =128\r\n"
            "junk line\r\n"
            "\r\n"
            "[Tail]\n"
            "z=1\n"
            "[VALUE]\n"
            "Edit1=12,5\n");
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
  std::string const before = "[VALUE]\nEdit1=5\n";
  WriteFile(file, before);
  EXPECT_FALSE(WriteProfileString(file, "VALUE", "Edit1", "1\n[Evil]"));
  EXPECT_FALSE(WriteProfileString(file, "VALUE", "Edit\r1", "1"));
  EXPECT_FALSE(WriteProfileString(file, "VAL\nUE", "Edit1", "1"));
  chmod(file.c_str(), 0444);  // read-only, also for the superuser
  EXPECT_FALSE(WriteProfileString(file, "VALUE", "Edit1", "6"));
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(Permissions(file), 0444u);
}

TEST_F(ProfileWriter, AFolderThatCannotBeWrittenGetsNoFile) {
  std::string const inner = folder / "locked";
  mkdir(inner.c_str(), 0555);
  EXPECT_FALSE(WriteProfileString(inner + "/Config.ini", "FORM", "Height", "128"));
  EXPECT_TRUE(std::filesystem::is_empty(inner));
  EXPECT_FALSE(WriteProfileString(folder / "missing/Config.ini", "FORM", "Height", "128"));
}

TEST_F(ProfileWriter, PermissionBitsAreKept) {
  WriteFile(file, "[FORM]\nHeight=1\n");
  chmod(file.c_str(), 0640);
  EXPECT_TRUE(WriteProfileString(file, "FORM", "Height", "2"));
  EXPECT_EQ(Permissions(file), 0640u);
  EXPECT_EQ(ReadFile(file), "[FORM]\nHeight=2\n");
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

TEST_F(ProfileWriter, AFullDiskLeavesTheFileAsItWas) {
  std::string const before = "[VALUE]\nEdit1=" + std::string(100, '5') + "\n";
  WriteFile(file, before);
  pid_t const child = fork();
  if (child == 0) {
    // Files may grow to 64 bytes at most: the new content does not fit.
    signal(SIGXFSZ, SIG_IGN);
    rlimit const limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(WriteProfileString(file, "VALUE", "Edit2", "1") ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was not refused";
  EXPECT_EQ(ReadFile(file), before);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    EXPECT_EQ(entry.path().filename(), "Config.ini") << "a temporary file was left behind";
  }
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
        ok = WriteProfileString(file, writer % 2 == 0 ? "EVEN" : "ODD", name, std::to_string(key)) && ok;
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
