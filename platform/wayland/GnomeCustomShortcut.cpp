#include "platform/wayland/GnomeCustomShortcut.h"

#include <gio/gio.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/wayland/GnomeAccelerator.h"

namespace platform {

const char* const GnomeCustomShortcut::kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
const char* const GnomeCustomShortcut::kEntrySchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const char* const GnomeCustomShortcut::kEntryPath = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quorvel/";

namespace {

// Where GNOME keeps the combinations it acts on itself.
const char* const kBindingSchemas[] = {
    "org.gnome.desktop.wm.keybindings", "org.gnome.mutter.keybindings", "org.gnome.mutter.wayland.keybindings",
    "org.gnome.shell.keybindings", GnomeCustomShortcut::kListSchema,
};
const char* const kListKey = "custom-keybindings";

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;
struct SchemaUnref {
  void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaUnref>;
struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// Looked up rather than opened by name: GSettings aborts the program on a schema it does not know.
Schema Lookup(const char* id) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  return Schema(source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr);
}

Settings Open(const Schema& schema, const char* path = nullptr) {
  return Settings(g_settings_new_full(schema.get(), nullptr, path));
}

// Every accelerator a key holds: a list of them, or one.
std::vector<std::string> Accelerators(GSettings* settings, const char* key) {
  std::vector<std::string> found;
  const Variant value(g_settings_get_value(settings, key));
  if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) {
    found.emplace_back(g_variant_get_string(value.get(), nullptr));
  } else if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY)) {
    gsize count = 0;
    const gchar** strings = g_variant_get_strv(value.get(), &count);
    for (gsize i = 0; i < count; ++i) found.emplace_back(strings[i]);
    g_free(strings);
  }
  return found;
}

std::vector<std::string> Strings(GSettings* settings, const char* key) {
  std::vector<std::string> found;
  gchar** strings = g_settings_get_strv(settings, key);
  for (gchar** s = strings; s && *s; ++s) found.emplace_back(*s);
  g_strfreev(strings);
  return found;
}

bool Holds(GSettings* settings, const char* key, const GnomeAccelerator& wanted) {
  for (const std::string& text : Accelerators(settings, key)) {
    const auto parsed = GnomeAccelerator::Parse(text);
    if (parsed && *parsed == wanted) return true;
  }
  return false;
}

// Whether GNOME or another custom shortcut than the program's own uses the accelerator.
bool TakenElsewhere(const GnomeAccelerator& wanted, const Schema& entrySchema, const std::vector<std::string>& list) {
  for (const char* id : kBindingSchemas) {
    const Schema schema = Lookup(id);
    if (!schema) continue;
    const Settings settings = Open(schema);
    gchar** keys = g_settings_schema_list_keys(schema.get());
    bool taken = false;
    for (gchar** key = keys; key && *key && !taken; ++key)
      if (g_strcmp0(*key, kListKey) != 0) taken = Holds(settings.get(), *key, wanted);
    g_strfreev(keys);
    if (taken) return true;
  }
  for (const std::string& path : list) {
    if (path == GnomeCustomShortcut::kEntryPath || path.empty() || path.back() != '/' || path.front() != '/') continue;
    const Settings entry = Open(entrySchema, path.c_str());
    if (Holds(entry.get(), "binding", wanted)) return true;
  }
  return false;
}

}  // namespace

std::string GnomeCustomShortcut::CommandOf(const std::string& executable, const std::string& option) {
  bool plain = !executable.empty();
  for (const char c : executable) plain = plain && (g_ascii_isalnum(c) || std::strchr("/._-+", c));
  if (plain) return executable + " " + option;
  gchar* quoted = g_shell_quote(executable.c_str());
  const std::string command = std::string(quoted) + " " + option;
  g_free(quoted);
  return command;
}

bool GnomeCustomShortcut::Listed() {
  const Schema listSchema = Lookup(kListSchema);
  if (!listSchema) return false;
  const Settings list = Open(listSchema);
  for (const std::string& path : Strings(list.get(), kListKey))
    if (path == kEntryPath) return true;
  return false;
}

bool GnomeCustomShortcut::Available() { return Lookup(kListSchema) && Lookup(kEntrySchema); }

GnomeCustomShortcut::Outcome GnomeCustomShortcut::Set(const std::string& accelerator, const std::string& command,
                                                      const std::string& name) {
  const auto wanted = GnomeAccelerator::Parse(accelerator);
  const Schema listSchema = Lookup(kListSchema);
  const Schema entrySchema = Lookup(kEntrySchema);
  if (!wanted || !listSchema || !entrySchema) return Outcome::Unavailable;
  const Settings list = Open(listSchema);
  std::vector<std::string> paths = Strings(list.get(), kListKey);
  if (TakenElsewhere(*wanted, entrySchema, paths)) return Outcome::Taken;

  // The entry first, then the list: GNOME never sees a listed entry half written.
  const Settings entry = Open(entrySchema, kEntryPath);
  const auto write = [&entry](const char* key, const std::string& value) {
    gchar* stored = g_settings_get_string(entry.get(), key);
    if (value != stored) g_settings_set_string(entry.get(), key, value.c_str());
    g_free(stored);
  };
  write("name", name);
  write("command", command);
  write("binding", accelerator);
  bool listed = false;
  for (const std::string& path : paths) listed = listed || path == kEntryPath;
  if (!listed) {
    std::vector<const gchar*> strings;
    for (const std::string& path : paths) strings.push_back(path.c_str());
    strings.push_back(kEntryPath);
    strings.push_back(nullptr);
    g_settings_set_strv(list.get(), kListKey, strings.data());
  }
  g_settings_sync();
  return listed ? Outcome::Kept : Outcome::Made;
}

}  // namespace platform
