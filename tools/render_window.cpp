// Renders the window in its compact and expanded modes into two PNG files:
//   render_window <compact.png> <expanded.png>
#include <cstdio>
#include <cstdlib>

#include "window/Main.h"
#include "window/application.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: render_window <compact.png> <expanded.png>\n", stderr);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application application(argv[0]);
  TForm1 window;
  window.show();
  QApplication::processEvents();
  bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
  window.MoreClick(&window);
  QApplication::processEvents();
  saved = window.grab().save(QString::fromLocal8Bit(argv[2])) && saved;
  return saved ? 0 : 1;
}
