#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace settings {

struct EIniFileException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A settings file by its path. It holds the path and nothing else: creating it touches no
// file, and each write goes to the file at once.
class TIniFile {
 public:
  explicit TIniFile(std::string Path) : fileName_(std::move(Path)) {}

  // Both throw EIniFileException "Unable to write to <path>" when the write is refused.
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Key, std::int32_t Value);

 private:
  std::string fileName_;
};

}  // namespace settings
