#pragma once

#include <optional>

class QKeyEvent;

// What a key press offers the operand fields' key filter.
// - nothing (the key bypasses the filter and keeps its usual effect): a navigation or editing
//   key, with any modifier and whatever text the window system sends with it; a chord of the
//   platform's standard editing commands (undo, redo, cut, copy, paste, select all), which the
//   field takes as its shortcut; and a key with no text;
// - '\0', which the field discards, the key's effect with it: any chord with Alt;
// - any other chord with Ctrl: the control character it gives on the program's own platform,
//   else '\0';
// - otherwise the typed character as its one byte in the locale's encoding; one that takes more
//   bytes there is offered as an unprintable byte, which no field accepts.
std::optional<char> OfferedCharacter(const QKeyEvent& Event);
