// When each desktop's background colour is the one the user sees, from the values its store
// holds: a table of cases per store.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <gtest/gtest.h>

#include "platform/background_stores.h"

namespace {

using platform::GSettingsBackground;
using platform::XfceBackdrop;

// It has no alpha byte, so results must pass through Rgb() before they can equal it. The same
// colour appears in the tables as #2e8b57, as 46,139,87 and as fractions of 255.
constexpr QRgb Green = 0x2E8B57;

// An empty result stays empty instead of becoming 0, so "no single colour is shown" can't be
// mistaken for black.
std::optional<QRgb> Rgb(std::optional<QColor> Colour) {
  if (!Colour) return std::nullopt;
  // QColor::rgb() sets the top byte to 0xFF, giving 0xFF2E8B57 for the expected colour; the mask
  // leaves 0x2E8B57, which compares equal to Green.
  return Colour->rgb() & 0xFFFFFF;
}

// An empty shown means that no one colour is expected. The background is filled by position, so
// the order of strings in a row matters.
struct GSettingsCase {
  const char* what;
  GSettingsBackground background;
  std::optional<QRgb> shown;
};

// Either the option "none" or an empty picture name is enough to leave the colour showing, and the
// first two rows test them apart. The gradient rows have no picture, so the shading alone decides
// them. In the 16-bit row each channel is its byte doubled: 0x2e2e is 0x2e times 257, so it
// reduces to 0x2e exactly. The malformed colour has five hex digits.
const GSettingsCase GSettingsCases[] = {
    {"no picture by its option", {"#2e8b57", "solid", "none", "file:///p.png"}, Green},
    {"no picture named (MATE has no option none)", {"#2e8b57", "solid", "zoom", ""}, Green},
    {"a picture centred on the colour", {"#2e8b57", "solid", "centered", "file:///p.png"}, Green},
    {"a picture scaled on the colour", {"#2e8b57", "solid", "scaled", "file:///p.png"}, Green},
    {"a picture zoomed over it all", {"#2e8b57", "solid", "zoom", "file:///p.png"}, std::nullopt},
    {"a picture tiled over it all", {"#2e8b57", "solid", "wallpaper", "/p.png"}, std::nullopt},
    {"a picture stretched", {"#2e8b57", "solid", "stretched", "file:///p.png"}, std::nullopt},
    {"a picture spanned", {"#2e8b57", "solid", "spanned", "file:///p.png"}, std::nullopt},
    {"a gradient is no one colour", {"#2e8b57", "vertical", "none", ""}, std::nullopt},
    {"MATE's gradient", {"#2e8b57", "horizontal-gradient", "none", ""}, std::nullopt},
    {"MATE's 16-bit channels", {"#2e2e8b8b5757", "solid", "none", ""}, Green},
    {"a colour's name", {"seagreen", "solid", "none", ""}, Green},
    {"no colour", {"", "solid", "none", ""}, std::nullopt},
    {"a malformed colour", {"#2e8b5", "solid", "none", ""}, std::nullopt},
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row by its
// text.
TEST(DesktopBackgroundRules, GSettings) {
  for (const GSettingsCase& row : GSettingsCases) {
    EXPECT_EQ(Rgb(platform::ShownColour(row.background)), row.shown) << row.what;
  }
}

// The backdrop's values are, in order, the colour style, the image style and the colour's
// channels. An empty optional stands for a style with no value, which differs from style 0.
struct XfceCase {
  const char* what;
  XfceBackdrop backdrop;
  std::optional<QRgb> shown;
};

// Red, green, blue and alpha as fractions: 0x2E is 46, stored as 46 / 255, about 0.18, and must
// come back as exactly 46. It has to stay above XfceCases, whose rows copy it while the file's
// globals are initialised in order.
const std::vector<double> GreenRgba = {0x2E / 255.0, 0x8B / 255.0, 0x57 / 255.0, 1};

// With colour style 0, image styles 0, 1 and 4 leave the colour visible, while 2, 3, 5 and 6 give
// no result. The NaN row is separate from the 1.5 row because NaN compares false against both ends
// of a range, so a test for "below 0 or above 1" would let it through.
const XfceCase XfceCases[] = {
    {"solid colour, no image", {0, 0, GreenRgba}, Green},
    {"an image centred on it", {0, 1, GreenRgba}, Green},
    {"an image scaled on it", {0, 4, GreenRgba}, Green},
    {"an image tiled", {0, 2, GreenRgba}, std::nullopt},
    {"an image stretched", {0, 3, GreenRgba}, std::nullopt},
    {"an image zoomed", {0, 5, GreenRgba}, std::nullopt},
    {"an image spanning the screens", {0, 6, GreenRgba}, std::nullopt},
    {"a gradient", {1, 0, GreenRgba}, std::nullopt},
    {"transparent", {3, 0, GreenRgba}, std::nullopt},
    {"no image style", {0, std::nullopt, GreenRgba}, std::nullopt},
    {"no colour style", {std::nullopt, 0, GreenRgba}, std::nullopt},
    {"no colour", {0, 0, {}}, std::nullopt},
    {"three values", {0, 0, {0.1, 0.2, 0.3}}, std::nullopt},
    {"a value out of range", {0, 0, {1.5, 0.2, 0.3, 1}}, std::nullopt},
    {"a value that is not a number", {0, 0, {std::nan(""), 0.2, 0.3, 1}}, std::nullopt},
};

TEST(DesktopBackgroundRules, Xfce) {
  for (const XfceCase& row : XfceCases) {
    EXPECT_EQ(Rgb(platform::ShownColour(row.backdrop)), row.shown) << row.what;
  }
}

// The function pointer lets parsers for different stores share one table, as each takes the whole
// text of a configuration. The row owns its text because some are joined at start-up, and the view
// passed to the parser must not outlive them.
struct FileCase {
  const char* what;
  std::optional<QColor> (*shown)(std::string_view Text);
  std::string text;
  std::optional<QRgb> expected;
};

// This containment is also on screen 0 but names the picture plugin. Placed ahead of a desktop, it
// checks that the parser passes over it and still finds the desktop's colour.
std::string const Panel =
    "[Containments][1]\nlastScreen=0\nlocation=4\nplugin=org.kde.panel\n"
    "wallpaperplugin=org.kde.image\n";
std::string PlasmaDesktop(const std::string& Screen, const std::string& Plugin,
                          const std::string& Colour) {
  // The colour's group is written whichever plugin is named, so the picture row holds a valid
  // colour that must still be ignored.
  return "[Containments][2]\nformfactor=0\nlastScreen=" + Screen +
         "\nlocation=0\nplugin=org.kde.plasma.folder\nwallpaperplugin=" + Plugin +
         "\n\n[Containments][2][Wallpaper][org.kde.color][General]\nColor=" + Colour + "\n";
}

// The first LXQt row ends its lines in \r\n: a \r left on the value would make the mode differ
// from "none". A row with a missing mode, or with its keys in another group, expects no colour
// even though the colour itself is valid.
const FileCase FileCases[] = {
    {"Plasma: the colour plugin", &platform::PlasmaShownColour,
     Panel + PlasmaDesktop("0", "org.kde.color", "46,139,87"), Green},
    {"Plasma: with alpha, and spaces", &platform::PlasmaShownColour,
     PlasmaDesktop("0", "org.kde.color", "46, 139, 87, 255"), Green},
    {"Plasma: a colour's name", &platform::PlasmaShownColour,
     PlasmaDesktop("0", "org.kde.color", "#2e8b57"), Green},
    {"Plasma: a picture", &platform::PlasmaShownColour,
     Panel + PlasmaDesktop("0", "org.kde.image", "46,139,87"), std::nullopt},
    {"Plasma: another screen's desktop", &platform::PlasmaShownColour,
     PlasmaDesktop("1", "org.kde.color", "46,139,87"), std::nullopt},
    {"Plasma: a channel out of range", &platform::PlasmaShownColour,
     PlasmaDesktop("0", "org.kde.color", "300,0,0"), std::nullopt},
    {"Plasma: two channels", &platform::PlasmaShownColour,
     PlasmaDesktop("0", "org.kde.color", "46,139"), std::nullopt},
    {"Plasma: not numbers", &platform::PlasmaShownColour,
     PlasmaDesktop("0", "org.kde.color", "a,b,c"), std::nullopt},
    {"Plasma: the panel alone", &platform::PlasmaShownColour, Panel, std::nullopt},
    {"Plasma: empty", &platform::PlasmaShownColour, "", std::nullopt},
    {"LXQt: no wallpaper", &platform::PcmanfmQtShownColour,
     "[Desktop]\r\nBgColor=#2e8b57\r\nWallpaperMode=none\r\n", Green},
    {"LXQt: fitted", &platform::PcmanfmQtShownColour,
     "[Desktop]\nBgColor=#2e8b57\nWallpaperMode=fit\n", Green},
    {"LXQt: centred", &platform::PcmanfmQtShownColour,
     "[Desktop]\nBgColor=#2e8b57\nWallpaperMode=center\n", Green},
    {"LXQt: stretched", &platform::PcmanfmQtShownColour,
     "[Desktop]\nBgColor=#2e8b57\nWallpaperMode=stretch\n", std::nullopt},
    {"LXQt: tiled", &platform::PcmanfmQtShownColour,
     "[Desktop]\nBgColor=#2e8b57\nWallpaperMode=tile\n", std::nullopt},
    {"LXQt: no mode", &platform::PcmanfmQtShownColour, "[Desktop]\nBgColor=#2e8b57\n",
     std::nullopt},
    {"LXQt: another group's keys", &platform::PcmanfmQtShownColour,
     "[Other]\nBgColor=#2e8b57\nWallpaperMode=none\n", std::nullopt},
    {"LXDE: the colour", &platform::PcmanfmShownColour,
     "[*]\nwallpaper_mode=color\ndesktop_bg=#2e8b57\n", Green},
    {"LXDE: centred", &platform::PcmanfmShownColour,
     "[*]\nwallpaper_mode=center\ndesktop_bg=#2e8b57\n", Green},
    {"LXDE: cropped", &platform::PcmanfmShownColour,
     "[*]\nwallpaper_mode=crop\ndesktop_bg=#2e8b57\n", std::nullopt},
    {"LXDE: over the screens", &platform::PcmanfmShownColour,
     "[*]\nwallpaper_mode=screen\ndesktop_bg=#2e8b57\n", std::nullopt},
    {"LXDE: a malformed colour", &platform::PcmanfmShownColour,
     "[*]\nwallpaper_mode=color\ndesktop_bg=green-ish\n", std::nullopt},
};

TEST(DesktopBackgroundRules, ConfigFiles) {
  for (const FileCase& row : FileCases) {
    EXPECT_EQ(Rgb(row.shown(row.text)), row.expected) << row.what;
  }
}

}  // namespace
