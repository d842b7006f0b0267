#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include "window_fixture.h"

namespace {

using OperandKeys = WindowTest;

TEST_F(OperandKeys, DigitsCommaAndBackspacePass) {
  for (QLineEdit* field : {form->Edit1, form->Edit2}) {
    Type(field, "1,5");
    EXPECT_EQ(field->text(), "1,5");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "1,");
  }
  QTest::mouseClick(form->More, Qt::LeftButton);
  Type(form->Edit4, "2,5");
  EXPECT_EQ(form->Edit4->text(), "2,5");
}

TEST_F(OperandKeys, EveryOtherTypedCharacterChangesNothing) {
  Type(form->Edit1, "12");
  form->Edit1->setCursorPosition(1);
  for (const char* typed : {"-", ".", "e", "E", " ", "a", "+", "$"}) {
    QTest::keyClicks(form->Edit1, QString::fromUtf8(typed));
  }
  // A letter that takes two bytes in the locale's encoding.
  QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ж"));
  QApplication::sendEvent(form->Edit1, &cyrillic);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(form->Edit1, key);
  EXPECT_EQ(form->Edit1->text(), "12");
  EXPECT_EQ(form->Edit1->cursorPosition(), 1);
  EXPECT_FALSE(form->Edit1->hasSelectedText());
}

TEST_F(OperandKeys, KeysWithoutACharacterKeepTheirEffect) {
  Type(form->Edit2, "123");
  QTest::keyClick(form->Edit2, Qt::Key_Home);
  QTest::keyClick(form->Edit2, Qt::Key_Delete);
  QTest::keyClick(form->Edit2, Qt::Key_Right);
  QTest::keyClicks(form->Edit2, "9");
  EXPECT_EQ(form->Edit2->text(), "293");
  QTest::keyClick(form->Edit2, Qt::Key_End);
  QTest::keyClicks(form->Edit2, "0");
  EXPECT_EQ(form->Edit2->text(), "2930");
}

// Chords act as the character they give on the program's own platform, which the filter
// then takes or refuses: only the backspace character (Ctrl+H) passes, and the clipboard keys
// without a character keep their effect.
TEST_F(OperandKeys, ChordsActAsTheCharacterTheyGive) {
  struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // the field's text after the chord, from "7" with the caret after it
    const char* clipboard;
  };
  const Chord chords[] = {
      {Qt::Key_V, Qt::ControlModifier, "7", "-3.5"},          // 22, refused: no paste
      {Qt::Key_X, Qt::ControlModifier, "7", "-3.5"},          // 24: no cut
      {Qt::Key_C, Qt::ControlModifier, "7", "-3.5"},          // 3: no copy
      {Qt::Key_Z, Qt::ControlModifier, "7", "-3.5"},          // 26: no undo
      {Qt::Key_H, Qt::ControlModifier, "", "-3.5"},           // 8, the backspace character
      {Qt::Key_Backspace, Qt::ControlModifier, "7", "-3.5"},  // 127: no word deleted
      {Qt::Key_2, Qt::ControlModifier, "7", "-3.5"},          // no character
      {Qt::Key_2, Qt::AltModifier, "7", "-3.5"},              // no character
      {Qt::Key_Comma, Qt::AltModifier, "7", "-3.5"},
      {Qt::Key_Insert, Qt::ShiftModifier, "7-3.5", "-3.5"},   // paste, with no character
      {Qt::Key_Insert, Qt::ControlModifier, "7", "7"},        // copy, with no character
  };
  for (const Chord& chord : chords) {
    QApplication::clipboard()->setText("-3.5");
    form->Edit1->setText("7");
    if (chord.key == Qt::Key_Insert && chord.modifiers == Qt::ControlModifier) form->Edit1->selectAll();
    QTest::keyClick(form->Edit1, chord.key, chord.modifiers);
    std::string const name = QKeySequence(chord.key | chord.modifiers).toString().toStdString();
    EXPECT_EQ(form->Edit1->text().toStdString(), chord.text) << name;
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), chord.clipboard) << name;
  }
}

TEST_F(OperandKeys, ResultFieldsIgnoreTypingButCanBeCopied) {
  form->Edit3->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(form->Edit3, "55");
  EXPECT_EQ(form->Edit3->text(), "0");
  EXPECT_TRUE(form->Edit3->isReadOnly());
  EXPECT_TRUE(form->Edit5->isReadOnly());
}

TEST_F(OperandKeys, OperandFieldsTakeNoDroppedOrComposedText) {
  for (QLineEdit* field : {form->Edit1, form->Edit2, form->Edit4}) {
    EXPECT_FALSE(field->acceptDrops()) << field->objectName().toStdString();
    EXPECT_FALSE(field->testAttribute(Qt::WA_InputMethodEnabled)) << field->objectName().toStdString();
  }
}

}  // namespace
