// The choice of window system from the environment the program starts in.
#include "platform/display.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Tells an unset variable (nullopt) from an empty one, and copies the value, since a later setenv
// may invalidate getenv's pointer.
std::optional<std::string> Variable(const char* Name) {
  const char* value = std::getenv(Name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void SetVariable(const char* Name, const std::optional<std::string>& Value) {
  if (Value) {
    setenv(Name, Value->c_str(), 1);
  } else {
    unsetenv(Name);
  }
}

TEST(Display, X11IsPreferredWhereDisplayIsSetUnlessThePlatformIsChosen) {
  struct Case {
    std::optional<std::string> display, chosen, platform;
  };
  // An empty choice counts as none: the second row still expects xcb. Without DISPLAY the variable
  // stays unset.
  const Case cases[] = {
      {":5", std::nullopt, "xcb"},  // a Wayland desktop with XWayland, or an X desktop
      {":5", "", "xcb"},
      {":5", "wayland", "wayland"},  // the user's choice stands
      {":5", "offscreen", "offscreen"},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  std::optional<std::string> const savedDisplay = Variable("DISPLAY");
  std::optional<std::string> const savedPlatform = Variable("QT_QPA_PLATFORM");
  for (const Case& each : cases) {
    SetVariable("DISPLAY", each.display);
    // Set afresh for each case: the xcb left by the first would otherwise pass for a choice.
    SetVariable("QT_QPA_PLATFORM", each.chosen);
    platform::PreferX11WhenDisplaySet();
    // A failed EXPECT, unlike an ASSERT, goes on to the restoring lines below.
    EXPECT_EQ(Variable("QT_QPA_PLATFORM"), each.platform) << each.display.value_or("no DISPLAY");
  }
  SetVariable("DISPLAY", savedDisplay);
  SetVariable("QT_QPA_PLATFORM", savedPlatform);
}

}  // namespace
