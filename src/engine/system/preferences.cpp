#include "engine/system/preferences.h"

#include <set>

#include "engine/core/slots.h"
#include "engine/formats/json.h"
#include "engine/system/folders.h"

namespace veltora::Preferences {
namespace {

struct Store {
  Path file;
  Json values;
  /// The keys this run has set or removed since its last save. Another run on the same folders may have saved its own
  /// changes meanwhile, which a save keeps.
  std::set<std::string, std::less<>> changed;
  /// The last save failed: what is held differs from the file, even where a value is set again unchanged.
  bool unsaved = false;
};

struct Failures {
  Signal<> raised;
};

/// Apart from the store, which a change of folder makes anew.
struct Held {
  int count = 0;
  bool changed = false;
};

std::optional<Json> Read(const Path& file) {
  const auto text = TryReadFile(file);
  // The file is the person's to edit, and an editor may leave a comma behind the last value.
  const JsonOptions edited{.allowTrailingCommas = true};
  if (auto values = text ? Json::TryParse(*text, edited) : std::nullopt; values && values->IsObject()) return values;
  return std::nullopt;
}

Json Load(const Path& file) {
  if (!FileExists(file)) return Json::Object();
  if (auto values = Read(file)) return *std::move(values);
  // The next change would overwrite what may only need a comma put back, or could not be read this time alone.
  SetAsideDamaged(file, "The preferences");
  return Json::Object();
}

Store& Opened() {
  const Path& file = Slot<Folders>().preferencesFile;
  Store& store = Slot<Store>();
  if (store.file != file) store = {file, Load(file)};
  return store;
}

void Save(Store& store) {
  if (Held& held = Slot<Held>(); held.count > 0) {
    held.changed = true;
    return;
  }
  try {
    // A second copy of the program may have saved since this one read the file: what it changed and this one did not
    // stays as it wrote it.
    CreateFolder(store.file.parent_path());
    const FolderLock alone(store.file.parent_path());
    Json merged = FileExists(store.file) ? Read(store.file).value_or(store.values) : Json::Object();
    for (const std::string& key : store.changed) {
      if (const Json* value = store.values.Find(key)) {
        merged.Set(key, *value);
      } else {
        merged.Remove(key);
      }
    }
    WriteFile(store.file, merged.Write(2) + "\n", FileAccess::OwnerOnly);
    store.values = std::move(merged);
    store.changed.clear();
    store.unsaved = false;
  } catch (const Error& error) {
    store.unsaved = true;
    LogError("The preferences were not saved. {}", error.what());
    Slot<Failures>().raised.Raise();
  }
}

/// Values set together are saved together even where one is unchanged here, so that another copy's value never
/// stays beside this one's.
bool IsHeldTogether() { return Slot<Held>().count > 0; }

void Set(std::string_view key, Json value) {
  Store& store = Opened();
  const bool same = store.values[key] == value && store.values[key].IsInteger() == value.IsInteger();
  if (same && !store.unsaved && !IsHeldTogether()) return;
  store.values.Set(key, std::move(value));
  store.changed.emplace(key);
  Save(store);
}

}  // namespace

Signal<>& SaveFailures() { return Slot<Failures>().raised; }

bool Has(std::string_view key) { return Opened().values.Has(key); }

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (const JsonMember& member : Opened().values.Members()) keys.push_back(member.name);
  return keys;
}

std::string GetString(std::string_view key, std::string_view fallback) {
  const Json& value = Opened().values[key];
  return value.IsString() ? value.Text() : std::string(fallback);
}

int GetInt(std::string_view key, int fallback) {
  const Json& value = Opened().values[key];
  return value.IsInteger() ? value.AsInt() : fallback;
}

float GetFloat(std::string_view key, float fallback) {
  const Json& value = Opened().values[key];
  return value.IsNumber() ? value.AsFloat() : fallback;
}

void SetString(std::string_view key, std::string_view value) { Set(key, value); }

void SetInt(std::string_view key, int value) { Set(key, value); }

void SetFloat(std::string_view key, float value) { Set(key, value); }

void Remove(std::string_view key) {
  Store& store = Opened();
  if (store.values.Remove(key) || IsHeldTogether()) store.changed.emplace(key);
  if (store.changed.contains(key) || store.unsaved) Save(store);
}

Together::Together() { ++Slot<Held>().count; }

Together::~Together() {
  Held& held = Slot<Held>();
  if (--held.count > 0 || !std::exchange(held.changed, false)) return;
  Save(Opened());
}

}  // namespace veltora::Preferences
