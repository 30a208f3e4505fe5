/*
 * Holds what the launched product has on hand: its loaded bundles by path, and the copies of its
 * other files by name. A launch clears the copies and unloads the old bundles, then fills both
 * maps again through `LoadBundle` and `CurrentAssetDict`. Components afterwards turn a file name
 * into a path with `GetAssetPath`, which the text document uses to read a file into its label.
 * Both maps sit in one slot, apart from any component.
 */
#include "shell/catalogue/product_files.h"

#include "data/language/veltora_text.h"
#include "engine/content/bundle.h"
#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

struct LaunchedProduct {
  std::map<std::string, Ref<Bundle>> bundles;
  std::map<std::string, std::string> copies;
};

std::map<std::string, Ref<Bundle>>& Bundles() { return Slot<LaunchedProduct>().bundles; }

}  // namespace

namespace VeltorProductAssetBundles {

bool Exists(const std::string& path) { return Bundles().contains(path); }

Ref<Bundle> GetBundle(const std::string& path) { return Exists(path) ? Bundles().at(path) : nullptr; }

bool Add(const std::string& path, Ref<Bundle> bundle) { return Bundles().emplace(path, std::move(bundle)).second; }

bool Unload(const std::string& path, bool unloadAllLoadedObjects) {
  // Unloading comes before the erase, while the map still leads to the bundle. A path registered
  // with a null bundle skips this and is still erased.
  if (const Ref<Bundle> bundle = GetBundle(path)) bundle->Unload(unloadAllLoadedObjects);
  return Bundles().erase(path) > 0;
}

// Returns a copy of the paths, so a caller can unload each one while looping over the result.
std::vector<std::string> GetLoadedAssetsBundle() {
  std::vector<std::string> paths;
  for (const auto& [path, bundle] : Bundles()) paths.push_back(path);
  return paths;
}

namespace {

/// A task, so that a bundle is registered, and can be unloaded, even when nobody waits for it any more.
Task<> LoadAndRegister(std::string path) {
  // The error stops here, so whoever awaits the load carries on and learns of the failure by
  // asking `Exists`.
  try {
    const Ref<Bundle> bundle = co_await Bundle::LoadAsync(path);
    // Two loads of one path can overlap, as `LoadBundle` checks before the wait. The one that ends
    // second finds the path taken and unloads its own bundle, and the registered one stays.
    if (!Add(path, bundle)) bundle->Unload(true);
  } catch (const Error& error) {
    LogWarning("Bundle not loaded: {}", error.what());
  }
}

}  // namespace

Routine LoadBundle(std::string path) {
  if (!Exists(path)) co_await LoadAndRegister(path);
}

}  // namespace VeltorProductAssetBundles

void VeltoraProductAssetLoader::Describe(TypeBuilder<VeltoraProductAssetLoader>& type) {
  type.Fields(FIELD(mAssetName), FIELD(onAssetPathFound));
  type.Operations(OVERLOAD(LoadAsset), OVERLOAD(LoadAsset, const std::string&));
}

std::map<std::string, std::string>& VeltoraProductAssetLoader::CurrentAssetDict() {
  return Slot<LaunchedProduct>().copies;
}

std::optional<std::string> VeltoraProductAssetLoader::GetAssetPath(const std::string& name) {
  const auto found = CurrentAssetDict().find(name);
  // An entry with an empty path counts as not found, so a caller that gets a value never gets an
  // empty one.
  if (found == CurrentAssetDict().end() || found->second.empty()) return std::nullopt;
  return found->second;
}

void VeltoraProductAssetLoader::LoadAsset(const std::string& name) {
  if (const auto path = GetAssetPath(name)) onAssetPathFound.Raise(*path);
}

void VeltorProductUiTextDocumentItem::Describe(TypeBuilder<VeltorProductUiTextDocumentItem>& type) {
  type.Fields(FIELD(lang), FIELD(assetDocName));
}

void VeltorProductUiTextDocument::Describe(TypeBuilder<VeltorProductUiTextDocument>& type) {
  type.Fields(FIELD(documents), FIELD(mText));
  type.Operations(OPERATION(LoadText));
}

void VeltorProductUiTextDocument::OnEnabled() {
  Listen(Localization().onLanguageChanged, &VeltorProductUiTextDocument::LoadText);
  // Without this first call the label would keep its old text until the language changes.
  LoadText();
}

void VeltorProductUiTextDocument::LoadText() {
  // The fallback to the first document below needs the list to hold at least one.
  if (!mText || documents.empty()) return;
  auto document = std::ranges::find_if(documents, [](const VeltorProductUiTextDocumentItem& item) {
    return LocalizationHelper::AreTheSameLanguageCode(item.lang, Localization().CurrentLanguageCode());
  });
  if (document == documents.end()) document = documents.begin();
  const auto path = VeltoraProductAssetLoader::GetAssetPath(document->assetDocName);
  if (!path) return;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::string text = ReadFile(*path);
  // The mark would otherwise reach the label as part of the text: the bytes EF BB BF 48 69 give
  // "Hi", and a file without the mark is shown whole.
  mText->SetText(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
}

}  // namespace veltora
