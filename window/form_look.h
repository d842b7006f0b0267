#pragma once

#include <array>
#include <string_view>

#include <QFont>
#include <QWidget>

// The window's look: its fonts, its colours and its translucency.

// A font of the window's one family. The sizes are pixel sizes, which a form file cannot hold
// (it stores point sizes only): so the fonts are set here rather than in the form.
struct FontSpec {
  int pixels;
  bool bold;
};

inline constexpr std::string_view FontFamily = "MS Sans Serif";
// The window's own font, which every control not named in ControlFonts keeps.
inline constexpr FontSpec RegularFont{11, false};
inline constexpr FontSpec SmallBoldFont{11, true};
inline constexpr FontSpec LargeBoldFont{16, true};

struct ControlFont {
  std::string_view control;  // the control's name in the form
  FontSpec font;
};

// The controls drawn in another font than the window's: the labels, the captions in words and
// "%" small and bold, the four arithmetic signs large.
inline constexpr std::array ControlFonts = {
    ControlFont{"Label1", SmallBoldFont},        ControlFont{"Label2", SmallBoldFont},
    ControlFont{"Label3", SmallBoldFont},        ControlFont{"More", SmallBoldFont},
    ControlFont{"Less", SmallBoldFont},          ControlFont{"SpeedButton5", SmallBoldFont},
    ControlFont{"SpeedButton6", SmallBoldFont},  ControlFont{"SpeedButton7", SmallBoldFont},
    ControlFont{"SpeedButton8", SmallBoldFont},  ControlFont{"SpeedButton9", SmallBoldFont},
    ControlFont{"SpeedButton10", SmallBoldFont}, ControlFont{"SpeedButton1", LargeBoldFont},
    ControlFont{"SpeedButton2", LargeBoldFont},  ControlFont{"SpeedButton3", LargeBoldFont},
    ControlFont{"SpeedButton4", LargeBoldFont},
};

QFont WindowFont(FontSpec Spec);

// Gives the window its own font. It comes before the window's controls exist, so that each is
// laid out once, in its own font.
void SetWindowFont(QWidget& Window);

// Gives the built window its colours, its translucency and the fonts of ControlFonts.
void ApplyLook(QWidget& Window);
