/*
 * Finds content across the installation's folders and the loaded bundles, and keeps track of what
 * was made from it. `Open` sets the folders and `Rescan` rereads them, followed by settings and
 * texts. Lookups go through `Packages`, whose order is the installation first and then bundles as
 * they were added. Templates of removed bundles are held in `strayTemplates_` while something
 * refers to them, and converted assets are remembered in `converted_` without being kept alive.
 */
#include "engine/content/content_library.h"

#include <ranges>

#include "engine/content/files/content_path.h"
#include "engine/content/files/data_folder.h"
#include "engine/content/reading/site.h"
#include "engine/content/resources.h"
#include "engine/content/scene_files.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/scenes.h"
#include "engine/system/folders.h"
#include "engine/system/language_preference.h"
#include "engine/text/localization/term_source.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

/// Whether there is a handle to the object, beyond the caller's `ownHandles`, or to anything in it.
bool IsReferredTo(const SceneObject& object, long ownHandles = 0) {
  // The count includes one share that is no handle, hence the subtraction.
  const auto handlesTo = [](const Object& target) { return target.GetLifeline().use_count() - 1; };
  if (handlesTo(object) > ownHandles) return true;
  for (const auto& component : object.Components()) {
    if (handlesTo(*component) > 0) return true;
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    // Children are checked without an allowance, since the caller's own handles are to the root
    // only.
    if (IsReferredTo(object.Child(i))) return true;
  }
  return false;
}

}  // namespace

void ApplicationSettings::Describe(TypeBuilder<ApplicationSettings>& type) {
  type.Fields(FIELD(name), FIELD(company), FIELD(version), FIELD(scenes));
}

// Starting with no folders gives a valid, empty package, so lookups work before `Open`.
ContentLibrary::ContentLibrary() : installation_(ContentFiles::OfFolders({})) {}

void ContentLibrary::Open(const std::string& folders) {
  std::vector<Path> roots = SplitLayers(folders);
  // One existing folder is enough. The check comes before any member changes, so a failed call
  // leaves the content that was open.
  if (std::ranges::none_of(roots, FolderExists)) throw Error("There is no content folder \"{}\"", folders);
  roots_ = std::move(roots);
  Scenes().SetSource(std::make_shared<SceneFiles>());
  Rescan();
}

void ContentLibrary::Rescan() {
  installation_.ReplaceFiles(ContentFiles::OfFolders(roots_));
  if (!roots_.empty()) Slot<Folders>().data = MergedDataFolder(roots_);
  ReadSettings();
  // Texts must be known before the first label asks for one. A source announces itself when it is loaded.
  const bool hasTerms = !LoadAllResources<TermSource>("").empty();
  // The language is restored once, at the first scan that finds texts. Later scans leave it alone,
  // so they do not undo a change made while running.
  if (hasTerms && !std::exchange(languageRestored_, true)) RestoreLanguage();
}

void ContentLibrary::ReadSettings() {
  // Back to the defaults first, so values do not linger when the file is gone or no longer names
  // them.
  settings_ = {};
  if (!installation_.Files().Has(kApplicationFile)) return;
  const Document& document = installation_.Parse(std::string(kApplicationFile));
  Loading loading(*this);
  // Reading needs an object that the values belong to; the settings have none, so an empty one
  // stands in.
  Object nobody;
  Site site(loading, document, nobody);
  ValueReader(site).ReadValue(ValueTypeOf<ApplicationSettings>(), &settings_, document.root);
  loading.Finish();
}

void ContentLibrary::AddBundle(std::shared_ptr<Package> bundle) {
  bundles_.push_back(std::move(bundle));
  // The result is not needed: loading the bundle's term sources is what makes them announce
  // themselves.
  LoadAllResources<TermSource>("");
}

void ContentLibrary::RemoveBundle(const Package& bundle) {
  // Templates left by bundles removed earlier are swept here, before this bundle's are added. The
  // old list is swapped out first, because those still in use are put back into the member during
  // the loop.
  for (const Ref<SceneObject>& stray : std::exchange(strayTemplates_, {})) {
    if (!stray) continue;
    // The 1 allows for `stray` itself, which is a handle in the list being walked. Without it no
    // template would ever count as unused.
    IsReferredTo(*stray, 1) ? strayTemplates_.push_back(stray) : stray->DestroyNow();
  }
  for (const auto& [path, loaded] : bundle.AllLoaded()) {
    // Instances or fields may still refer to these templates, so they are held until a later
    // removal finds them unused.
    if (loaded.root) strayTemplates_.push_back(loaded.root);
  }
  std::erase_if(bundles_, [&](const auto& known) { return known.get() == &bundle; });
}

