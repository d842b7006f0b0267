// The calculator's entry: the command line's answer, or the application and its window, and
// the loop until a close request, "Exit" or the end of the session.
#include "window/Main.h"

#include <cstdio>
#include <iostream>
#include <optional>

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
    return QApplication::exec();
  } catch (const Application::NoDisplay& problem) {
    std::fprintf(stderr, "calculator: %s\n", problem.what());
    return 1;
  }
}
