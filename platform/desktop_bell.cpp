#include "platform/desktop_bell.h"

#include <QApplication>

#ifdef CALCULATOR_WAYLAND_BELL
#include <cstdint>
#include <cstring>

#include <QGuiApplication>
#include <wayland-client.h>

#include "xdg-system-bell-v1-client-protocol.h"
#endif

namespace platform {

#ifdef CALCULATOR_WAYLAND_BELL
namespace {

// The compositor's list of globals; its bell, once the list has named one, and that global's
// name.
wl_display* display = nullptr;
wl_registry* globals = nullptr;
xdg_system_bell_v1* bell = nullptr;
std::uint32_t bellName = 0;
constexpr std::uint32_t BellVersion = 1;

void Announced(void* /*data*/, wl_registry* Registry, std::uint32_t Name, const char* Interface,
               std::uint32_t /*version*/) {
  if (bell != nullptr || std::strcmp(Interface, xdg_system_bell_v1_interface.name) != 0) return;
  bell = static_cast<xdg_system_bell_v1*>(
      wl_registry_bind(Registry, Name, &xdg_system_bell_v1_interface, BellVersion));
  bellName = Name;
}

void Withdrawn(void* /*data*/, wl_registry* /*registry*/, std::uint32_t Name) {
  if (bell == nullptr || Name != bellName) return;
  xdg_system_bell_v1_destroy(bell);
  bell = nullptr;
}

constexpr wl_registry_listener GlobalsListener{&Announced, &Withdrawn};

}  // namespace

// The registry lives on the toolkit's own queue: its events come with the toolkit's, on the
// program's thread, and nothing here waits for them.
void StartDesktopBell() {
  auto* const wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
  if (wayland == nullptr || wayland->display() == nullptr) return;
  display = wayland->display();
  globals = wl_display_get_registry(display);
  wl_registry_add_listener(globals, &GlobalsListener, nullptr);
  wl_display_flush(display);
}

void RingDesktopBell() {
  if (bell == nullptr) return QApplication::beep();
  xdg_system_bell_v1_ring(bell, nullptr);  // a bell of the program, not of one window
  wl_display_flush(display);
}
#else
// The toolkit offers no way to the compositor's objects: its beep is the bell everywhere.
void StartDesktopBell() {}
void RingDesktopBell() { QApplication::beep(); }
#endif

}  // namespace platform
