#pragma once

#include <cstdint>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include "beep_counter.h"
#include "window/Main.h"

// A fresh window, shown and active, for every case.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override { form.reset(); }

  std::uint64_t Beeps() const { return beeps.Beeps(); }

  // Replaces a field's whole text by typing, as a user would after selecting it.
  void Type(QLineEdit* Field, const char* Text) {
    Field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Field, QString::fromUtf8(Text));
  }

  std::unique_ptr<TForm1> form;
  BeepCounter beeps;
};
