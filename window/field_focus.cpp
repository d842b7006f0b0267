#include "window/field_focus.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

// A press of the left button places the caret itself; the focus a closing popup menu gives
// back is no new arrival.
bool SelectsOnArrival(const QFocusEvent& Event) {
  switch (Event.reason()) {
    case Qt::MouseFocusReason:
      return !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    case Qt::PopupFocusReason:
      return false;
    default:
      return true;
  }
}

}  // namespace

void SelectAllOnArrival::Watch(QLineEdit& Field) { Field.installEventFilter(this); }

bool SelectAllOnArrival::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn) {
    auto* field = qobject_cast<QLineEdit*>(Watched);
    if (field != nullptr && SelectsOnArrival(*static_cast<QFocusEvent*>(Event))) field->selectAll();
  }
  return QObject::eventFilter(Watched, Event);
}
