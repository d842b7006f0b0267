/*
 * Looks at each watched field's focus events before the field does, and selects its text depending
 * on the focus reason.
 */
#include "window/field_focus.h"

#include <QFocusEvent>
#include <QLineEdit>

void SelectAllOnArrival::Watch(QLineEdit& Field) { Field.installEventFilter(this); }

bool SelectAllOnArrival::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn) {
    auto const reason = static_cast<QFocusEvent*>(Event)->reason();
    bool const arrived = reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason;
    auto* field = qobject_cast<QLineEdit*>(Watched);
    if (arrived && field != nullptr) field->selectAll();
  }
  // The base filter returns false, so the field still receives the event.
  return QObject::eventFilter(Watched, Event);
}
