#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gio/gio.h>

#include "platform/background_stores.h"

namespace platform {
namespace {

constexpr const char* XfconfService = "org.xfce.Xfconf";
constexpr const char* XfconfObject = "/org/xfce/Xfconf";
constexpr const char* XfconfInterface = "org.xfce.Xfconf";
constexpr const char* Channel = "xfce4-desktop";
constexpr const char* Backdrops = "/backdrop";
// The most an answer is waited for, in the background, before the request is let go.
constexpr int AnswerTimeoutMs = 5000;

// A property's value as an int, where it is one.
std::optional<int> IntOf(GVariant* Value) {
  if (Value == nullptr || g_variant_is_of_type(Value, G_VARIANT_TYPE_INT32) == FALSE) {
    return std::nullopt;
  }
  return g_variant_get_int32(Value);
}

// An array of doubles (xfconf sends an array as variants), empty where it is anything else.
std::vector<double> DoublesOf(GVariant* Value) {
  std::vector<double> values;
  if (Value == nullptr || g_variant_is_of_type(Value, G_VARIANT_TYPE("av")) == FALSE) {
    return values;
  }
  for (gsize index = 0; index < g_variant_n_children(Value); ++index) {
    GVariant* const boxed = g_variant_get_child_value(Value, index);
    GVariant* const each = g_variant_get_variant(boxed);
    bool const isDouble = g_variant_is_of_type(each, G_VARIANT_TYPE_DOUBLE) != FALSE;
    if (isDouble) values.push_back(g_variant_get_double(each));
    g_variant_unref(each);
    g_variant_unref(boxed);
    if (!isDouble) return {};
  }
  return values;
}

// The backdrop of the monitor and the workspace xfdesktop shows, from all of the channel's
// properties under /backdrop (a{sv}): the workspace is the one set for all workspaces where
// single-workspace-mode is on, else the first.
XfceBackdrop BackdropOf(GVariant* Properties, const std::string& Monitor) {
  auto const property = [Properties](const std::string& Name) {
    return g_variant_lookup_value(Properties, Name.c_str(), nullptr);
  };
  auto const take = [](GVariant* Value, auto Read) {
    auto read = Read(Value);
    if (Value != nullptr) g_variant_unref(Value);
    return read;
  };
  int workspace = 0;
  GVariant* const single = property("/backdrop/single-workspace-mode");
  if (single != nullptr && g_variant_is_of_type(single, G_VARIANT_TYPE_BOOLEAN) != FALSE &&
      g_variant_get_boolean(single) != FALSE) {
    workspace = take(property("/backdrop/single-workspace-number"), IntOf).value_or(0);
  }
  if (single != nullptr) g_variant_unref(single);
  std::string const base =
      "/backdrop/screen0/monitor" + Monitor + "/workspace" + std::to_string(workspace) + "/";
  return XfceBackdrop{take(property(base + "color-style"), IntOf),
                      take(property(base + "image-style"), IntOf),
                      take(property(base + "rgba1"), DoublesOf)};
}

class XfconfStore final : public BackgroundStore {
 public:
  XfconfStore(const QString& Monitor, SolidColourReport Report)
      : monitor_(Monitor.toStdString()),
        report_(std::move(Report)),
        cancellable_(g_cancellable_new()) {
    g_bus_get(G_BUS_TYPE_SESSION, cancellable_, &XfconfStore::BusFound, this);
  }
  ~XfconfStore() override {
    g_cancellable_cancel(cancellable_);
    if (bus_ != nullptr) {
      g_dbus_connection_signal_unsubscribe(bus_, changed_);
      g_object_unref(bus_);
    }
    g_object_unref(cancellable_);
  }
  XfconfStore(const XfconfStore&) = delete;
  XfconfStore& operator=(const XfconfStore&) = delete;

 private:
  // Each callback finishes its call first: a call cancelled with the store gone touches
  // nothing of it.
  static void BusFound(GObject* /*source*/, GAsyncResult* Result, gpointer Store) {
    GError* error = nullptr;
    GDBusConnection* const bus = g_bus_get_finish(Result, &error);
    if (bus == nullptr) {
      g_error_free(error);
      return;
    }
    static_cast<XfconfStore*>(Store)->Follow(bus);
  }

  void Follow(GDBusConnection* Bus) {
    bus_ = Bus;
    // Any change of the channel, the removal of a property included, is read anew.
    changed_ = g_dbus_connection_signal_subscribe(bus_, XfconfService, XfconfInterface, nullptr,
                                                  XfconfObject, Channel, G_DBUS_SIGNAL_FLAGS_NONE,
                                                  &XfconfStore::ChannelChanged, this, nullptr);
    Ask();
  }

  static void ChannelChanged(GDBusConnection* /*bus*/, const gchar* /*sender*/,
                             const gchar* /*object*/, const gchar* /*interface*/,
                             const gchar* /*signal*/, GVariant* /*arguments*/, gpointer Store) {
    static_cast<XfconfStore*>(Store)->Ask();
  }

  void Ask() {
    g_dbus_connection_call(bus_, XfconfService, XfconfObject, XfconfInterface, "GetAllProperties",
                           g_variant_new("(ss)", Channel, Backdrops), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, AnswerTimeoutMs, cancellable_,
                           &XfconfStore::Answered, this);
  }

  static void Answered(GObject* Bus, GAsyncResult* Result, gpointer Store) {
    GError* error = nullptr;
    GVariant* const answer =
        g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(Bus), Result, &error);
    if (answer == nullptr) {
      bool const cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) != FALSE;
      g_error_free(error);
      if (!cancelled) static_cast<XfconfStore*>(Store)->report_(std::nullopt);
      return;
    }
    GVariant* const properties = g_variant_get_child_value(answer, 0);
    auto* const store = static_cast<XfconfStore*>(Store);
    store->report_(ShownColour(BackdropOf(properties, store->monitor_)));
    g_variant_unref(properties);
    g_variant_unref(answer);
  }

  std::string monitor_;
  SolidColourReport report_;
  GCancellable* cancellable_;
  GDBusConnection* bus_ = nullptr;
  guint changed_ = 0;
};

}  // namespace
}  // namespace platform

// The module's entry, which the program looks up by this name; the caller owns the store.
extern "C" platform::BackgroundStore* CalculatorWatchXfconf(
    const QString& Monitor, const platform::SolidColourReport& Report) {
  return new platform::XfconfStore(Monitor, Report);
}
