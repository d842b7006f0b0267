#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QObject>

class QKeyEvent;
class QLineEdit;

// Routes each key press in an operand field through the field's key handler, as the character
// the key offers: the handler lets it through, changes it, or refuses it by making it '\0'.
// A refused key press is consumed whole. Ctrl+H, which offers the backspace character, deletes
// backwards as Backspace does. Input methods are turned off for the fields, and a commit that
// comes regardless is refused: it would bypass the handler.
class KeyRouting : public QObject {
 public:
  using KeyHandler = std::function<void(QObject* Sender, char& Key)>;

  explicit KeyRouting(QObject* Parent) : QObject(Parent) {}

  void Route(QLineEdit& Field, KeyHandler Handler);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  const KeyHandler* HandlerOf(const QObject* Field) const;
  static bool FilterKeyPress(QLineEdit& Field, const KeyHandler& Handler, const QKeyEvent& Event);

  std::vector<std::pair<QLineEdit*, KeyHandler>> routes_;
};
