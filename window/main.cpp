// The calculator's entry: the floating-point mode, the decimal separator, the application,
// the window, and the loop until a close request, "Exit" or the end of the session.
#include "window/Main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>

#include "operations/floating_point.h"
#include "operations/number_text.h"
#include "platform/beep.h"
#include "platform/display.h"
#include "platform/session_end.h"
#include "settings/profile_writer.h"
#include "window/command_line.h"
#include "window/locale_watcher.h"
#include "window/qt_translations.h"
#include "window/window_style.h"

namespace {

// What the toolkit gets of the command line: the program's name only. The program takes no
// arguments, and none of the toolkit's own options (-reverse, -geometry, -platform, ...)
// may change the window.
struct ProgramNameOnly {
  explicit ProgramNameOnly(char* Name) : argv{Name, nullptr} {}
  int argc = 1;
  char* argv[2];
};

QtMessageHandler toolkitMessages = nullptr;

// Qt gives up on a window system it cannot start (a QT_QPA_PLATFORM whose plugin is missing,
// say) with abort() and a core dump. The program ends as it does without a display instead:
// one line, exit code 1.
void EndOnWindowSystemFailure(QtMsgType Type, const QMessageLogContext& Context,
                              const QString& Message) {
  if (Type != QtFatalMsg) {
    if (toolkitMessages != nullptr) toolkitMessages(Type, Context, Message);
    return;
  }
  const char* const chosen = std::getenv("QT_QPA_PLATFORM");
  std::fprintf(stderr, "calculator: no window system to show the window on (%s%s)\n",
               chosen != nullptr ? "cannot start QT_QPA_PLATFORM=" : "",
               chosen != nullptr ? chosen : "");
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> const answered = command_line::Answer(argc, argv, std::cout)) {
    return *answered;
  }
  std::filesystem::path const plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  if (std::optional<std::string> const problem =
          platform::ChooseWindowSystem(plugins / "platforms")) {
    std::fprintf(stderr, "calculator: %s\n", problem->c_str());
    return 1;
  }
  operations::LoadFloatingPointMode();
  operations::LoadDecimalSeparator();
  platform::BlockSessionEndSignals();
  settings::SurviveFileSizeLimit();

  ProgramNameOnly toolkitArguments(argv[0]);
  toolkitMessages = qInstallMessageHandler(EndOnWindowSystemFailure);
  QApplication application(toolkitArguments.argc, toolkitArguments.argv);
  qInstallMessageHandler(toolkitMessages);
  QGuiApplication::setDesktopFileName(QStringLiteral(CALCULATOR_APPLICATION_ID));
  LoadQtTranslations(application);
  QApplication::setStyle(new WindowStyle);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/window/calculator.xpm")));
  platform::SetBeepSound(&QApplication::beep);
  platform::EndLoopOnSessionEnd(&application);
  LocaleWatcher localeWatcher(&application);

  TForm1 window;
  window.show();
  int const exitCode = QApplication::exec();
  return exitCode;
}
