/*
 * Keeps pointers at the screen's border for scene points that are out of view. An enabled item
 * reports to the manager, which makes its pointer at the first report; containers register
 * themselves likewise. The manager's cycle then has each item classify its point into a screen
 * region and report it back through UpdateItem, and moves the pointer into the first container for
 * that region. One frame later the containers show or hide themselves by their child count.
 */
#include "viewer/points/poi_hubs.h"

#include "engine/core/type_builder.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/instantiate.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {

void PoiHubItemUi::Describe(TypeBuilder<PoiHubItemUi>& type) {
  type.Fields(FIELD(timeLabel), FIELD(titleLabel), FIELD(subtitleLabel), FIELD(image));
  type.Operations(OPERATION(Init));
}

void PoiHubItemUi::Init(const std::string& title, const std::string& subtitle, int time, const Ref<Sprite>& sprite,
                        bool handleTimeLabel) {
  if (titleLabel) titleLabel->SetText(title);
  if (subtitleLabel) {
    subtitleLabel->SetText(subtitle);
    subtitleLabel->Owner().SetActive(!subtitle.empty());
  }
  // When the flag is off the time label is left exactly as its template has it.
  if (handleTimeLabel && timeLabel) {
    timeLabel->SetText(fmt::format("{}<size=0.8e>min</size>", time));
    timeLabel->Owner().SetActive(time > 0);
  }
  if (image) {
    image->Owner().SetActive(static_cast<bool>(sprite));
    if (sprite) image->SetSprite(sprite);
  }
}

// Items.

void PoiHubItem::Describe(TypeBuilder<PoiHubItem>& type) {
  type.Fields(FIELD(languageSource), FIELD(title), FIELD(showSubtitle), FIELD(subtitle), FIELD(time), FIELD(sprite),
              FIELD(customUIPrefab), FIELD(DivideWidthBy), FIELD(DivideHeightBy), FIELD(screenPixelVisibilityOffset));
  type.Operations(OPERATION(Refresh));
}

namespace {

// Without a source of its own, an item's term goes to the general translation.
std::string TranslateIn(const Ref<TermSource>& source, const std::string& term) {
  return source ? source->Translate(term) : Translate(term);
}

// Row 0 is the bottom of the screen and column 0 its left. Only cell (1, 1) keeps the old region,
// and it is tested before the clamp; cells past index 2 count as the last, so column 4 in row 1
// gives RIGHT.
ScreenHubPosition Classify(int column, int row, ScreenHubPosition unchanged) {
  using P = ScreenHubPosition;
  static constexpr P kGrid[3][3] = {
      {P::BOTTOM_LEFT, P::BOTTOM, P::BOTTOM_RIGHT}, {P::LEFT, P::NONE, P::RIGHT}, {P::TOP_LEFT, P::TOP, P::TOP_RIGHT}};
  if (row == 1 && column == 1) return unchanged;
  return kGrid[std::clamp(row, 0, 2)][std::clamp(column, 0, 2)];
}

}  // namespace

std::string PoiHubItem::Title() const { return TranslateIn(languageSource, title); }
std::string PoiHubItem::SubTitle() const { return showSubtitle ? TranslateIn(languageSource, subtitle) : ""; }

void PoiHubItem::OnEnabled() {
  poiHubManager = FindFirst<PoiHubManager>();
  // Reports the region known so far; for an item new to the manager this makes the pointer.
  if (poiHubManager) poiHubManager->UpdateItem(this, screenHubPosition);
}

