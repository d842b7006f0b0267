#include "platform/colours.h"

#include <dlfcn.h>

#include <array>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>
#include <variant>

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QString>
#include <QStringList>

#include "platform/background_stores.h"
#include "platform/executable_path.h"

namespace platform {
namespace {

// Where no desktop holds a colour the user sees: the classic desktop blue.
constexpr QRgb ClassicDesktopBlue = 0x3A6EA5;

struct XfconfDesktop {};
using Store = std::variant<GSettingsDesktop, XfconfDesktop, ConfigFileDesktop>;

// Each desktop by the name it gives itself in XDG_CURRENT_DESKTOP, and its store.
struct KnownDesktop {
  std::string_view name;
  Store store;
};
constexpr GSettingsDesktop Gnome{"org.gnome.desktop.background", "picture-uri"};
const std::array KnownDesktops = {
    KnownDesktop{"GNOME", Gnome},
    KnownDesktop{"GNOME-Classic", Gnome},
    KnownDesktop{"GNOME-Flashback", Gnome},
    KnownDesktop{"Unity", Gnome},
    KnownDesktop{"Budgie", Gnome},
    KnownDesktop{"Pantheon", Gnome},
    KnownDesktop{"MATE", GSettingsDesktop{"org.mate.background", "picture-filename"}},
    KnownDesktop{"X-Cinnamon", GSettingsDesktop{"org.cinnamon.desktop.background", "picture-uri"}},
    KnownDesktop{"XFCE", XfconfDesktop{}},
    KnownDesktop{"KDE",
                 ConfigFileDesktop{"plasma-org.kde.plasma.desktop-appletsrc", &PlasmaShownColour}},
    KnownDesktop{"LXQt", ConfigFileDesktop{"pcmanfm-qt/lxqt/settings.conf", &PcmanfmQtShownColour}},
    KnownDesktop{"LXDE",
                 ConfigFileDesktop{"pcmanfm/LXDE/desktop-items-0.conf", &PcmanfmShownColour}},
};

// The first desktop of the list XDG_CURRENT_DESKTOP gives (most specific first) that has a
// store; none where it names none.
const KnownDesktop* RunningDesktop() {
  QStringList const names = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
  for (const QString& name : names) {
    for (const KnownDesktop& known : KnownDesktops) {
      if (name.compare(QLatin1StringView(known.name.data(), std::ssize(known.name)),
                       Qt::CaseInsensitive) == 0) {
        return &known;
      }
    }
  }
  return nullptr;
}

// The monitor the window opens on, by the name the desktop gives it (its RandR output).
QString PrimaryMonitor() {
  QScreen const* const screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->name() : QString();
}

// The GIO stores' module beside the executable, loaded at the first call; none where it is
// missing or cannot be loaded.
void* GioStores() {
  static void* const module = [] {
    try {
      return dlopen((FolderOf(ExecutablePath()) + GioStoresModule).c_str(), RTLD_NOW | RTLD_LOCAL);
    } catch (const std::exception&) {
      return static_cast<void*>(nullptr);
    }
  }();
  return module;
}

// An entry of the GIO stores' module; none where the module or the entry is missing.
template <class Entry>
Entry* GioStoresEntry(const char* Name) {
  void* const module = GioStores();
  return module != nullptr ? reinterpret_cast<Entry*>(dlsym(module, Name)) : nullptr;
}

std::unique_ptr<BackgroundStore> Watch(const Store& Kind, const SolidColourReport& Report) {
  struct Starter {
    const SolidColourReport& report;
    std::unique_ptr<BackgroundStore> operator()(const GSettingsDesktop& Desktop) const {
      auto* const watch = GioStoresEntry<WatchGSettingsEntry>("CalculatorWatchGSettings");
      return std::unique_ptr<BackgroundStore>(watch != nullptr ? watch(Desktop, report) : nullptr);
    }
    std::unique_ptr<BackgroundStore> operator()(XfconfDesktop /*unused*/) const {
      auto* const watch = GioStoresEntry<WatchXfconfEntry>("CalculatorWatchXfconf");
      return std::unique_ptr<BackgroundStore>(watch != nullptr ? watch(PrimaryMonitor(), report)
                                                               : nullptr);
    }
    std::unique_ptr<BackgroundStore> operator()(const ConfigFileDesktop& Desktop) const {
      return WatchConfigFile(Desktop, report);
    }
  };
  return std::visit(Starter{Report}, Kind);
}

}  // namespace

DesktopBackground::DesktopBackground(ColourChange OnChange)
    : onChange_(std::move(OnChange)), colour_(QColor::fromRgb(ClassicDesktopBlue)) {
  if (const KnownDesktop* const desktop = RunningDesktop()) {
    store_ = Watch(desktop->store, [this](std::optional<QColor> Solid) { Take(Solid); });
  }
}

DesktopBackground::~DesktopBackground() = default;

void DesktopBackground::Take(std::optional<QColor> Solid) {
  QColor const colour = Solid.value_or(QColor::fromRgb(ClassicDesktopBlue));
  if (colour == colour_) return;
  colour_ = colour;
  onChange_(colour_);
}

QColor WindowTextColour() { return QGuiApplication::palette().color(QPalette::WindowText); }

}  // namespace platform
