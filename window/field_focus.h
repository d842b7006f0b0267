#pragma once

#include <QObject>

class QLineEdit;

// Selects the whole text of an edit field reached any other way than by a click of the left
// button (Tab, the window's activation, a right click opening the field's menu), so that typing
// replaces it. The focus a closing popup menu gives back is no new arrival: the text and the
// caret stay as they were.
class SelectAllOnArrival : public QObject {
 public:
  explicit SelectAllOnArrival(QObject* Parent) : QObject(Parent) {}

  void Watch(QLineEdit& Field);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
