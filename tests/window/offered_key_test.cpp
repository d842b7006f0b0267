// What a key press offers the key filter, as the window system delivers it: keys with the text
// the X server sends with them, chords, and characters of more than one byte.
#include "window/offered_key.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;  // UTF-8, as the X server sends it with the key
  std::optional<char> offered;
};

void PrintTo(const KeyCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const KeyCase KeyCases[] = {
    {"digit", Qt::Key_5, Qt::NoModifier, "5", '5'},
    {"comma", Qt::Key_Comma, Qt::NoModifier, ",", ','},
    {"backspace_sends_its_character", Qt::Key_Backspace, Qt::NoModifier, "\b", '\b'},
    // Editing and navigation keys keep their effect, whatever text comes with them.
    {"delete_with_the_x_servers_text", Qt::Key_Delete, Qt::NoModifier, "\x7f", std::nullopt},
    {"delete_without_text", Qt::Key_Delete, Qt::NoModifier, "", std::nullopt},
    {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", std::nullopt},
    {"shift_insert_pastes", Qt::Key_Insert, Qt::ShiftModifier, "", std::nullopt},
    {"home", Qt::Key_Home, Qt::NoModifier, "", std::nullopt},
    {"ctrl_h_is_the_backspace_character", Qt::Key_H, Qt::ControlModifier, "\b", '\b'},
    // The platform's editing chords are the field's shortcuts; other chords with Ctrl give their
    // control character.
    {"ctrl_v_pastes", Qt::Key_V, Qt::ControlModifier, "\x16", std::nullopt},
    {"ctrl_a_selects_all", Qt::Key_A, Qt::ControlModifier, "\x01", std::nullopt},
    {"ctrl_z_undoes", Qt::Key_Z, Qt::ControlModifier, "\x1a", std::nullopt},
    {"ctrl_x_cuts", Qt::Key_X, Qt::ControlModifier, "\x18", std::nullopt},
    {"ctrl_c_copies", Qt::Key_C, Qt::ControlModifier, "\x03", std::nullopt},
    {"ctrl_q_is_its_control_character", Qt::Key_Q, Qt::ControlModifier, "\x11", '\x11'},
    {"ctrl_shift_v_is_its_control_character", Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier,
     "\x16", '\x16'},
    {"control_character_without_a_chord", Qt::Key_unknown, Qt::NoModifier, "\x16", '\x16'},
    {"ctrl_backspace_is_del", Qt::Key_Backspace, Qt::ControlModifier, "", '\x7f'},
    {"ctrl_digit_gives_nothing", Qt::Key_2, Qt::ControlModifier, "", '\0'},
    {"alt_chord_gives_nothing", Qt::Key_Comma, Qt::AltModifier, ",", '\0'},
    {"two_byte_letter_is_unprintable", Qt::Key_unknown, Qt::NoModifier, "ж", '\x7f'},
    {"key_without_text", Qt::Key_F5, Qt::NoModifier, "", std::nullopt},
};

class OfferedKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(OfferedKey, IsTheOneByteTheFilterSees) {
  const KeyCase& row = GetParam();
  QKeyEvent const press(QEvent::KeyPress, row.key, row.modifiers, QString::fromUtf8(row.text));
  EXPECT_EQ(OfferedCharacter(press), row.offered);
}

INSTANTIATE_TEST_SUITE_P(Keys, OfferedKey, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& Info) {
                           return Info.param.name;
                         });

}  // namespace
