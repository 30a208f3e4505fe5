/*
 * Manages the life of assets. `Adopt` hands an asset over to its lifeline, `Enable` and `Destroy`
 * run its callbacks guarded, and data assets are also listed weakly so that `DestroyAll` can end
 * those that are left.
 */
#include "engine/core/asset.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"

namespace veltora {
namespace {

struct DataAssets {
  std::vector<std::weak_ptr<Lifeline>> all;
};

}  // namespace

void Asset::Describe(TypeBuilder<Asset>& type) { type.Fields(FIELD(name)); }

Ref<Asset> Asset::Adopt(std::unique_ptr<Asset> asset) {
  if (!asset) return {};
  Ref<Asset> handle = asset.get();
  if (dynamic_cast<DataAsset*>(asset.get())) {
    auto& all = Slot<DataAssets>().all;
    // Expired entries are cleared only when the list would have to grow.
    if (all.size() == all.capacity()) std::erase_if(all, [](const auto& known) { return known.expired(); });
    all.push_back(asset->lifeline_);
  }
  // The asset gives up its own hold on the lifeline, or the two would keep each other alive
  // forever.
  const std::shared_ptr<Lifeline> lifeline = std::move(asset->ownLifeline_);
  lifeline->owned = std::move(asset);
  return handle;
}

void Asset::Enable() {
  // The flag is set first, so `OnEnabled` runs once even if it calls `Enable` itself.
  if (!std::exchange(enabled_, true)) Guarded(this, [this] { OnEnabled(); });
}

void Asset::Destroy() {
  const std::shared_ptr<Lifeline> lifeline = lifeline_.lock();
  if (!lifeline || !lifeline->owned) return;
  // Ownership leaves the lifeline before `OnDestroyed` runs, so a `Destroy` from inside that
  // returns at the check above. The members are still used below, so `Bury` must not delete the
  // asset at once.
  Bury(std::move(lifeline->owned));
  if (enabled_) Guarded(this, [this] { OnDestroyed(); });
  MarkDestroyed();
}

std::string Asset::ObjectPath() const { return fmt::format("{} ({})", name, Type().Name()); }

void DataAsset::Describe(TypeBuilder<DataAsset>&) {}

void DataAsset::DestroyAll() {
  // The list is taken out first, so an asset adopted during the destruction cannot disturb the
  // loop.
  for (const auto& known : std::exchange(Slot<DataAssets>().all, {})) {
    const std::shared_ptr<Lifeline> lifeline = known.lock();
    if (lifeline && lifeline->object) static_cast<Asset*>(lifeline->object)->Destroy();
  }
}

}  // namespace veltora
