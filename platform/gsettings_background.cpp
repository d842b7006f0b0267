/*
 * Reads a desktop's background settings through GSettings and reports the colour ShownColour makes
 * of them. The entry function at the end checks the schema and its keys before it makes a store,
 * whose constructor connects to the settings and reports a first reading. Without a usable schema
 * it reports no colour and returns null. Either way the report runs before the entry returns, so
 * the caller cannot yet hold the store then. Later reports come from the "changed" signal.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gio/gio.h>

#include "platform/background_stores.h"

namespace platform {
namespace {

template <class Object>
struct GObjectRelease {
  void operator()(Object* Held) const { g_object_unref(Held); }
};
struct SchemaRelease {
  void operator()(GSettingsSchema* Held) const { g_settings_schema_unref(Held); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaRelease>;

// The keys read, each a string (an enumeration's value is its name).
struct Keys {
  // Borrowed, not copied: the text must outlive the store, which reads by this name again at each
  // change.
  const char* pictureKey;
  std::array<const char*, 4> Names() const {
    return {"primary-color", "color-shading-type", "picture-options", pictureKey};
  }
};

bool HoldsString(GSettingsSchema* Found, const char* Name) {
  // This test comes first because g_settings_schema_get_key accepts only a key the schema has.
  if (g_settings_schema_has_key(Found, Name) == FALSE) return false;
  GSettingsSchemaKey* const key = g_settings_schema_get_key(Found, Name);
  bool const text = g_variant_type_equal(g_settings_schema_key_get_value_type(key),
                                         G_VARIANT_TYPE_STRING) != FALSE;
  g_settings_schema_key_unref(key);
  return text;
}

bool HoldsStrings(GSettingsSchema* Found, const Keys& Read) {
  return std::ranges::all_of(Read.Names(),
                             [Found](const char* Name) { return HoldsString(Found, Name); });
}

// The schema, where it is installed with every key read, at a fixed path; none otherwise:
// GSettings ends the program on a schema or key it does not know.
Schema FindSchema(const char* Id, const Keys& Read) {
  GSettingsSchemaSource* const source = g_settings_schema_source_get_default();
  if (source == nullptr) return nullptr;
  Schema found(g_settings_schema_source_lookup(source, Id, TRUE));
  // A null path marks a relocatable schema, which g_settings_new_full cannot open without a path
  // given to it.
  if (!found || g_settings_schema_get_path(found.get()) == nullptr ||
      !HoldsStrings(found.get(), Read)) {
    return nullptr;
  }
  return found;
}

std::string StringOf(GSettings* Settings, const char* Key) {
  gchar* const value = g_settings_get_string(Settings, Key);
  std::string text(value);
  g_free(value);
  return text;
}

class GSettingsStore final : public BackgroundStore {
 public:
  GSettingsStore(Schema Found, const Keys& Read, SolidColourReport Report)
      : keys_(Read),
        report_(std::move(Report)),
        settings_(g_settings_new_full(Found.get(), nullptr, nullptr)) {
    // Connected before the first reading: GSettings promises the signal for a key only once it has
    // been read with a handler in place.
    changed_ = g_signal_connect_data(settings_.get(), "changed",
                                     reinterpret_cast<GCallback>(&GSettingsStore::Changed), this,
                                     nullptr, GConnectFlags{});
    ReportReading();
  }
  // The handler holds a bare pointer to this store, so it goes before the members do, even if
  // something else keeps the settings object alive.
  ~GSettingsStore() override { g_signal_handler_disconnect(settings_.get(), changed_); }
  GSettingsStore(const GSettingsStore&) = delete;
  GSettingsStore& operator=(const GSettingsStore&) = delete;

 private:
  static void Changed(GSettings* /*settings*/, const gchar* /*key*/, gpointer Store) {
    // Whichever key changed, all four are read again, since the colour depends on them together;
    // two changed keys can thus give two reports.
    static_cast<GSettingsStore*>(Store)->ReportReading();
  }

  void ReportReading() {
    GSettings* const settings = settings_.get();
    report_(ShownColour(GSettingsBackground{
        StringOf(settings, "primary-color"), StringOf(settings, "color-shading-type"),
        StringOf(settings, "picture-options"), StringOf(settings, keys_.pictureKey)}));
  }

  Keys keys_;
  SolidColourReport report_;
  // Declared after keys_ and report_, so both are ready before the settings exist.
  std::unique_ptr<GSettings, GObjectRelease<GSettings>> settings_;
  gulong changed_ = 0;
};

}  // namespace
}  // namespace platform

// The module's entry, which the program looks up by this name; the caller owns the store.
extern "C" platform::BackgroundStore* CalculatorWatchGSettings(
    const platform::GSettingsDesktop& Desktop, const platform::SolidColourReport& Report) {
  platform::Keys const read{Desktop.pictureKey};
  platform::Schema found = platform::FindSchema(Desktop.schema, read);
  if (!found) {
    Report(std::nullopt);
    return nullptr;
  }
  return new platform::GSettingsStore(std::move(found), read, Report);
}
