#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "platform/background_stores.h"

namespace platform {
namespace {

// An INI file as these desktops write it: "[Group]" lines, then "key=value" lines. A group's
// name is everything between the line's first "[" and its last "]", so that Plasma's nested
// names ("[Containments][1][Wallpaper]") stay whole.
using Group = std::map<std::string, std::string, std::less<>>;
using Groups = std::map<std::string, Group, std::less<>>;

std::string_view Trimmed(std::string_view Text) {
  constexpr std::string_view Blank = " \t\r";
  std::size_t const first = Text.find_first_not_of(Blank);
  if (first == std::string_view::npos) return {};
  return Text.substr(first, Text.find_last_not_of(Blank) - first + 1);
}

Groups GroupsOf(std::string_view Text) {
  Groups groups;
  Group* current = nullptr;
  while (!Text.empty()) {
    std::size_t const end = std::min(Text.find('\n'), Text.size());
    std::string_view const line = Trimmed(Text.substr(0, end));
    Text.remove_prefix(std::min(end + 1, Text.size()));
    if (line.starts_with('[') && line.ends_with(']')) {
      current = &groups[std::string(line.substr(1, line.size() - 2))];
    } else if (std::size_t const equals = line.find('=');
               current != nullptr && equals != std::string_view::npos) {
      current->insert_or_assign(std::string(Trimmed(line.substr(0, equals))),
                                std::string(Trimmed(line.substr(equals + 1))));
    }
  }
  return groups;
}

std::string_view ValueOf(const Groups& File, std::string_view GroupName, std::string_view Key) {
  auto const group = File.find(GroupName);
  if (group == File.end()) return {};
  auto const value = group->second.find(Key);
  return value == group->second.end() ? std::string_view{} : std::string_view(value->second);
}

bool IsOneOf(std::string_view Value, std::initializer_list<std::string_view> Values) {
  return std::find(Values.begin(), Values.end(), Value) != Values.end();
}

std::optional<QColor> NamedColour(std::string_view Text) {
  QColor const colour = QColor::fromString(QByteArrayView(Text.data(), std::ssize(Text)));
  if (!colour.isValid()) return std::nullopt;
  return colour;
}

// KConfig's colour: "red,green,blue", or with alpha, each from 0 to 255; or a colour's name.
std::optional<QColor> KdeColour(std::string_view Text) {
  constexpr int MaxChannel = 255;
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t const comma = Text.find(',', start);
    parts.push_back(Trimmed(Text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() == 1) return NamedColour(parts.front());
  if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
  std::array<int, 4> channels{};
  for (std::size_t index = 0; index < parts.size(); ++index) {
    std::string_view const part = parts[index];
    auto const [end, error] =
        std::from_chars(part.data(), part.data() + part.size(), channels.at(index));
    if (error != std::errc{} || end != part.data() + part.size() || channels.at(index) < 0 ||
        channels.at(index) > MaxChannel) {
      return std::nullopt;
    }
  }
  return QColor(channels[0], channels[1], channels[2]);
}

class ConfigFileStore final : public BackgroundStore {
 public:
  ConfigFileStore(const ConfigFileDesktop& Desktop, SolidColourReport Report)
      : path_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
              QString::fromUtf8(Desktop.path)),
        shown_(Desktop.shown),
        report_(std::move(Report)) {
    QString const folder = QFileInfo(path_).path();
    if (QFileInfo(folder).isDir()) watcher_.addPath(folder);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { ReportReading(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] {
      if (!watcher_.files().contains(path_)) ReportReading();
    });
    ReportReading();
  }

 private:
  // A file replaced or made anew is watched again: the watch follows the file, not its name.
  void ReportReading() {
    QFile file(path_);
    std::optional<QColor> shown;
    if (file.open(QIODevice::ReadOnly)) {
      if (!watcher_.files().contains(path_)) watcher_.addPath(path_);
      QByteArray const text = file.readAll();
      shown = shown_(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    }
    report_(shown);
  }

  QString path_;
  std::optional<QColor> (*shown_)(std::string_view Text);
  SolidColourReport report_;
  QFileSystemWatcher watcher_;
};

}  // namespace

// Plasma: the desktop's containment on the first screen, where its wallpaper is the plugin of a
// plain colour.
std::optional<QColor> PlasmaShownColour(std::string_view Text) {
  Groups const file = GroupsOf(Text);
  constexpr std::string_view Prefix = "Containments][";
  for (const auto& group : file) {
    const std::string& name = group.first;
    if (!name.starts_with(Prefix) || name.find(']', Prefix.size()) != std::string::npos) continue;
    auto const value = [&file, &name](std::string_view Key) { return ValueOf(file, name, Key); };
    // The desktop lies flat on the screen (location 0); panels lie along its edges.
    bool const desktop = value("location").empty() || value("location") == "0";
    if (!desktop || value("lastScreen") != "0" || value("wallpaperplugin").empty()) continue;
    if (value("wallpaperplugin") != "org.kde.color") return std::nullopt;
    return KdeColour(ValueOf(file, name + "][Wallpaper][org.kde.color][General", "Color"));
  }
  return std::nullopt;
}

// pcmanfm-qt, LXQt's desktop: no wallpaper, or one fitted or centred on the colour.
std::optional<QColor> PcmanfmQtShownColour(std::string_view Text) {
  Groups const file = GroupsOf(Text);
  if (!IsOneOf(ValueOf(file, "Desktop", "WallpaperMode"), {"none", "fit", "center"})) {
    return std::nullopt;
  }
  return NamedColour(ValueOf(file, "Desktop", "BgColor"));
}

// pcmanfm, LXDE's desktop: the plain colour, or a wallpaper fitted or centred on it, for every
// workspace ("[*]").
std::optional<QColor> PcmanfmShownColour(std::string_view Text) {
  Groups const file = GroupsOf(Text);
  if (!IsOneOf(ValueOf(file, "*", "wallpaper_mode"), {"color", "fit", "center"})) {
    return std::nullopt;
  }
  return NamedColour(ValueOf(file, "*", "desktop_bg"));
}

std::unique_ptr<BackgroundStore> WatchConfigFile(const ConfigFileDesktop& Desktop,
                                                 SolidColourReport Report) {
  return std::make_unique<ConfigFileStore>(Desktop, std::move(Report));
}

}  // namespace platform
