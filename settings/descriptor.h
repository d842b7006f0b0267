#pragma once

#include <utility>

#include "settings/system_calls.h"

namespace settings {

// A descriptor, closed when it goes. Closing one that was only read through, or that holds
// a lock, loses nothing whatever close says, so the close is tolerated; a file written is
// closed by the writer itself.
class Descriptor {
 public:
  Descriptor(SystemCalls& System, int Value) : system_(&System), value_(Value) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return value_; }
  int Release() { return std::exchange(value_, -1); }
  void Reset(int Value) {
    if (value_ >= 0) {
      ToleratedCalls const tolerated(*system_);
      system_->Close(value_);
    }
    value_ = Value;
  }

 private:
  SystemCalls* system_;
  int value_;
};

}  // namespace settings
