// Runs the window's tests on an application set up as the program sets up its own.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "operations/floating_point.h"
#include "operations/number_text.h"
#include "window/window_style.h"

namespace {

// The offscreen platform reports every window-manager feature it lacks; that is noise here.
void QuietOffscreenPlatform(QtMsgType Type, const QMessageLogContext& Context,
                            const QString& Message) {
  if (Message.startsWith(QStringLiteral("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Message)));
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietOffscreenPlatform);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  operations::LoadFloatingPointMode();
  operations::SetDecimalSeparator(',');
  QApplication application(argc, argv);
  QApplication::setStyle(new WindowStyle);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
