// The walk of a path to the folder that holds the file, through links of folders and of the
// file, each followed only where the kernel's protected_symlinks rule would follow it.
#include "settings/link_walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_system.h"
#include "temporary_folder.h"

namespace {

constexpr uid_t Own = 0;
constexpr uid_t Stranger = 4321;
constexpr uid_t SharedFolderOwner = 5432;
constexpr mode_t SharedFolderMode = 01777;  // sticky and world-writable, as /tmp is
constexpr mode_t OpenFolderMode = 0777;     // world-writable, not sticky

// A link in the tree: where it lies, what it says, whose it is.
struct Link {
  const char* at;
  std::string text;
  uid_t owner;
};

// Folders others may write to, with links of this user's, the folder owner's and a
// stranger's, to folders and to a file; and a private folder holding the file.
class Tree {
 public:
  Tree() {
    MakeFolder("private", 0755, Own);
    WriteFile(base_ / "private/settings.ini", "[FORM]\n");
    MakeFolder("shared", SharedFolderMode, SharedFolderOwner);
    MakeFolder("shared/sub", 0755, Own);
    MakeFolder("open", OpenFolderMode, SharedFolderOwner);
    Link const links[] = {
        {"private/own-file-link", "settings.ini", Own},
        {"private/stranger-file-link", "settings.ini", Stranger},
        {"private/to-shared", "../shared", Stranger},
        {"shared/stranger-folder-link", "../private", Stranger},
        {"shared/own-folder-link", "../private", Own},
        {"shared/owner-folder-link", "../private", SharedFolderOwner},
        {"shared/stranger-file-link", "../private/settings.ini", Stranger},
        {"shared/absolute-folder-link", base_ / "private", Own},
        {"shared/own-link-to-a-strangers", "stranger-folder-link", Own},
        {"shared/loop-a", "loop-b", Own},
        {"shared/loop-b", "loop-a", Own},
        {"open/stranger-folder-link", "../private", Stranger},
    };
    for (const Link& link : links) {
      std::string const at = base_ / link.at;
      std::filesystem::create_symlink(link.text, at);
      lchown(at.c_str(), link.owner, static_cast<gid_t>(-1));
    }
  }

  std::string operator/(const std::string& Name) const { return base_ / Name; }

 private:
  void MakeFolder(const std::string& Name, mode_t Mode, uid_t Owner) {
    std::string const path = base_ / Name;
    mkdir(path.c_str(), Mode);
    chmod(path.c_str(), Mode);
    chown(path.c_str(), Owner, static_cast<gid_t>(-1));
  }

  TemporaryFolder base_;
};

// Whether Folder is the folder at Path.
bool SameFolder(int Folder, const std::string& Path) {
  struct stat held = {};
  struct stat expected = {};
  return fstat(Folder, &held) == 0 && stat(Path.c_str(), &expected) == 0 &&
         held.st_dev == expected.st_dev && held.st_ino == expected.st_ino;
}

TEST(LinkWalk, LinksOfFoldersAndFilesAreFollowedOnlyWhereTheKernelWouldFollowThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give links to other users";
  struct Hop {
    const char* path;
    std::optional<std::pair<const char*, const char*>> reached;  // folder and name; none: refused
  };
  using Reached = std::pair<const char*, const char*>;
  Hop const hops[] = {
      {"private/settings.ini", Reached{"private", "settings.ini"}},
      {"private/new.ini", Reached{"private", "new.ini"}},
      {"private/own-file-link", Reached{"private", "settings.ini"}},
      {"private/stranger-file-link", Reached{"private", "settings.ini"}},
      {"shared/sub/Config.ini", Reached{"shared/sub", "Config.ini"}},
      {"shared/stranger-folder-link/settings.ini", std::nullopt},
      {"shared/own-folder-link/settings.ini", Reached{"private", "settings.ini"}},
      {"shared/owner-folder-link/settings.ini", Reached{"private", "settings.ini"}},
      {"shared/stranger-file-link", std::nullopt},
      {"shared/absolute-folder-link/settings.ini", Reached{"private", "settings.ini"}},
      {"shared/own-link-to-a-strangers/settings.ini", std::nullopt},
      {"shared/own-folder-link/../shared/sub/Config.ini", Reached{"shared/sub", "Config.ini"}},
      {"private/to-shared/sub/Config.ini", Reached{"shared/sub", "Config.ini"}},
      {"private/to-shared/stranger-folder-link/settings.ini", std::nullopt},
      {"open/stranger-folder-link/settings.ini", Reached{"private", "settings.ini"}},
      {"shared/loop-a", std::nullopt},
      {"missing/Config.ini", std::nullopt},
      {"private/settings.ini/Config.ini", std::nullopt},
  };
  Tree const tree;
  for (const Hop& hop : hops) {
    std::string const path = tree / hop.path;
    if (!hop.reached) {
      EXPECT_ANY_THROW(settings::Target(settings::RealSystemCalls(), path)) << hop.path;
      continue;
    }
    try {
      settings::Target const target(settings::RealSystemCalls(), path);
      EXPECT_TRUE(SameFolder(target.Folder(), tree / hop.reached->first)) << hop.path;
      EXPECT_EQ(target.Name(), hop.reached->second) << hop.path;
    } catch (const std::exception& error) {
      ADD_FAILURE() << hop.path << ": " << error.what();
    }
  }
}

// A chain of Length links in Folder, each to the next and the last to Target: the name of
// its first link.
std::string PlantChain(const TemporaryFolder& Folder, int Length, const std::string& Target) {
  auto link = [](int Hop) { return "link-" + std::to_string(Hop); };
  for (int hop = 1; hop <= Length; ++hop) {
    std::filesystem::create_symlink(hop == Length ? Target : link(hop + 1), Folder / link(hop));
  }
  return link(1);
}

// The kernel follows forty links in one path and fails the forty-first; so does the walk.
TEST(LinkWalk, FollowsAsManyLinksAsTheKernelAndNoMore) {
  constexpr int KernelLinkLimit = 40;
  for (int const length : {KernelLinkLimit - 1, KernelLinkLimit, KernelLinkLimit + 1}) {
    TemporaryFolder const folder;
    WriteFile(folder / "settings.ini", "[FORM]\n");
    std::string const path = folder / PlantChain(folder, length, "settings.ini");
    bool const kernelFollows = access(path.c_str(), F_OK) == 0;
    ASSERT_EQ(kernelFollows, length <= KernelLinkLimit) << length << " links";
    try {
      settings::Target const target(settings::RealSystemCalls(), path);
      EXPECT_TRUE(kernelFollows) << length << " links followed";
      EXPECT_TRUE(SameFolder(target.Folder(), folder.Path())) << length << " links";
      EXPECT_EQ(target.Name(), "settings.ini") << length << " links";
    } catch (const std::exception& error) {
      EXPECT_FALSE(kernelFollows) << length << " links: " << error.what();
    }
  }
}

// A folder reached through a link and a file through another: the walk reads both links'
// status and text, and the status of the folders that hold them.
class LinkedFile {
 public:
  LinkedFile() {
    std::filesystem::create_directory(base_ / "sub");
    WriteFile(base_ / "sub/settings.ini", "[FORM]\n");
    std::filesystem::create_symlink("sub", base_ / "to-sub");
    std::filesystem::create_symlink("settings.ini", base_ / "sub/file-link");
  }

