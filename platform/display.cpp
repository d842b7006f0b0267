#include "platform/display.h"

#include <cstdlib>
#include <string_view>

#include <xcb/xcb.h>

namespace platform {
namespace {

constexpr const char* X11Platform = "xcb";

std::string_view Variable(const char* Name) {
  const char* value = std::getenv(Name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool ServerAnswers(const std::string& Display) {
  xcb_connection_t* const connection = xcb_connect(Display.c_str(), nullptr);
  bool const answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

}  // namespace

void PreferX11WhenDisplaySet() {
  if (!Variable("DISPLAY").empty() && Variable("QT_QPA_PLATFORM").empty()) {
    setenv("QT_QPA_PLATFORM", X11Platform, 1);
  }
}

std::optional<std::string> DisplayProblem() {
  // The platform's name comes before its options ("xcb:option=value").
  std::string_view chosen = Variable("QT_QPA_PLATFORM");
  chosen = chosen.substr(0, chosen.find(':'));
  std::string const display(Variable("DISPLAY"));
  if (!chosen.empty() && chosen != X11Platform) return std::nullopt;
  if (display.empty()) return "no display to show the window on (DISPLAY is not set)";
  if (!ServerAnswers(display))
    return "no display to show the window on (cannot connect to DISPLAY=" + display + ")";
  return std::nullopt;
}

}  // namespace platform
