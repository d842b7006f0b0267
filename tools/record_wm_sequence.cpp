// Records what the window system shows the calculator's window at its start, each change with
// the view the window read then and the time since the show, in the form the placement's unit
// table replays:
//   record_wm_sequence > tests/window/wm_sequences/NAME.txt
// It runs the real window and looks on through a second, listening window system of its own,
// then ends once the window has been shown for RecordFor.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <QTimer>

#include "platform/qt_window_system.h"
#include "window/Main.h"
#include "window/application.h"

namespace {

using namespace std::chrono_literals;
constexpr auto RecordFor = 1500ms;
using Clock = std::chrono::steady_clock;

std::string Joined(std::initializer_list<int> Numbers) {
  std::string text;
  for (int number : Numbers) text += (text.empty() ? "" : ",") + std::to_string(number);
  return text;
}

void Print(std::string_view Change, const platform::WindowView& View, Clock::duration SinceShow) {
  std::string line(Change);
  for (char& c : line) c = c == ' ' ? '_' : c;
  QRect const& c = View.client;
  line += " viewable=" + std::to_string(View.viewable ? 1 : 0) +
          " client=" + Joined({c.x(), c.y(), c.width(), c.height()});
  if (View.reportedFrame) {
    QMargins const& f = *View.reportedFrame;
    line += " frame=" + Joined({f.left(), f.top(), f.right(), f.bottom()});
  }
  if (View.frameWindow) {
    QRect const& w = *View.frameWindow;
    line += " window=" + Joined({w.x(), w.y(), w.width(), w.height(), View.outerBorder});
  } else if (View.outerBorder != 0) {
    line += " border=" + std::to_string(View.outerBorder);
  }
  line += " at=" +
          std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(SinceShow).count());
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int, char** argv) {
  Application application(argv[0]);
  TForm1 window;
  Clock::time_point shown;
  std::unique_ptr<platform::QtWindowSystem> const listener = platform::QtWindowSystem::Make(window);
  listener->SendViewsTo([&shown](std::string_view Change, const platform::WindowView& View) {
    Print(Change, View, Clock::now() - shown);
  });
  std::printf("scale %g\n", window.devicePixelRatioF());
  shown = Clock::now();
  window.show();
  QTimer::singleShot(RecordFor, [] { QCoreApplication::exit(0); });
  return QApplication::exec();
}