  std::string Path() const { return base_ / "to-sub/file-link"; }

  // Whether Target is the file, in the folder that holds it.
  ::testing::AssertionResult Reached(const settings::Target& Target) const {
    if (!SameFolder(Target.Folder(), base_ / "sub")) {
      return ::testing::AssertionFailure() << "another folder";
    }
    if (Target.Name() != "settings.ini") return ::testing::AssertionFailure() << Target.Name();
    return ::testing::AssertionSuccess();
  }

 private:
  TemporaryFolder base_;
};

// A call that a signal interrupts is made again: each of the walk's calls failing so in turn,
// the walk still reaches the file.
TEST(LinkWalk, EachCallInterruptedInTurnIsMadeAgain) {
  LinkedFile const tree;
  RecordingSystem recorded;
  ASSERT_TRUE(tree.Reached(settings::Target(recorded, tree.Path())));
  std::vector<Call> const calls = recorded.Calls();
  for (std::size_t index = 0; index < calls.size(); ++index) {
    RecordingSystem system;
    system.FailCall(index, EINTR);
    std::string const row = calls[index].what + " " + calls[index].name + " interrupted";
    try {
      EXPECT_TRUE(tree.Reached(settings::Target(system, tree.Path()))) << row;
    } catch (const std::exception& error) {
      ADD_FAILURE() << row << ": " << error.what();
    }
  }
}

// The system's calls, but for one link whose text is as long as asked, or a byte longer, up
// to beyond any the kernel makes (a file system of another kind may): "./" again and again,
// then the file's name.
class LongLinkText : public RecordingSystem {
 public:
  LongLinkText(std::string Link, std::size_t Length, const std::string& FileName)
      : link_(std::move(Link)) {
    while (text_.size() + FileName.size() < Length) text_ += "./";
    text_ += FileName;
  }

  ssize_t ReadLinkAt(int Folder, const char* Name, char* Buffer, std::size_t Size) override {
    if (link_ != Name) return RecordingSystem::ReadLinkAt(Folder, Name, Buffer, Size);
    std::size_t const length = std::min(Size, text_.size());  // as readlink: cut to the buffer
    std::memcpy(Buffer, text_.data(), length);
    return static_cast<ssize_t>(length);
  }

 private:
  std::string link_;
  std::string text_;
};

// A link's text is read whole, however long: cut at a buffer's end, it would name another
// file.
TEST(LinkWalk, ALinkTextIsReadWholeHoweverLong) {
  LinkedFile const tree;
  constexpr std::size_t PathMax = PATH_MAX;
  constexpr std::size_t Lengths[] = {255, 256, 257, PathMax - 1, PathMax, PathMax + 1, 3 * PathMax};
  for (std::size_t const length : Lengths) {
    LongLinkText system("file-link", length, "settings.ini");
    try {
      EXPECT_TRUE(tree.Reached(settings::Target(system, tree.Path()))) << length << " bytes";
    } catch (const std::exception& error) {
      ADD_FAILURE() << length << " bytes: " << error.what();
    }
  }
}

}  // namespace
