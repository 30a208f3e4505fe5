/*
 * Turns an archive into a `Package` that the content library searches, and takes it out again.
 * `LoadedBundles` owns the `Bundle` objects, callers get handles, and the package is shared
 * between bundle and library.
 */
#include "engine/content/bundle.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/scene/background.h"

namespace veltora {
namespace {

struct LoadedBundles {
  std::map<const Bundle*, std::unique_ptr<Bundle>> all;
};

}  // namespace

Ref<Bundle> Bundle::Load(const Path& file) { return Register(ContentFiles::OfArchive(file)); }

Task<Ref<Bundle>> Bundle::LoadAsync(Path file) {
  // Only opening the archive runs in the background; `Register`, which changes the shared lists,
  // waits for the result.
  co_return Register(co_await InBackground([file] { return ContentFiles::OfArchive(file); }));
}

Ref<Bundle> Bundle::Register(std::shared_ptr<const ContentFiles> files) {
  auto made = std::make_unique<Bundle>();
  Bundle& bundle = *made;
  bundle.package_ = std::make_shared<Package>(std::move(files));
  Content().AddBundle(bundle.package_);
  Slot<LoadedBundles>().all[&bundle] = std::move(made);
  return bundle;
}

std::vector<std::string> Bundle::SceneNames() const {
  std::vector<std::string> names;
  for (const std::string& path : package_->Files().Paths()) {
    if (KindOfContent(path) == ContentKind::Scene) names.emplace_back(NameOfContent(path));
  }
  return names;
}

void Bundle::Unload(bool withLoadedObjects) {
  auto entry = Slot<LoadedBundles>().all.extract(this);
  // A second call finds no entry and does nothing.
  if (!entry) return;
  MarkDestroyed();
  Bury(std::move(entry.mapped()));
  Content().RemoveBundle(*package_);
  // Comes after `RemoveBundle`, which still reads the package's loaded templates. The bundle's own
  // share keeps the package alive until here.
  if (withLoadedObjects) package_->DestroyLoaded();
}

}  // namespace veltora
