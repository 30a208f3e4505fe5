/*
 * Flips menu tiles between two faces and keeps at most one of the enabled tiles on. The tiles
 * share a list of those enabled and the name of the last one turned on. A change of state updates
 * these, shows or hides the menu page, starts the flip and then raises the event; `OnFrame`
 * carries out the turn over the following frames.
 */
#include "widgets/menus/menu_tile_item.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "widgets/menus/page_menus.h"

namespace veltora {
namespace {

struct Tiles {
  std::optional<std::string> lastActiveItemName;
  std::vector<Ref<MenuTileItem>> itemList;
};

Tiles& AllTiles() { return Slot<Tiles>(); }

void Show(const Ref<SceneObject>& face, bool shown) {
  if (face) face->SetActive(shown);
}

}  // namespace

void MenuTileItem::Describe(TypeBuilder<MenuTileItem>& type) {
  type.Fields(FIELD(animationTime), FIELD(target), FIELD(frontFace), FIELD(backFace), FIELD(pageWidgetName),
              FIELD(widgetMenu), FIELD(onEventChange));
  type.Properties(PROPERTY(State));
  type.Operations(OPERATION(SetOn), OPERATION(SetOff), OPERATION(Init), OPERATION(InitAnination));
}

void MenuTileItem::SetState(bool on) {
  if (on == state_) return;
  on ? SetOn() : SetOff();
}

void MenuTileItem::SetOn() {
  state_ = true;
  // Set before the others are turned off: `SetOff` hides the menu only for the tile named here.
  // Going from A to B, A finds B's name and leaves the menu open for B's page.
  AllTiles().lastActiveItemName = Name();
  // Loops over a copy, because the event raised by `SetOff` may enable or disable tiles and so
  // change the list.
  for (const Ref<MenuTileItem>& other : std::vector(AllTiles().itemList)) {
    if (other && other.Get() != this && other->state_) other->SetOff();
  }
  if (widgetMenu) widgetMenu->ShowPage(pageWidgetName);
  InitAnination();
  onEventChange.Raise(true);
}

void MenuTileItem::SetOff() {
  state_ = false;
  if (AllTiles().lastActiveItemName == Name()) {
    AllTiles().lastActiveItemName.reset();
    if (widgetMenu) widgetMenu->Hide();
  }
  InitAnination();
  onEventChange.Raise(false);
}

void MenuTileItem::InitAnination() {
  currentTime_ = 0;
  // Brought into 0 to 360, so -180 starts as 180. Starting from the present angle lets a click
  // during a flip turn back from there.
  fromRotation_ = target ? std::fmod(ToEuler(target->LocalRotation()).y + 360.0f, 360.0f) : 0;
  toRotation_ = state_ ? 180.0f : 0.0f;
  isAnimating_ = true;
}

void MenuTileItem::OnFrame() {
  if (!isAnimating_) return;
  // Without an animation time, 2 lies past the end, so the next frame goes straight to the final
  // pose.
  const float p = animationTime > 0 ? currentTime_ / animationTime : 2;
  if (p <= 1) {
    const float t = Clamp01(p);
    // Eases in and out: a quarter of the time gives 0.15625, or about 28 degrees of a turn from 0
    // to 180.
    const float s = t * t * (3 - 2 * t);
    if (target) {
      const Vec3 euler = ToEuler(target->LocalRotation());
      target->SetLocalEuler({euler.x, fromRotation_ + (toRotation_ - fromRotation_) * s, euler.z});
    }
    // Until half way the face of the state before the click shows.
    const bool oldFace = p <= 0.5f;
    Show(frontFace, oldFace == state_);
    Show(backFace, oldFace != state_);
  } else {
    isAnimating_ = false;
    if (target) {
      const Vec3 euler = ToEuler(target->LocalRotation());
      target->SetLocalEuler({euler.x, toRotation_, euler.z});
    }
    Show(frontFace, !state_);
    Show(backFace, state_);
  }
  // Advanced after drawing, so a flip's first frame shows its starting angle.
  currentTime_ += Clock().Delta();
}

void MenuTileItem::Init() {
  if (std::exchange(isInit_, true)) return;
  // Happens once per tile, on its first enable, so enabling it again later does not reopen the
  // page.
  if (AllTiles().lastActiveItemName == Name() && !state_) SetOn();
}

void MenuTileItem::OnEnabled() {
  Init();
  std::vector<Ref<MenuTileItem>>& items = AllTiles().itemList;
  if (std::find(items.begin(), items.end(), Ref<MenuTileItem>(this)) == items.end()) items.emplace_back(this);
}

// The remembered name is left alone, as a tile of that name created later relies on it to come on.
void MenuTileItem::OnDisabled() { std::erase(AllTiles().itemList, Ref<MenuTileItem>(this)); }

}  // namespace veltora
