// The folder of a path, as Config.ini is found beside the executable.
#include "platform/executable_path.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace {

struct FolderRow {
  const char* path;
  const char* folder;
};

constexpr FolderRow FolderRows[] = {
    {"/usr/lib/x86_64-linux-gnu/calculator/calculator", "/usr/lib/x86_64-linux-gnu/calculator/"},
    {"/calculator", "/"},
    {"calculator", ""},
    {"", ""},
    {"bin/calculator", "bin/"},
    {"/opt/calc/", "/opt/calc/"},
    {"/opt//calculator", "/opt//"},
    {"/opt/calc.d/calculator", "/opt/calc.d/"},
};

TEST(FolderOf, IsEverythingUpToAndIncludingTheLastSlash) {
  for (const FolderRow& row : FolderRows) {
    EXPECT_EQ(platform::FolderOf(row.path), row.folder) << row.path;
  }
}

// The running program's folder, as the kernel names the program, holds this test program.
TEST(FolderOf, TheExecutablesFolderHoldsThisProgram) {
  std::string const folder = platform::FolderOf(platform::ExecutablePath());
  ASSERT_EQ(folder.front(), '/') << folder;
  EXPECT_EQ(access((folder + "platform_tests").c_str(), X_OK), 0) << folder;
}

}  // namespace
