#pragma once

// Presents the window and its controls to assistive technology as a sighted user meets them:
// - the window is a window (a frame, to a screen reader), named by its caption;
// - a button that lies wholly outside its parent's area (below the client area of the
//   compact window) is reported as not showing; the button itself stays as it is;
// - a button whose caption is a symbol ("*", "/") is named by its hint, which says in words
//   what it does; "Press" comes first among its actions, and clicks it as the mouse would;
// - a read-only field is read-only and not editable; a character's extents are where the field
//   shows it, scrolled as it is.
// Installed once per process; it applies to controls whose accessible interface is asked for
// afterwards.
void PresentControlsToAssistiveTechnology();