std::vector<Package*> ContentLibrary::Packages() {
  std::vector<Package*> packages{&installation_};
  for (const auto& bundle : bundles_) packages.push_back(bundle.get());
  return packages;
}

std::vector<ContentFile> ContentLibrary::FilesNamed(Package* own, std::string_view path) {
  std::vector<Package*> packages = own ? std::vector{own} : Packages();
  // Content in a bundle sees its own files first and then the installation's, but not those of
  // other bundles. Without `own`, all packages are searched.
  if (own && own != &installation_) packages.push_back(&installation_);
  std::vector<ContentFile> files;
  for (Package* package : packages) {
    for (std::string& match : package->Files().Matching(path)) files.push_back({package, std::move(match)});
  }
  return files;
}

std::vector<ContentFile> ContentLibrary::FilesBelow(std::string_view prefix) {
  std::vector<ContentFile> files;
  for (Package* package : Packages()) {
    for (const std::string& path : package->Files().StartingWith(prefix)) files.push_back({package, path});
  }
  return files;
}

std::optional<ContentFile> ContentLibrary::FindScene(std::string_view name) {
  const std::vector<Package*> packages = Packages();
  // The files' names are known composed, whichever way the name is spelt.
  const std::string composed = ComposedFileName(name);
  // Backwards, so the bundle added last wins over earlier ones and the installation comes last.
  for (Package* package : packages | std::views::reverse) {
    for (const std::string& path : package->Files().Paths()) {
      // A scene can be given by its bare name, by its path without the extension or by its full
      // path.
      const bool isNamed = NameOfContent(path) == composed || WithoutExtension(path) == composed || path == composed;
      if (isNamed && KindOfContent(path) == ContentKind::Scene) return ContentFile{package, path};
    }
  }
  return {};
}

std::vector<std::pair<Ref<Object>, std::string>> ContentLibrary::LoadedReferences() {
  std::vector<std::pair<Ref<Object>, std::string>> references;
  const auto add = [&](const Ref<Object>& object, const std::string& reference) {
    if (!object) return;
    references.emplace_back(object, reference);
    // Keys are ordered by source id and then by type, with null lowest. For id 7 the range from
    // (7, null) up to (8, null) thus holds every conversion of that asset.
    const auto end = converted_.lower_bound({object.Id() + 1, nullptr});
    for (auto made = converted_.lower_bound({object.Id(), nullptr}); made != end; ++made) {
      // A converted asset gets the reference of its source, as it has no file of its own.
      if (const Ref<Asset> result = made->second.Lock()) references.emplace_back(result, reference);
    }
  };
  for (Package* package : Packages()) {
    for (const auto& [path, loaded] : package->AllLoaded()) {
      const std::string reference = "@" + path;
      add(loaded.main.Lock(), reference);
      add(loaded.root, reference);
      for (const auto& [name, asset] : loaded.named) add(asset.Lock(), fmt::format("{}#{}", reference, name));
    }
  }
  return references;
}

Ref<Asset> ContentLibrary::Convert(Asset& asset, const TypeInfo& to) {
  const Importers::Conversion* conversion = Slot<Importers>().FindConversion(asset.Type(), to);
  if (!conversion) return {};
  // The key uses the type the conversion makes and not the one asked for, so requests served by
  // the same conversion share one result.
  const std::pair key(asset.Id(), conversion->to);
  if (Ref<Asset> known = converted_.contains(key) ? converted_[key].Lock() : nullptr) return known;
  // Only a miss gets here, so entries whose assets are gone are cleared just before a new one is
  // added.
  std::erase_if(converted_, [](const auto& entry) { return !entry.second.Lock(); });
  Ref<Asset> result = conversion->convert(asset);
  if (result && result->name.empty()) result->name = asset.name;
  converted_[key] = result;
  return result;
}

}  // namespace veltora
