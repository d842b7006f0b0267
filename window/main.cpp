// The calculator's entry: the command line's answer, or the application and its window, and
// the loop until a close request, "Exit" or the end of the session.
#include "window/Main.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

#include <QGuiApplication>

#include "window/application.h"
#include "window/command_line.h"

int main(int argc, char** argv) {
  if (std::optional<int> const answered = command_line::Answer(argc, argv, std::cout)) {
    return *answered;
  }
  try {
    Application application(argv[0]);
    TForm1 window;
    window.show();
    int const code = QApplication::exec();
    // On Wayland, once the loop has ended nothing is left to save, and the process ends here,
    // without the toolkit's teardown: Qt's Wayland client can hang for good as it takes its
    // connection down (the loop ending right after a read was prepared for one of its event
    // threads leaves that read open, and its other event thread waits for it forever). Exit
    // handlers still run; the system closes the connection. Elsewhere the toolkit takes down
    // what it made, its font caches among them.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) std::exit(code);
    return code;
  } catch (const std::exception& problem) {
    // No display to show a window on, or a start the system refuses (a signal mask it will not
    // set): one line, and the code of a failed start.
    std::fprintf(stderr, "calculator: %s\n", problem.what());
    return 1;
  }
}
