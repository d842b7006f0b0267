#pragma once

// Presents the window's tool buttons to assistive technology as a sighted user meets them:
// - a button that lies wholly outside its parent's area (below the client area of the
//   compact window) is reported as not showing; the button itself stays as it is;
// - a button whose caption is a symbol ("*", "/") is named by its hint, which says in words
//   what it does;
// - "Press" comes first among its actions, and clicks it as the mouse would.
// Installed once per process; it applies to buttons whose accessible interface is asked for
// afterwards.
void PresentToolButtonsToAssistiveTechnology();
