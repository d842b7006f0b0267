// Runs the window's tests on the program's own application, on Qt's offscreen platform and
// with a comma for the decimal separator.
#include <cstdlib>

#include <gtest/gtest.h>

#include "operations/testing.h"
#include "quiet_offscreen.h"
#include "window/application.h"

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietOffscreenPlatform);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application application(argv[0]);
  operations::SetDecimalSeparator(',');
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
