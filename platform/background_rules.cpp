#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "platform/background_stores.h"

namespace platform {
namespace {

// GSettings' picture options that leave the colour around the picture, where it is smaller than
// the screen; every other one fills the screen with the picture. "none" shows no picture at all.
constexpr std::array<std::string_view, 3> ColourShowingOptions = {"none", "centered", "scaled"};

// xfdesktop's image styles that leave the colour around the picture: none, centred, scaled.
constexpr int ImageNone = 0;
constexpr int ImageCentred = 1;
constexpr int ImageScaled = 4;
constexpr int ColourSolid = 0;
constexpr std::size_t RgbaValues = 4;

}  // namespace

std::optional<QColor> ShownColour(const GSettingsBackground& Background) {
  bool const colourShows = Background.picture.empty() ||
                           std::find(ColourShowingOptions.begin(), ColourShowingOptions.end(),
                                     Background.pictureOptions) != ColourShowingOptions.end();
  if (Background.shading != "solid" || !colourShows) return std::nullopt;
  QColor const colour = QColor::fromString(QString::fromStdString(Background.colour));
  if (!colour.isValid()) return std::nullopt;
  return colour;
}

std::optional<QColor> ShownColour(const XfceBackdrop& Backdrop) {
  bool const colourShows = Backdrop.imageStyle == ImageNone ||
                           Backdrop.imageStyle == ImageCentred ||
                           Backdrop.imageStyle == ImageScaled;
  if (Backdrop.colourStyle != ColourSolid || !colourShows || Backdrop.rgba.size() != RgbaValues) {
    return std::nullopt;
  }
  // A channel's share, from 0 to 1; not a number is none.
  auto const share = [](double Value) { return Value >= 0 && Value <= 1; };
  if (!std::ranges::all_of(Backdrop.rgba, share)) return std::nullopt;
  return QColor::fromRgbF(static_cast<float>(Backdrop.rgba[0]),
                          static_cast<float>(Backdrop.rgba[1]),
                          static_cast<float>(Backdrop.rgba[2]));
}

}  // namespace platform
