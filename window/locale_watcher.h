#pragma once

#include <QEvent>
#include <QObject>

#include "operations/number_text.h"

// Reads the locale's decimal separator again whenever the application hears that the
// locale changed; texts already in the fields stay as they are.
class LocaleWatcher : public QObject {
 public:
  explicit LocaleWatcher(QObject* Application) : QObject(Application) {
    Application->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::LocaleChange) operations::LoadDecimalSeparator();
    return QObject::eventFilter(Watched, Event);
  }
};
