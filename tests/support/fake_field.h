#pragma once

#include <string>

#include "operations/operations.h"

// A text field that counts how often it is read and written.
struct FakeField : operations::TextField {
  explicit FakeField(std::string Initial = "0") : text(std::move(Initial)) {}
  std::string Text() const override {
    ++reads;
    return text;
  }
  void SetText(const std::string& NewText) override {
    ++writes;
    text = NewText;
  }
  std::string text;
  mutable int reads = 0;
  int writes = 0;
};
