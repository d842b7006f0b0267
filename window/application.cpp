#include "window/application.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QIcon>
#include <QPixmap>

#include "operations/floating_point.h"
#include "operations/number_text.h"
#include "platform/beep.h"
#include "platform/display.h"
#include "platform/session_end.h"
#include "settings/profile_writer.h"
#include "window/qt_translations.h"
#include "window/window_style.h"

// The icon as the C array an XPM file is. Read from the array it takes the toolkit's own XPM
// reader alone; read as a file, the toolkit would first load every image format plugin
// installed to recognise it, a cost each start paid before the window was shown.
#include "calculator.xpm"

namespace {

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

// The toolkit gets the program's name only: the program takes no arguments, and none of the
// toolkit's own options (-reverse, -geometry, -platform, ...) may change the window.
Application::BeforeTheToolkit::BeforeTheToolkit(char* ProgramName) {
  argv[0] = ProgramName;
  // First, before anything may start a thread: a thread inherits the mask it starts with, and
  // a session's signal reaching one that does not block it would end the process at once.
  platform::BlockSessionEndSignals();
  if (std::optional<std::string> const problem =
          platform::ChooseWindowSystem(&platform::QtPlatformPluginFolders)) {
    throw NoDisplay(*problem);
  }
  operations::LoadFloatingPointMode();
  operations::LoadDecimalSeparator();
  settings::SurviveFileSizeLimit();
  toolkitMessages = qInstallMessageHandler(EndOnWindowSystemFailure);
}

Application::Application(char* ProgramName)
    : before_(ProgramName), toolkit_(before_.argc, before_.argv), localeWatcher_(&toolkit_) {
  qInstallMessageHandler(toolkitMessages);
  QGuiApplication::setDesktopFileName(QStringLiteral(CALCULATOR_APPLICATION_ID));
  LoadQtTranslations(toolkit_);
  QApplication::setStyle(new WindowStyle);
  QApplication::setWindowIcon(QIcon(QPixmap(calculator)));
  platform::SetBeepSound(&QApplication::beep);
  platform::EndLoopOnSessionEnd(&toolkit_);
}
