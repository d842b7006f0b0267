// Which ways of reaching an edit field select its whole text: each way taken as the user takes
// it, through the window's own mouse and key events.
#include <functional>
#include <vector>

#include <QMenu>
#include <QSignalSpy>
#include <QWindow>

#include "window_fixture.h"

namespace {

constexpr int kMenuWaitMs = 5000;

// Reads a field's selection while its own edit menu is shown, then closes the menu by Escape.
class MenuWatch : public QObject {
 public:
  explicit MenuWatch(const QLineEdit& Field) : field(Field) { qApp->installEventFilter(this); }
  ~MenuWatch() override { qApp->removeEventFilter(this); }

  bool Shown() const { return shown; }
  QString SelectedWhileShown() const { return selectedWhileShown; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* menu = qobject_cast<QMenu*>(Watched);
    if (menu != nullptr && Event->type() == QEvent::Show) {
      shown = true;
      selectedWhileShown = field.selectedText();
      QMetaObject::invokeMethod(
          menu, [menu] { QTest::keyClick(menu, Qt::Key_Escape); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  const QLineEdit& field;
  bool shown = false;
  QString selectedWhileShown;
};

class FieldFocus : public WindowTest {
 protected:
  // A click where the caret goes after the field's first character, as the window system
  // delivers it.
  void Click(QLineEdit* Field, Qt::MouseButton Button,
             Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QPoint inField(0, Field->height() / 2);
    while (inField.x() < Field->width() && Field->cursorPositionAt(inField) < 1) inField.rx()++;
    QTest::mouseClick(form->windowHandle(), Button, Modifiers, Field->mapTo(form.get(), inField));
  }
  // A right click, its menu read and closed; the row fails if no menu opens.
  QString RightClickSelection(QLineEdit* Field) {
    MenuWatch watch(*Field);
    Click(Field, Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.Shown(); }, kMenuWaitMs))
        << "waited for the field's edit menu to open";
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kMenuWaitMs))
        << "waited for the field's edit menu to close";
    return watch.SelectedWhileShown();
  }
};

TEST_F(FieldFocus, EveryWayInSelectsTheWholeTextButALeftClick) {
  std::vector<std::pair<const char*, std::function<void()>>> const ways = {
      {"Tab from Edit1", [&] { QTest::keyClick(form->Edit1, Qt::Key_Tab); }},
      {"Shift+Tab from Edit3",
       [&] {
         form->Edit3->setFocus(Qt::TabFocusReason);
         QTest::keyClick(form->Edit3, Qt::Key_Backtab);
       }},
  };
  for (const auto& [way, reach] : ways) {
    form->Edit1->setFocus(Qt::TabFocusReason);
    form->Edit2->setText("345");
    form->Edit2->deselect();
    reach();
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2) << way;
    EXPECT_EQ(form->Edit2->selectedText(), "345") << way;
  }
}

TEST_F(FieldFocus, ALeftClickPlacesTheCaretAndNeverSelectsTheText) {
  for (QLineEdit* field : {form->Edit2, form->Edit3}) {
    field->setText("345");
    QSignalSpy selections(field, &QLineEdit::selectionChanged);
    Click(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
    EXPECT_FALSE(field->hasSelectedText()) << field->objectName().toStdString();
    EXPECT_EQ(field->cursorPosition(), 1) << field->objectName().toStdString();
    EXPECT_EQ(selections.count(), 0)
        << field->objectName().toStdString() << ": the text was selected on the way";
  }
}

// With Shift the click selects from where the caret was, as in a field that had the focus.
TEST_F(FieldFocus, AShiftClickSelectsFromTheCaretTheFieldKept) {
  form->Edit2->setText("345");
  Click(form->Edit2, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(form->Edit2->selectedText(), "45");
}

TEST_F(FieldFocus, ARightClickSelectsTheTextOfAFieldItGivesTheFocus) {
  form->Edit2->setText("345");
  EXPECT_EQ(RightClickSelection(form->Edit2), "345");
  EXPECT_EQ(form->Edit2->selectedText(), "345") << "after the menu closed";
}

// The focus the closed menu gives back leaves the caret where the user left it.
TEST_F(FieldFocus, TheMenuOfAFieldWithTheFocusLeavesItsCaretAndSelection) {
  form->Edit2->setText("345");
  Click(form->Edit2, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
  EXPECT_EQ(RightClickSelection(form->Edit2), "");
  EXPECT_FALSE(form->Edit2->hasSelectedText()) << "after the menu closed";
  EXPECT_EQ(form->Edit2->cursorPosition(), 1);
}

}  // namespace
