// The edit fields' own context menu speaks the user's language: run under ru_RU.UTF-8.
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <gtest/gtest.h>

#include "window/Main.h"
#include "window/qt_translations.h"

namespace {

// The menu's item texts as read: without the accelerator marks and the shortcuts.
QStringList ItemTexts(QLineEdit& Field) {
  // The caller owns the menu Qt creates here, and the menu owns its actions, so the texts are
  // copied out before it is destroyed.
  std::unique_ptr<QMenu> menu(Field.createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    // Keeps what precedes the first tab, then drops the marks: "&Копировать\tCtrl+C" becomes
    // "Копировать".
    texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  }
  return texts;
}

TEST(RussianFieldMenu, TheFieldsOwnMenuIsInRussianOnceQtsTranslationsAreLoaded) {
  // Checked first, so that a wrong environment is reported as such and not as wrong menu texts.
  ASSERT_EQ(QLocale::system().name(), QStringLiteral("ru_RU"))
      << "the test runs under LC_ALL=ru_RU.UTF-8";
  ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));

  TForm1 form;
  QStringList const editable =
      QString::fromUtf8(
          "Отменить действие|Повторить действие|Вырезать|Копировать|Вставить|Удалить|Выделить всё")
          .split(QLatin1Char('|'));
  QStringList const readOnly = QString::fromUtf8("Копировать|Выделить всё").split(QLatin1Char('|'));
  for (QLineEdit* field : {form.Edit1, form.Edit2, form.Edit4}) {
    EXPECT_EQ(ItemTexts(*field), editable) << field->objectName().toStdString();
  }
  // A read-only field's menu has no commands that change the text, which leaves copying and
  // selecting all.
  for (QLineEdit* field : {form.Edit3, form.Edit5}) {
    EXPECT_EQ(ItemTexts(*field), readOnly) << field->objectName().toStdString();
  }
}

// Names the locale outright, so the outcome does not depend on the ru_RU environment.
TEST(RussianFieldMenu, ALocaleWithoutATranslationLeavesTheTextsAsTheyAre) {
  EXPECT_FALSE(LoadQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Zulu)));
}

}  // namespace
