#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace settings {

// The names of the writers' own files beside the settings file Name.
class WriterNames {
 public:
  // The length of the random part of a temporary file's name.
  static constexpr std::size_t RandomLength = 6;

  explicit WriterNames(std::string_view Name) : name_(Name) {}

  std::string Lock() const { return "." + name_ + ".lock"; }
  // The temporary file of a writer holding the lock: only one can exist at a time.
  std::string LockedTemporary() const { return "." + name_ + ".tmp"; }
  // The temporary file of a writer without the lock, which must not meet any other's.
  std::string UnlockedTemporary(std::string_view Random) const {
    return UnlockedPrefix() + std::string(Random) + std::string(TemporarySuffix);
  }
  bool IsUnlockedTemporary(std::string_view Entry) const {
    std::string const prefix = UnlockedPrefix();
    return Entry.size() == prefix.size() + RandomLength + TemporarySuffix.size() &&
           Entry.starts_with(prefix) && Entry.ends_with(TemporarySuffix);
  }

 private:
  static constexpr std::string_view TemporarySuffix = ".tmp";
  std::string UnlockedPrefix() const { return "." + name_ + "."; }

  std::string name_;
};

}  // namespace settings
