#pragma once

#include "settings/descriptor.h"
#include "settings/link_walk.h"
#include "settings/system_calls.h"

namespace settings {

// The lock writers of one file take turns on: a file of their own beside it, which unlike
// the folder opens without read permission on the folder. It is never a link, nor a pipe
// that would hold the open up. When it cannot be had, the write goes on unlocked: its calls
// are tolerated. It is released when it goes.
class WriterLock {
 public:
  WriterLock(SystemCalls& System, const Target& File);

  bool Held() const { return held_; }

 private:
  Descriptor file_;
  bool held_ = false;
};

}  // namespace settings
