#include "window/application.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QIcon>
#include <QPixmap>

#include "operations/floating_point.h"
#include "operations/number_text.h"
#include "platform/beep.h"
#include "platform/desktop_bell.h"
#include "platform/display.h"
#include "platform/session_end.h"
#include "settings/profile_writer.h"
#include "window/locale_watcher.h"
#include "window/qt_translations.h"
#include "window/window_style.h"

// The icon as the C array an XPM file is. Read from the array it takes the toolkit's own XPM
// reader alone; read as a file, the toolkit would first load every image format plugin
// installed to recognise it, a cost each start paid before the window was shown.
#include "calculator.xpm"

namespace {

QtMessageHandler toolkitMessages = nullptr;

// Whether the program chose the window system, the user having chosen none.
bool windowSystemChosenHere = false;

// What the toolkit says as it starts, held until it has started.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage> heldMessages;

// Qt gives up on the window systems it cannot start (no X server at DISPLAY, a QT_QPA_PLATFORM
// whose plugin is missing, say) with abort() and a core dump. The program ends as it does
// without a display instead: one line, exit code 1, without what Qt said of each attempt.
[[noreturn]] void EndWithoutWindowSystem() {
  if (windowSystemChosenHere) {
    std::string const why = platform::WhyNoDisplay(&platform::QtPlatformPluginFolders);
    std::fprintf(stderr, "calculator: %s\n", why.c_str());
  } else {
    const char* const chosen = std::getenv("QT_QPA_PLATFORM");
    std::fprintf(stderr, "calculator: no window system to show the window on (%s%s)\n",
                 chosen != nullptr ? "cannot start QT_QPA_PLATFORM=" : "",
                 chosen != nullptr ? chosen : "");
  }
  std::_Exit(1);
}

void HoldUntilStarted(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtFatalMsg) EndWithoutWindowSystem();
  heldMessages.push_back({Type, QByteArray(Context.category), Message});
}

// Once the toolkit has started, what it said is passed on as it would have been at once.
void PassHeldMessages() {
  qInstallMessageHandler(toolkitMessages);
  for (const HeldMessage& held : heldMessages) {
    QMessageLogContext const context(nullptr, 0, nullptr,
                                     held.category.isNull() ? nullptr : held.category.constData());
    if (toolkitMessages != nullptr) toolkitMessages(held.type, context, held.text);
  }
  heldMessages.clear();
}

// Does: sets what the toolkit must start under: first, before anything may start a thread, the
//   session's end signals blocked (a thread inherits the mask it starts with, and such a signal
//   reaching one that does not block it would end the process at once); then the window system
//   chosen, the process-wide modes, and the toolkit's messages held until it has started.
// Fails: Application::NoDisplay where no window system can show the window.
void SetUpProcessForToolkit() {
  platform::BlockSessionEndSignals();
  const char* const chosen = std::getenv("QT_QPA_PLATFORM");
  windowSystemChosenHere = chosen == nullptr || *chosen == '\0';
  if (std::optional<std::string> const problem =
          platform::ChooseQtPlatform(&platform::QtPlatformPluginFolders)) {
    throw Application::NoDisplay(*problem);
  }
  operations::LoadFloatingPointMode();
  operations::LoadDecimalSeparator();
  settings::SurviveFileSizeLimit();
  toolkitMessages = qInstallMessageHandler(HoldUntilStarted);
}

}  // namespace

// The toolkit gets the program's name only: the program takes no arguments, and none of the
// toolkit's own options (-reverse, -geometry, -platform, ...) may change the window.
Application::Application(char* ProgramName) : toolkitArguments_{ProgramName, nullptr} {
  SetUpProcessForToolkit();
  toolkit_ = std::make_unique<QApplication>(toolkitArgumentCount_, toolkitArguments_.data());
  new LocaleWatcher(toolkit_.get());  // the toolkit's child, gone with it
  PassHeldMessages();
  QGuiApplication::setDesktopFileName(QStringLiteral(CALCULATOR_APPLICATION_ID));
  LoadQtTranslations(*toolkit_);
  QApplication::setStyle(new WindowStyle);
  QApplication::setWindowIcon(QIcon(QPixmap(calculator)));
  platform::StartDesktopBell();
  platform::SetBeepSound(&platform::RingDesktopBell);
  platform::EndLoopOnSessionEnd(toolkit_.get());
}
