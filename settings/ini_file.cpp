/*
 * Hands each write to WriteProfileString with the stored path and turns a false result into an
 * exception; integers go the same way as decimal text, -5 as "-5".
 */
#include "settings/ini_file.h"

#include "settings/profile_writer.h"

namespace settings {

void TIniFile::WriteString(const std::string& Section, const std::string& Key,
                           const std::string& Value) {
  if (!WriteProfileString(fileName_, Section, Key, Value)) {
    throw EIniFileException("Unable to write to " + fileName_);
  }
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key,
                            std::int32_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

}  // namespace settings
