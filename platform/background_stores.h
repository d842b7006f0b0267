#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QString>

// The desktops' stores of the background colour, and each desktop's rule for when its colour
// is the one the user sees.

namespace platform {

// A reading of a store: the solid colour the user sees, or none (a picture covers the whole
// desktop, or the store holds no colour).
using SolidColourReport = std::function<void(std::optional<QColor>)>;

// A store being followed; it reports no more once it is gone.
class BackgroundStore {
 public:
  BackgroundStore() = default;
  BackgroundStore(const BackgroundStore&) = delete;
  BackgroundStore& operator=(const BackgroundStore&) = delete;
  virtual ~BackgroundStore() = default;
};

// ---- GSettings (GNOME and the desktops built on it, MATE, Cinnamon) ----

struct GSettingsDesktop {
  const char* schema;      // e.g. "org.gnome.desktop.background"
  const char* pictureKey;  // the key naming the picture: an empty one is no picture
};

// The keys' values, as GSettings gives them.
struct GSettingsBackground {
  std::string colour;          // primary-color
  std::string shading;         // color-shading-type
  std::string pictureOptions;  // picture-options
  std::string picture;
};
std::optional<QColor> ShownColour(const GSettingsBackground& Background);

// The stores read through GIO (GSettings, and D-Bus for xfconf) live in a module of their own
// beside the program, loaded only under a desktop that keeps its colour there: no other start
// pays for loading GIO. Its two entries, by these names:
inline constexpr const char* GioStoresModule = "libgio_background_stores.so";

// CalculatorWatchGSettings
// - Needs: nothing; a schema missing, or lacking one of the keys as a string, reports none.
// - Does: reports the first reading at once, and another at each change GSettings announces.
using WatchGSettingsEntry = BackgroundStore*(const GSettingsDesktop& Desktop,
                                             const SolidColourReport& Report);

// ---- xfconf (Xfce) ----

// One monitor's and workspace's backdrop under /backdrop/screen0 of the channel xfce4-desktop.
struct XfceBackdrop {
  std::optional<int> colourStyle;  // color-style
  std::optional<int> imageStyle;   // image-style
  std::vector<double> rgba;        // rgba1: red, green, blue, alpha from 0 to 1
};
std::optional<QColor> ShownColour(const XfceBackdrop& Backdrop);

// CalculatorWatchXfconf
// - Needs: the name of the monitor (its RandR output) the window opens on.
// - Does: asks xfconfd once on the session bus, and again at each change of the channel it
//   announces; every call is asynchronous. No bus, no xfconfd or no answer: nothing reported.
using WatchXfconfEntry = BackgroundStore*(const QString& Monitor, const SolidColourReport& Report);

// ---- Configuration files (KDE Plasma, LXQt, LXDE) ----

struct ConfigFileDesktop {
  const char* path;  // under the user's configuration folder (XDG_CONFIG_HOME)
  std::optional<QColor> (*shown)(std::string_view Text);
};
std::optional<QColor> PlasmaShownColour(std::string_view Text);
std::optional<QColor> PcmanfmQtShownColour(std::string_view Text);
std::optional<QColor> PcmanfmShownColour(std::string_view Text);

// Does: reports the file's reading at once, and again whenever the file or its folder changes
//   (an editor or the desktop's settings replace the file as often as they write into it).
std::unique_ptr<BackgroundStore> WatchConfigFile(const ConfigFileDesktop& Desktop,
                                                 SolidColourReport Report);

}  // namespace platform