void PoiHubItem::Refresh() {
  const Ref<Camera> camera = poiHubManager ? poiHubManager->ActiveCamera() : nullptr;
  // Without a usable camera the last region stands and nothing is reported.
  if (!camera) return;
  const Vec2 screen(Slot<Screen>().Size());
  const Vec3 position = Owner().Position();
  const ScreenPoint seen = ProjectToScreen(camera.Get(), position, screenPixelVisibilityOffset, screen);
  // The point of a part that is not shown, as the key of a solid shaft swapped for a hollow one, points nowhere.
  const Ref<PointOfInterestOverlay2> overlay = Get<PointOfInterestOverlay2>();
  // A point without an overlay, or whose overlay has no target, counts as shown.
  const bool partShown = !overlay || !overlay->targetTransform || overlay->targetTransform->IsActiveInHierarchy();
  if (seen.onScreen || !partShown) {
    screenHubPosition = ScreenHubPosition::NONE;
  } else {
    Vec3 point = camera->WorldToScreenPoint(position);
    if (point.z < 0) point = -point;
    const Vec2 capped = glm::clamp(Vec2(point), Vec2(0), screen);
    // Divisors below 1 count as 1. On a 1920 by 1080 screen in 3 by 3 cells, a point at (2500,
    // 500) is capped to (1920, 500); cells of 640 by 360 give index (3, 1), which Classify clamps
    // to RIGHT.
    const Vec2 cell = screen / Vec2(std::max(DivideWidthBy, 1), std::max(DivideHeightBy, 1));
    // A point on the right or top edge lies as many cells in as there are columns or rows, which need not fit an int.
    const Int2 index(FloorToInt(capped.x / cell.x), FloorToInt(capped.y / cell.y));
    screenHubPosition = Classify(index.x, index.y, screenHubPosition);
  }
  poiHubManager->UpdateItem(this, screenHubPosition);
}

// Containers.

void PoiHubParentUi::Describe(TypeBuilder<PoiHubParentUi>& type) {
  type.Fields(FIELD(parentTr), FIELD(screenPosition), FIELD(arrowLeft), FIELD(arrowRight), FIELD(arrowTop),
              FIELD(arrowBottom));
  type.Operations(OPERATION(SetItem), OPERATION(Refresh), OPERATION(ChangeState), OPERATION(Show), OPERATION(Hide));
}

// Corners light two arrows, TOP_LEFT for one the top and the left; NONE lights none.
void PoiHubParentUi::OnEnabled() {
  if (const Ref<PoiHubManager> manager = FindFirst<PoiHubManager>()) manager->RegisterHubParentItemUI(this);
  using P = ScreenHubPosition;
  const P p = screenPosition;
  const auto set = [](const Ref<SceneObject>& arrow, bool on) {
    if (arrow) arrow->SetActive(on);
  };
  set(arrowTop, p == P::TOP_LEFT || p == P::TOP || p == P::TOP_RIGHT);
  set(arrowBottom, p == P::BOTTOM_LEFT || p == P::BOTTOM || p == P::BOTTOM_RIGHT);
  set(arrowLeft, p == P::TOP_LEFT || p == P::LEFT || p == P::BOTTOM_LEFT);
  set(arrowRight, p == P::TOP_RIGHT || p == P::RIGHT || p == P::BOTTOM_RIGHT);
}

void PoiHubParentUi::SetItem(const Ref<SceneObject>& pointer) {
  if (!pointer || !parentTr) return;
  pointer->SetParent(parentTr, Keep::WorldPose);
  // Keeping the world pose can alter the local scale to make up for the new parent's, so it is set
  // back to 1.
  pointer->SetLocalScale(Vec3(1));
}

// This can switch off the container's own object, so the manager's cycle is what calls it and can
// bring it back.
void PoiHubParentUi::Refresh() { ChangeState(parentTr && parentTr->ChildCount() > 0); }

void PoiHubParentUi::ChangeState(bool shown) { Owner().SetActive(shown); }

// The manager.

void PoiHubManager::OrganizableHub::Describe(TypeBuilder<OrganizableHub>& type) {
  type.Fields(FIELD(name), FIELD(screenPosition), FIELD(item), FIELD(itemUi));
}

void PoiHubManager::Describe(TypeBuilder<PoiHubManager>& type) {
  type.Fields(FIELD(refreshRate), FIELD(pointerPrefab), FIELD(pointerDefaultParent), FIELD(cameras));
  type.Operations(OPERATION(UpdateItem), OPERATION(RegisterHubParentItemUI));
}

