#include "platform/locale_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "operations/number_text.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* Name, const std::string& Value) : name_(Name) {
    if (const char* old = std::getenv(Name)) old_ = old;
    setenv(Name, Value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_.empty()) {
      unsetenv(name_);
    } else {
      setenv(name_, old_.c_str(), 1);
    }
  }

 private:
  const char* name_;
  std::string old_;
};

// Compiles a locale of the system's sources into a folder of the test's own.
std::filesystem::path CompiledLocale(const std::string& Source, const std::string& Name) {
  std::filesystem::path const folder = std::filesystem::temp_directory_path() / "calculator-locales";
  std::filesystem::create_directories(folder);
  if (!std::filesystem::exists(folder / Name)) {
    std::string const command = "localedef -i " + Source + " -f UTF-8 " + (folder / Name).string() +
                                " >/dev/null 2>&1";
    (void)std::system(command.c_str());
  }
  return folder;
}

TEST(LocaleSeparator, PlainLocaleGivesThePoint) {
  ScopedEnvironment all("LC_ALL", "C");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

TEST(LocaleSeparator, UnknownLocaleGivesThePoint) {
  ScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

TEST(LocaleSeparator, RussianLocaleGivesTheCommaAndTheNumberTextFollows) {
  std::filesystem::path const folder = CompiledLocale("ru_RU", "ru_RU.UTF-8");
  ASSERT_TRUE(std::filesystem::exists(folder / "ru_RU.UTF-8")) << "localedef could not build it";
  ScopedEnvironment path("LOCPATH", folder.string());
  ScopedEnvironment all("LC_ALL", "ru_RU.UTF-8");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), ',');

  operations::LoadDecimalSeparator();
  EXPECT_EQ(operations::DecimalSeparator(), ',');
  EXPECT_EQ(operations::FormatResult(2.5L), "2,5");
  operations::SetDecimalSeparator('.');
}

}  // namespace
