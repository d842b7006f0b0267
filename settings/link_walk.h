#pragma once

#include <string>

#include "settings/descriptor.h"
#include "settings/system_calls.h"

namespace settings {

// The file a path names, by the folder it is in, held open, and its name there. The path is
// walked name by name from its start, each link on the way (a folder's or the file's own) read
// and followed only where the kernel's protected_symlinks rule would follow it: in a sticky
// folder that everyone may write, only a link of this user's own or of the folder's owner.
// Names looked up in the folder later cannot be moved by a link planted after the walk.
class Target {
 public:
  // Throws where the walk stops: a link not followed, too many links, a name that is missing
  // (but for the file's own) or not a folder, a path without a file name, a failed call.
  Target(SystemCalls& System, const std::string& Path);

  int Folder() const { return folder_.Get(); }
  const std::string& Name() const { return name_; }

 private:
  Descriptor folder_;
  std::string name_;
};

// The folder the file is in, opened anew for listing and syncing, which unlike naming files
// in it needs read permission: a descriptor, or -1 with errno.
int OpenFolderForReading(SystemCalls& System, const Target& File);

}  // namespace settings
