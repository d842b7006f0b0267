#pragma once

#include <QLineEdit>

#include "operations/operations.h"

// An edit field as the operations see it: its text in the locale's 8-bit encoding, byte
// for byte.
class FieldText : public operations::TextField {
 public:
  explicit FieldText(QLineEdit& Field) : field_(Field) {}
  std::string Text() const override { return field_.text().toLocal8Bit().toStdString(); }
  void SetText(const std::string& NewText) override {
    field_.setText(QString::fromLocal8Bit(NewText.data(), static_cast<qsizetype>(NewText.size())));
  }

 private:
  QLineEdit& field_;
};
