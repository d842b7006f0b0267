// The decimal separator, read again whenever the locale changes.
#include "window/locale_watcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "operations/number_text.h"
#include "platform/locale_separator.h"

namespace {

TEST(LocaleChange, TheSeparatorIsReadAgainWhenTheApplicationHearsOfIt) {
  LocaleWatcher watcher(QCoreApplication::instance());
  // Puts in a separator that the locale will not supply, so the final comparison holds only if the
  // event caused a new reading. sendEvent delivers at once, so no event loop is needed.
  DecimalSeparatorGuard const noLocaleHasIt('#');
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(operations::DecimalSeparator(), platform::LocaleDecimalSeparator());
}

}  // namespace
