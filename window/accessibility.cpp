#include "window/accessibility.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QToolButton>

namespace {

// A tool button as Qt presents it, except that a symbol for a caption is named by the hint,
// the state follows what can be seen of the button, and "Press" comes first among the actions.
class ToolButtonAccessible : public QAccessibleWidget {
 public:
  explicit ToolButtonAccessible(QToolButton* Button)
      : QAccessibleWidget(Button, QAccessible::Button) {}

  QString text(QAccessible::Text Kind) const override {
    QString own = QAccessibleWidget::text(Kind);
    if (Kind == QAccessible::Name && own.isEmpty()) return SpokenName();
    return own;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (LiesOutsideParent()) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& Action) override {
    if (Action == pressAction()) {
      button()->animateClick();
      return;
    }
    QAccessibleWidget::doAction(Action);
  }

 private:
  QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

  // A caption in words is read as it stands; a symbol ("*", "/") is read as its hint, which
  // says in words what the button does.
  QString SpokenName() const {
    QString const caption = button()->text().remove(QLatin1Char('&'));
    bool const inWords = std::any_of(caption.begin(), caption.end(),
                                     [](QChar Character) { return Character.isLetter(); });
    QString const hint = button()->toolTip();
    return inWords || hint.isEmpty() ? caption : hint;
  }

  bool LiesOutsideParent() const {
    QWidget const* parent = button()->parentWidget();
    return parent != nullptr && !parent->rect().intersects(button()->geometry());
  }
};

QAccessibleInterface* ToolButtonInterface(const QString& ClassName, QObject* Object) {
  if (ClassName != QLatin1String("QToolButton")) return nullptr;
  return new ToolButtonAccessible(static_cast<QToolButton*>(Object));
}

}  // namespace

void PresentToolButtonsToAssistiveTechnology() {
  static bool const installed = [] {
    QAccessible::installFactory(&ToolButtonInterface);
    return true;
  }();
  (void)installed;
}
