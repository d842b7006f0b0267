// Runs the window's tests on the program's own application, on Qt's offscreen platform and
// with a comma for the decimal separator.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "operations/testing.h"
#include "window/application.h"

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
  Application application(argv[0]);
  operations::SetDecimalSeparator(',');
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
