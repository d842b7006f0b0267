#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace settings {

// The system calls the profile writer makes.
// Does: each as the C library makes it, the result and errno the call's own.
// Needs: the writer reaches the file system only through this, so that tests can make any one
//   call fail and see the order the calls come in.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  virtual int OpenAt(int Folder, const char* Name, int Flags, mode_t Mode) = 0;
  virtual int Close(int File) = 0;
  virtual ssize_t ReadAt(int File, char* Buffer, std::size_t Size, off_t From) = 0;
  virtual ssize_t Write(int File, const char* Bytes, std::size_t Size) = 0;
  // Copies by the kernel from In at From (which it moves on) to Out at Out's position.
  virtual ssize_t CopyRange(int In, off_t& From, int Out, std::size_t Size) = 0;
  virtual int Sync(int File) = 0;
  virtual int Status(int File, struct stat& Status) = 0;
  // The status of the name itself, a link not followed.
  virtual int StatusAt(int Folder, const char* Name, struct stat& Status) = 0;
  virtual int AccessAt(int Folder, const char* Name, int Mode) = 0;
  virtual ssize_t ReadLinkAt(int Folder, const char* Name, char* Buffer, std::size_t Size) = 0;
  // Takes the file's exclusive lock, waiting for it.
  virtual int Lock(int File) = 0;
  virtual int ChangeOwner(int File, uid_t User, gid_t Group) = 0;
  virtual int ChangeMode(int File, mode_t Mode) = 0;
  // Renames within one folder.
  virtual int RenameAt(int Folder, const char* From, const char* To) = 0;
  virtual int UnlinkAt(int Folder, const char* Name) = 0;
  // A listing of the folder, which takes the descriptor over.
  virtual DIR* OpenListing(int Folder) = 0;
  virtual dirent* NextEntry(DIR* Listing) = 0;
  virtual int CloseListing(DIR* Listing) = 0;

  // Marks the calls from the first to the second as tolerated: the write goes on whatever
  // they answer (the tolerated rows of the table in settings/README.md). The system ignores
  // the marks; the tests check them against a table of their own.
  virtual void BeginTolerated() {}
  virtual void EndTolerated() {}
};

// Marks the calls made while it lives as tolerated (BeginTolerated, EndTolerated).
class ToleratedCalls {
 public:
  explicit ToleratedCalls(SystemCalls& System) : system_(System) { system_.BeginTolerated(); }
  ~ToleratedCalls() { system_.EndTolerated(); }
  ToleratedCalls(const ToleratedCalls&) = delete;
  ToleratedCalls& operator=(const ToleratedCalls&) = delete;

 private:
  SystemCalls& system_;
};

// The calls as the system makes them.
SystemCalls& RealSystemCalls();

}  // namespace settings
