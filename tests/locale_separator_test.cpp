/*
 * Checks which decimal separator is taken from the locale named in the environment, and that
 * number texts follow it once it is loaded. Each test overrides LC_ALL for its own scope; the
 * Russian locale is compiled into a temporary folder, so it need not be installed on the machine.
 */
#include "platform/locale_separator.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "operations/number_text.h"
#include "temporary_folder.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  // Name is kept as a pointer and must outlive the object, as a literal does. The old value is
  // copied before setenv, which may invalidate what getenv returned.
  ScopedEnvironment(const char* Name, const std::string& Value) : name_(Name) {
    if (const char* old = std::getenv(Name)) old_ = old;
    setenv(Name, Value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    // A variable that was unset and one that was empty are treated alike: both end up unset. For
    // LC_ALL the two mean the same.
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

// Compiles a locale of the system's sources into Folder.
void CompileLocale(const std::string& Source, const std::filesystem::path& Folder,
                   const std::string& Name) {
  // The slash in the output path makes localedef write a folder there instead of adding to the
  // system's archive. Its exit status is dropped; the caller checks that the folder exists.
  std::string const command =
      "localedef -i " + Source + " -f UTF-8 " + (Folder / Name).string() + " >/dev/null 2>&1";
  (void)std::system(command.c_str());
}

TEST(LocaleSeparator, PlainLocaleGivesThePoint) {
  // LC_ALL overrides LC_NUMERIC and LANG, so the machine's own settings do not matter.
  ScopedEnvironment all("LC_ALL", "C");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

TEST(LocaleSeparator, UnknownLocaleGivesThePoint) {
  ScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

TEST(LocaleSeparator, RussianLocaleGivesTheCommaAndTheNumberTextFollows) {
  TemporaryFolder folder;
  CompileLocale("ru_RU", folder.Path(), "ru_RU.UTF-8");
  ASSERT_TRUE(std::filesystem::exists(folder.Path() / "ru_RU.UTF-8"))
      << "localedef could not build it";
  // LOCPATH sends the C library to the compiled locale. Objects are destroyed in reverse order, so
  // both variables are restored before the folder object goes.
  ScopedEnvironment path("LOCPATH", folder.Path().string());
  ScopedEnvironment all("LC_ALL", "ru_RU.UTF-8");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), ',');

  // Stands before the load, which changes the separator that FormatResult reads.
  DecimalSeparatorGuard const separator;
  operations::LoadDecimalSeparator();
  EXPECT_EQ(operations::DecimalSeparator(), ',');
  EXPECT_EQ(operations::FormatResult(2.5L), "2,5");
}

}  // namespace
