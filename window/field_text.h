#pragma once

#include <QLineEdit>

#include "operations/operations.h"

// An edit field as the operations see it: its text in the locale's 8-bit encoding, byte for
// byte. A text set into the field is shown from its first character, the caret before it,
// whether or not the field has the focus, as an edit control shows a text set into it (the
// toolkit's setText alone leaves the caret after the text and shows its end); the user's own
// keys and clicks move the caret and scroll as usual.
class FieldText : public operations::TextField {
 public:
  explicit FieldText(QLineEdit& Field) : field_(Field) {}
  std::string Text() const override { return field_.text().toLocal8Bit().toStdString(); }
  void SetText(const std::string& NewText) override {
    field_.setText(QString::fromLocal8Bit(NewText.data(), static_cast<qsizetype>(NewText.size())));
    field_.setCursorPosition(0);
  }

 private:
  QLineEdit& field_;
};
