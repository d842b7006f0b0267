#include "window/accessibility.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QLineEdit>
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

// An edit field as Qt presents it, except that a read-only field is not editable (neither in
// its state nor by the bus: it offers no editable text), and a character's extents are where
// the field draws it, scrolled as it is shown.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit FieldAccessible(QLineEdit* Field) : QAccessibleWidget(Field, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (Type == QAccessible::EditableTextInterface && !field()->isReadOnly())
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
  }

  QString text(QAccessible::Text Kind) const override {
    if (Kind == QAccessible::Value && !field()->text().isEmpty()) return field()->text();
    return QAccessibleWidget::text(Kind);
  }

  void setText(QAccessible::Text Kind, const QString& Text) override {
    if (Kind != QAccessible::Value) return QAccessibleWidget::setText(Kind, Text);
    if (!field()->isReadOnly()) field()->setText(Text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = field()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
  }

  // The text, its caret and its selection, as the field holds them.
  QString text(int StartOffset, int EndOffset) const override {
    if (StartOffset > EndOffset) return {};
    return field()->text().mid(StartOffset, EndOffset - StartOffset);
  }
  int characterCount() const override { return static_cast<int>(field()->text().size()); }
  int cursorPosition() const override { return field()->cursorPosition(); }
  void setCursorPosition(int Position) override { field()->setCursorPosition(Position); }
  int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
  void selection(int SelectionIndex, int* StartOffset, int* EndOffset) const override {
    *StartOffset = *EndOffset = 0;
    if (SelectionIndex != 0 || !field()->hasSelectedText()) return;
    *StartOffset = field()->selectionStart();
    *EndOffset = field()->selectionEnd();
  }
  void addSelection(int StartOffset, int EndOffset) override {
    setSelection(0, StartOffset, EndOffset);
  }
  void removeSelection(int SelectionIndex) override {
    if (SelectionIndex == 0) field()->deselect();
  }
  void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override {
    if (SelectionIndex == 0) field()->setSelection(StartOffset, EndOffset - StartOffset);
  }
  QString attributes(int Offset, int* StartOffset, int* EndOffset) const override {
    *StartOffset = *EndOffset = Offset;  // a field's text has no attributes
    return {};
  }
  QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                           int* EndOffset) const override {
    return QAccessibleTextInterface::textBeforeOffset(AtCaretFor(Offset), Boundary, StartOffset,
                                                      EndOffset);
  }
  QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                          int* EndOffset) const override {
    return QAccessibleTextInterface::textAfterOffset(AtCaretFor(Offset), Boundary, StartOffset,
                                                     EndOffset);
  }
  QString textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                       int* EndOffset) const override {
    return QAccessibleTextInterface::textAtOffset(AtCaretFor(Offset), Boundary, StartOffset,
                                                  EndOffset);
  }
  void scrollToSubstring(int StartIndex, int EndIndex) override {
    field()->setCursorPosition(EndIndex);
    field()->setCursorPosition(StartIndex);
  }

  // Where the field last drew the character, on the screen.
  // - Needs: the caret's rectangle, which the field reports as drawn (scrolled) and centred on
  //   the caret, as it tells input methods.
  // - Does: measures from the caret with the field's font, to the character's left edge.
  QRect characterRect(int Offset) const override {
    QString const shown = field()->text();
    if (Offset < 0 || Offset >= shown.size()) return {};
    QRectF const caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    QFontMetricsF const metrics(field()->font());
    qreal const left = caret.center().x() + metrics.horizontalAdvance(shown.left(Offset)) -
                       metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
    QRectF const drawn(left, caret.top(), metrics.horizontalAdvance(shown.mid(Offset, 1)),
                       metrics.height());
    return drawn.toRect().translated(field()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& Point) const override {
    return field()->cursorPositionAt(field()->mapFromGlobal(Point));
  }

  // Editing through the bus sets the whole text, as the toolkit's own field does; a read-only
  // field offers none of it.
  void deleteText(int StartOffset, int EndOffset) override {
    field()->setText(field()->text().remove(StartOffset, EndOffset - StartOffset));
  }
  void insertText(int Offset, const QString& Text) override {
    field()->setText(field()->text().insert(Offset, Text));
  }
  void replaceText(int StartOffset, int EndOffset, const QString& Text) override {
    field()->setText(field()->text().replace(StartOffset, EndOffset - StartOffset, Text));
  }

 private:
  QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

  // The bus asks for the text around the caret with the offset -2.
  int AtCaretFor(int Offset) const {
    constexpr int CaretOffset = -2;
    return Offset == CaretOffset ? cursorPosition() : Offset;
  }
};

// The controls of the program's own kinds, and its window: a top-level widget of a class the
// toolkit has no interface of its own for, which is presented as a window (a frame, to a screen
// reader) named by its caption, where the toolkit would present a bare area of the screen.
QAccessibleInterface* ControlInterface(const QString& ClassName, QObject* Object) {
  if (ClassName == QLatin1String("QToolButton"))
    return new ToolButtonAccessible(static_cast<QToolButton*>(Object));
  if (ClassName == QLatin1String("QLineEdit"))
    return new FieldAccessible(static_cast<QLineEdit*>(Object));
  if (ClassName == QLatin1String("QWidget") && static_cast<QWidget*>(Object)->isWindow())
    return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Window);
  return nullptr;
}

}  // namespace

void PresentControlsToAssistiveTechnology() {
  static bool const installed = [] {
    QAccessible::installFactory(&ControlInterface);
    return true;
  }();
  (void)installed;
}
