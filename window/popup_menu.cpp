/*
 * Builds a two-entry menu whose parent is the given window.
 */
#include "window/popup_menu.h"

#include <QAction>

PopupMenu::PopupMenu(QWidget* Window)
    : QMenu(Window),
      About(addAction(QStringLiteral("About"))),
      Exit(addAction(QStringLiteral("Exit"))) {}
