#pragma once

#include <optional>

class QKeyEvent;

// What a key press offers the operand fields' key filter: nothing for a key without a character
// (navigation and editing keys keep their usual effect, whatever text the window system sends
// with them); for a chord with Ctrl or Alt, what it gives on the program's own platform, where a
// chord with Alt gives no character; otherwise the typed character as its one byte in the
// locale's encoding. A character that takes more than one byte there is offered as an
// unprintable byte, which no field accepts.
std::optional<char> OfferedCharacter(const QKeyEvent& Event);
