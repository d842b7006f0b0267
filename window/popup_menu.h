#pragma once

#include <QMenu>

class QAction;

// The window's own menu, opened by a right click anywhere outside the edit fields (each field
// opens its own edit menu): "About", which does nothing, and "Exit".
class PopupMenu : public QMenu {
 public:
  explicit PopupMenu(QWidget* Window);

  QAction* const About;
  QAction* const Exit;
};
