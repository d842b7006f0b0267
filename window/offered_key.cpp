#include "window/offered_key.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QKeyEvent>
#include <QKeySequence>

namespace {

// Keys that carry no character for the key filter: navigation and editing keys keep their
// usual effect, and Shift+Insert pastes. The X server sends Delete with the text "\x7f".
bool IsNavigationOrEditingKey(int Key) {
  switch (Key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// The character a chord with Ctrl gives on the program's own platform: the control
// characters of the letters, brackets, backslash, caret and underscore, DEL for Backspace,
// line feed for Return, and no character (code 0) for any other key.
char ControlChordCharacter(int Key) {
  constexpr char NoCharacter = '\0';
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<char>(Key - Qt::Key_A + 1);
  static constexpr std::pair<int, char> OtherChords[] = {
      {Qt::Key_BracketLeft, '\x1B'}, {Qt::Key_Backslash, '\x1C'},  {Qt::Key_BracketRight, '\x1D'},
      {Qt::Key_AsciiCircum, '\x1E'}, {Qt::Key_Underscore, '\x1F'}, {Qt::Key_Backspace, '\x7F'},
      {Qt::Key_Return, '\n'},        {Qt::Key_Enter, '\n'},
  };
  for (const auto& [key, character] : OtherChords) {
    if (key == Key) return character;
  }
  return NoCharacter;
}

// The platform's own chords for the field's editing commands (Ctrl+Z, Ctrl+Shift+Z, Ctrl+X,
// Ctrl+C, Ctrl+V, Ctrl+A on Linux desktops): the field's shortcuts, as in every program there.
bool IsStandardEditingChord(const QKeyEvent& Event) {
  static constexpr QKeySequence::StandardKey EditingCommands[] = {
      QKeySequence::Undo, QKeySequence::Redo,  QKeySequence::Cut,
      QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll,
  };
  return std::any_of(
      std::begin(EditingCommands), std::end(EditingCommands),
      [&Event](QKeySequence::StandardKey Command) { return Event.matches(Command); });
}

}  // namespace

std::optional<char> OfferedCharacter(const QKeyEvent& Event) {
  if (IsNavigationOrEditingKey(Event.key()) || IsStandardEditingChord(Event)) return std::nullopt;
  constexpr char Unrepresentable = '\x7F';
  Qt::KeyboardModifiers const modifiers = Event.modifiers();
  if (modifiers.testFlag(Qt::AltModifier)) return '\0';
  if (modifiers.testFlag(Qt::ControlModifier)) return ControlChordCharacter(Event.key());
  if (Event.text().isEmpty()) return std::nullopt;
  QByteArray const bytes = Event.text().toLocal8Bit();
  if (bytes.size() != 1) return Unrepresentable;
  return bytes[0];
}
