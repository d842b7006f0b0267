#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for the life of the object, and puts back what it found.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* Name, const std::string& Value) : name_(Name) {
    if (const char* old = std::getenv(Name)) old_ = old;
    setenv(Name, Value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};