Ref<Camera> PoiHubManager::ActiveCamera() {
  const auto usable = [](const Ref<Camera>& camera) {
    return camera && camera->Owner().IsActiveInHierarchy() && camera->IsEnabled();
  };
  // The camera in use is kept even when one earlier in the list becomes usable again.
  if (usable(currentCamera)) return currentCamera;
  currentCamera = nullptr;
  for (const Ref<Camera>& camera : cameras) {
    if (usable(camera)) return currentCamera = camera;
  }
  return nullptr;
}

void PoiHubManager::UpdateItem(const Ref<PoiHubItem>& item, ScreenHubPosition position) {
  // There is one record for each item; a known item only changes its region, and its pointer moves
  // in the next pass of the cycle.
  const auto found = std::ranges::find(organizableHubs, item, &OrganizableHub::item);
  if (found != organizableHubs.end()) {
    found->screenPosition = position;
    return;
  }
  const bool custom = static_cast<bool>(item->customUIPrefab);
  const Ref<PoiHubItemUi>& model = custom ? item->customUIPrefab : pointerPrefab;
  // Nothing is recorded here, so the item stays out of the cycle until it reports again.
  if (!model) return LogError("{} has no pointer template for {}", Name(), item->Name());
  const Ref<PoiHubItemUi> pointer = Instantiate(model, pointerDefaultParent);
  pointer->Init(item->Title(), item->SubTitle(), item->Time(), item->Sprite(), !custom);
  // The name is the title at the time of creation; Refill rewords the pointer but not this.
  organizableHubs.push_back({item->Title(), position, item, pointer});
}

void PoiHubManager::RegisterHubParentItemUI(const Ref<PoiHubParentUi>& hub) {
  // Containers register at every enabling, so one already listed is passed over.
  if (std::ranges::find(poiHubParentItemUis, hub) == poiHubParentItemUis.end()) poiHubParentItemUis.push_back(hub);
}

void PoiHubManager::OnEnabled() {
  Listen(Localization().onLanguageChanged, &PoiHubManager::Refill);
  // The language may have changed while the manager was off.
  Refill();
  Start(Cycle());
}

void PoiHubManager::Refill() {
  for (const OrganizableHub& hub : organizableHubs) {
    // Items and pointers can be destroyed between two cycles, before the cleanup in Cycle drops
    // their records.
    if (!hub.item || !hub.itemUi) continue;
    hub.itemUi->Init(hub.item->Title(), hub.item->SubTitle(), hub.item->Time(), hub.item->Sprite(),
                     !hub.item->customUIPrefab);
  }
}

Routine PoiHubManager::Cycle() {
  while (true) {
    // The pointer of an item that is gone points at nothing.
    std::erase_if(organizableHubs, [](const OrganizableHub& hub) {
      if (hub.item) return false;
      if (hub.itemUi) hub.itemUi->Owner().Destroy();
      return true;
    });
    std::erase_if(poiHubParentItemUis, [](const Ref<PoiHubParentUi>& hub) { return !hub; });
    // The index and the copied item reference stay usable if a call in the loop makes the list
    // grow, which would invalidate an iterator.
    for (std::size_t i = 0; i < organizableHubs.size(); ++i) {
      const Ref<PoiHubItem> item = organizableHubs[i].item;
      if (!item) continue;
      item->Refresh();
      const ScreenHubPosition position = item->CurrentSreenPosition();
      // The first container that matches takes the pointer; with no match it stays under its
      // present parent. The loop walks a copy, as a container that registers meanwhile would
      // change the list.
      for (const Ref<PoiHubParentUi>& hub : std::vector(poiHubParentItemUis)) {
        if (!hub || !hub->Match(position)) continue;
        if (i < organizableHubs.size() && organizableHubs[i].itemUi) hub->SetItem(&organizableHubs[i].itemUi->Owner());
        break;
      }
    }
    co_await NextFrame();
    // Containers count their children only after all pointers have moved, so one that lost a
    // pointer and gained another in the same pass stays shown. Showing one can run OnEnabled,
    // which registers, hence the copy.
    for (const Ref<PoiHubParentUi>& hub : std::vector(poiHubParentItemUis)) {
      if (hub) hub->Refresh();
    }
    co_await Seconds(refreshRate);
  }
}

}  // namespace veltora
