#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include <QApplication>

// The calculator's application, set up as the program runs it; the program, its window tests and
// its picture tool all run on it, so that a step added here reaches all three.
// - before the toolkit: the window system chosen, the floating-point mode and the locale's
//   decimal separator loaded, the session-end signals and the file-size limit handled;
// - then the toolkit, given the program's name alone, with the program's desktop name, Qt's own
//   translations, the window style, the icon, the beep, and the watchers of the session's end
//   and of the locale.
class Application {
 public:
  // Thrown where no display can show the window; what() says why in a few words.
  class NoDisplay : public std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  explicit Application(char* ProgramName);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application() = default;

 private:
  // The command line the toolkit sees, held as long as it runs: the program's name, then the
  // end of the list.
  int toolkitArgumentCount_ = 1;
  std::array<char*, 2> toolkitArguments_;
  // Made once the process is set up for it.
  std::unique_ptr<QApplication> toolkit_;
};
