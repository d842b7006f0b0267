#include "platform/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QString>
#include <xcb/xcb.h>

namespace platform {
namespace {

constexpr const char* X11Platform = "xcb";
constexpr const char* WaylandPlatform = "wayland";
// Qt's list of platforms to try in turn: it goes on to the next where one cannot start.
constexpr const char* X11ThenWayland = "xcb;wayland";
// What a platform plugin's metadata names as the interface it serves; the version Qt appends
// changes with the interface, not with the plugin.
constexpr const char* PlatformPluginInterface =
    "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface";

std::string Variable(const char* Name) {
  const char* value = std::getenv(Name);
  return value == nullptr ? std::string() : std::string(value);
}

bool XServerAnswers(const std::string& Display) {
  xcb_connection_t* const connection = xcb_connect(Display.c_str(), nullptr);
  bool const answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

// The compositor's socket: WAYLAND_DISPLAY itself where it is a path, else a name in the
// user's runtime folder.
std::optional<std::filesystem::path> WaylandSocket(const std::string& Display) {
  std::filesystem::path named(Display);
  if (named.is_absolute()) return named;
  std::string const runtime = Variable("XDG_RUNTIME_DIR");
  if (runtime.empty()) return std::nullopt;
  return std::filesystem::path(runtime) / named;
}

bool WaylandCompositorAnswers(const std::string& Display) {
  std::optional<std::filesystem::path> const socketPath = WaylandSocket(Display);
  sockaddr_un address{};
  if (!socketPath || socketPath->native().size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath->c_str(), socketPath->native().size());
  int const endpoint = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (endpoint < 0) return false;
  bool const answers =
      connect(endpoint, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(endpoint);
  return answers;
}

// Whether the plugin File serves Platform, by the keys of its metadata, which Qt reads to pick
// the plugin for a platform whatever the file is named. Reading them loads nothing.
bool PluginServes(const QString& File, const QString& Platform) {
  if (!QLibrary::isLibrary(File)) return false;
  QJsonObject const metadata = QPluginLoader(File).metaData();
  if (!metadata.value(QLatin1String("IID"))
           .toString()
           .startsWith(QLatin1String(PlatformPluginInterface))) {
    return false;
  }
  const QJsonArray keys =
      metadata.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
  return std::any_of(keys.begin(), keys.end(), [&Platform](const QJsonValue& Key) {
    return Key.toString().compare(Platform, Qt::CaseInsensitive) == 0;
  });
}

bool QtHasPlatform(const std::vector<std::filesystem::path>& PluginFolders,
                   const QString& Platform) {
  for (const std::filesystem::path& folder : PluginFolders) {
    QDir const plugins(QString::fromStdString(folder.string()));
    for (const QString& name : plugins.entryList(QDir::Files)) {
      if (PluginServes(plugins.filePath(name), Platform)) return true;
    }
  }
  return false;
}

// Why the X server cannot be had, or nothing where it can.
std::optional<std::string> X11Problem() {
  std::string const display = Variable("DISPLAY");
  if (display.empty()) return "DISPLAY is not set";
  if (!XServerAnswers(display)) return "cannot connect to DISPLAY=" + display;
  return std::nullopt;
}

// Why a Wayland compositor cannot be had, or nothing where it can.
std::optional<std::string> WaylandProblem(const PluginFolderList& PluginFolders) {
  std::string const display = Variable("WAYLAND_DISPLAY");
  if (display.empty()) return "WAYLAND_DISPLAY is not set";
  if (!WaylandCompositorAnswers(display)) return "cannot connect to WAYLAND_DISPLAY=" + display;
  if (!QtHasPlatform(PluginFolders(), QLatin1String(WaylandPlatform))) {
    return "Qt's Wayland plugin is not installed";
  }
  return std::nullopt;
}

std::string Unshowable(const std::string& Why) {
  return "no display to show the window on (" + Why + ")";
}

}  // namespace

std::vector<std::filesystem::path> QtPlatformPluginFolders() {
  std::vector<std::filesystem::path> folders;
  std::string const chosen = Variable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!chosen.empty()) folders.emplace_back(chosen);
  for (const QString& path : QCoreApplication::libraryPaths()) {
    folders.push_back(std::filesystem::path(path.toStdString()) / "platforms");
  }
  return folders;
}

std::optional<std::string> ChooseQtPlatform(const PluginFolderList& PluginFolders) {
  // The platform's name comes before its options ("xcb:option=value").
  std::string chosen = Variable("QT_QPA_PLATFORM");
  chosen = chosen.substr(0, chosen.find(':'));
  if (chosen == X11Platform) {
    if (std::optional<std::string> const x11 = X11Problem()) return Unshowable(*x11);
    return std::nullopt;
  }
  if (!chosen.empty()) return std::nullopt;

  // Qt connects to the X server itself; a connection made here first, to see whether it
  // answers, would cost every start one more.
  if (!Variable("DISPLAY").empty()) {
    setenv("QT_QPA_PLATFORM", Variable("WAYLAND_DISPLAY").empty() ? X11Platform : X11ThenWayland,
           1);
    return std::nullopt;
  }
  if (!WaylandProblem(PluginFolders)) {
    setenv("QT_QPA_PLATFORM", WaylandPlatform, 1);
    return std::nullopt;
  }
  return WhyNoDisplay(PluginFolders);
}

std::string WhyNoDisplay(const PluginFolderList& PluginFolders) {
  std::string const x11 =
      X11Problem().value_or("Qt cannot start on DISPLAY=" + Variable("DISPLAY"));
  std::string const wayland =
      WaylandProblem(PluginFolders)
          .value_or("Qt cannot start on WAYLAND_DISPLAY=" + Variable("WAYLAND_DISPLAY"));
  return Unshowable(x11 + "; " + wayland);
}

}  // namespace platform
