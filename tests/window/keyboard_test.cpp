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

TEST_F(OperandKeys, ClipboardChordsAreRefusedButPasteCommandsAreNot) {
  QApplication::clipboard()->setText("-3.5");
  Type(form->Edit1, "7");
  for (Qt::Key letter : {Qt::Key_V, Qt::Key_A, Qt::Key_Z, Qt::Key_X}) {
    QTest::keyClick(form->Edit1, letter, Qt::ControlModifier);
  }
  EXPECT_EQ(form->Edit1->text(), "7");
  QTest::keyClick(form->Edit1, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(form->Edit1->text(), "7-3.5") << "Shift+Insert pastes without the filter";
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
