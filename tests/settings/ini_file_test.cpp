/*
 * Checks in a temporary folder that constructing a TIniFile creates no file, that integers land as
 * decimal lines under their section, and that a failed write throws.
 */
#include "settings/ini_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "temporary_folder.h"

namespace {

TEST(IniFile, CreatingItTouchesNoFile) {
  TemporaryFolder folder;
  settings::TIniFile const file(folder / "Config.ini");
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(IniFile, WritesIntegersAsPlainDecimalText) {
  TemporaryFolder folder;
  settings::TIniFile file(folder / "Config.ini");
  file.WriteInteger("FORM", "Height", 128);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the plain literal
  // would have a wider type.
  file.WriteInteger("FORM", "Low", -2147483647 - 1);
  EXPECT_EQ(ReadFile(folder / "Config.ini"), "[FORM]\nHeight=128\nLow=-2147483648\n");
}

TEST(IniFile, ARefusedWriteRaisesWithThePath) {
  TemporaryFolder folder;
  std::string const path = folder / "Config.ini";
  WriteFile(path, "");
  chmod(path.c_str(), 0444);
  settings::TIniFile file(path);
  try {
    file.WriteString("VALUE", "Edit1", "1");
    FAIL() << "no failure";
  } catch (const settings::EIniFileException& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
  }
}

}  // namespace
