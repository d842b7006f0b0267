/*
 * Sits as an event filter on the registered edit fields and decides whether a key press reaches
 * them. eventFilter finds the field's handler, and FilterKeyPress runs it on the offered
 * character. Returning true consumes the event; false lets the field process it.
 */
#include "window/key_routing.h"

#include <optional>

#include <QKeyEvent>
#include <QLineEdit>

#include "window/offered_key.h"

void KeyRouting::Route(QLineEdit& Field, KeyHandler Handler) {
  Field.setAttribute(Qt::WA_InputMethodEnabled, false);
  Field.installEventFilter(this);
  routes_.emplace_back(&Field, std::move(Handler));
}

// The result points into routes_, so a later Route may invalidate it.
const KeyRouting::KeyHandler* KeyRouting::HandlerOf(const QObject* Field) const {
  for (const auto& [field, handler] : routes_) {
    if (field == Field) return &handler;
  }
  return nullptr;
}

bool KeyRouting::FilterKeyPress(QLineEdit& Field, const KeyHandler& Handler,
                                const QKeyEvent& Event) {
  std::optional<char> const offered = OfferedCharacter(Event);
  if (!offered) return false;
  char key = *offered;
  Handler(&Field, key);
  if (key == '\0') return true;
  constexpr char BackspaceCharacter = '\b';
  // Ctrl+H arrives as 'H' - 'A' + 1 = 8, the backspace character; the Backspace key itself falls
  // through to the field.
  if (key == BackspaceCharacter && Event.key() != Qt::Key_Backspace) {
    // The field does not take the backspace character as one by itself.
    Field.backspace();
    return true;
  }
  return false;
}

bool KeyRouting::eventFilter(QObject* Watched, QEvent* Event) {
  const KeyHandler* handler = HandlerOf(Watched);
  if (handler == nullptr) return QObject::eventFilter(Watched, Event);
  if (Event->type() == QEvent::KeyPress) {
    return FilterKeyPress(*static_cast<QLineEdit*>(Watched), *handler,
                          *static_cast<QKeyEvent*>(Event));
  }
  if (Event->type() == QEvent::InputMethod) return true;
  return QObject::eventFilter(Watched, Event);
}
