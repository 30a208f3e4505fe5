/*
 * Arranges items on a circle and animates a menu around them. CircleMenu changes the layout's
 * radius through AnimeCircle, and the layout places its members again from that radius. Clicks on
 * the main button or on an item end in OpenMenu or CloseMenu, which set a moving state and start a
 * routine; the routine sets the resting state as its last step. That state is the lock that holds
 * off further requests, so each way out of a move has to reach opened or closed. The two Immediate
 * methods give the same end poses without animation or sound.
 */
#include "widgets/radial/circle_menu.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/playback/audio_source.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "kit/services/helpers.h"
#include "widgets/sound/play_sound_on_click.h"

namespace veltora {
namespace {

/// Turns one direction into the other about the origin, and moves between their lengths.
Vec3 SlerpPoint(Vec3 from, Vec3 to, float t) {
  // From (2,0,0) to (0,4,0) at t = 0.5, the direction turns 45 degrees and the length is 3, which
  // gives about (2.12, 2.12, 0).
  t = Clamp01(t);
  const float fromLength = glm::length(from), toLength = glm::length(to);
  // A point at the origin has no direction, and dividing by its length would give NaN, so such a
  // pair is joined by a straight line.
  if (fromLength < 1e-6f || toLength < 1e-6f) return glm::mix(from, to, t);
  const Vec3 a = from / fromLength, b = to / toLength;
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
  const float angle = std::acos(Clamp(glm::dot(a, b), -1.0f, 1.0f));
  // For nearly equal directions sin(angle) is close to zero and is a divisor below; a straight
  // line differs from the arc by next to nothing here.
  if (angle < 1e-4f) return glm::mix(from, to, t);
  Vec3 direction;
  if (std::abs(angle - glm::pi<float>()) < 1e-4f) {
    // Opposite directions: turn about any axis that is square to them.
    const Vec3 axis =
        glm::normalize(std::abs(a.x) < 0.9f ? glm::cross(a, Vec3(1, 0, 0)) : glm::cross(a, Vec3(0, 1, 0)));
    // For a = (1,0,0) the axis is (0,0,1), so halfway the direction is (0,1,0). The sine formula
    // cannot serve here, because sin(pi) is zero as well.
    direction = glm::angleAxis(angle * t, axis) * a;
  } else {
    direction = (std::sin((1 - t) * angle) * a + std::sin(t * angle) * b) / std::sin(angle);
  }
  return direction * glm::mix(fromLength, toLength, t);
}

}  // namespace

void CircleLayout::Describe(TypeBuilder<CircleLayout>& type) {
  type.Base<LayoutGroup>();
  // FIELD_AS pairs each member with a name that differs from the member's own, so the two can be
  // changed separately.
  type.Fields(FIELD_AS("m_CellSize", cellSize_), FIELD_AS("m_CircleRadius", circleRadius_),
              FIELD_AS("m_InverseCircle", inverseCircle_), FIELD_AS("m_CircleOffset", circleOffset_),
              FIELD_AS("m_CircleRange", circleRange_));
  type.Properties(PROPERTY_AS("cellSize", CellSize, SetCellSize),
                  PROPERTY_AS("circleRadius", CircleRadius, SetCircleRadius),
                  PROPERTY_AS("inverseCircle", InverseCircle, SetInverseCircle),
                  PROPERTY_AS("circleOffset", CircleOffset, SetCircleOffset),
                  PROPERTY_AS("circleRange", CircleRange, SetCircleRange));
}

// Room for the whole circle plus half a cell on either side: 2 * 200 + 100 = 500 with the
// defaults. The number of members and `circleRange_` play no part, so a short arc asks for as much
// as a full circle.
LayoutSizes CircleLayout::MeasureChildren(int axis) {
  const float size = 2 * circleRadius_ + cellSize_[axis];
  return {size, size, 0};
}

void CircleLayout::Arrange(int axis) {
  const std::size_t n = Members().size();
  if (n == 0) return;
  // Dividing by n, not n - 1, keeps the last member off the first on a full circle. On an arc it
  // leaves the end free: three members over 90 degrees stand at 0, 30 and 60.
  const float step = (inverseCircle_ ? -1.0f : 1.0f) * circleRange_ / static_cast<float>(n);
  const float room = GetRectangle().Size()[axis];
  for (std::size_t i = 0; i < n; ++i) {
    // An empty member is skipped but still counts in n, so its place on the circle stays open.
    if (!Members()[i]) continue;
    const float angle = glm::radians(circleOffset_ + static_cast<float>(i) * step);
    const float along = axis == kHorizontal ? std::cos(angle) : std::sin(angle);
    // The inset centres the cell, then shifts it along the axis. With 500 of room, cells of 100
    // and a radius of 200, the member at angle 0 gets a horizontal inset of 200 + 200 = 400, flush
    // with the far edge.
    Members()[i]->SetInsetAndSize(axis, (room - cellSize_[axis]) / 2 + along * circleRadius_, cellSize_[axis]);
  }
}

void CircleMenu::Describe(TypeBuilder<CircleMenu>& type) {
  type.Fields(FIELD(backgroundImage), FIELD(reducedTarget), FIELD(deployedTarget), FIELD(circleGroup),
              FIELD(canvasGroup), FIELD(circleAnimationTime), FIELD(circleAnimationCurve), FIELD(btnLerpTime),
              FIELD(mainBtn), FIELD(mainPicto), FIELD(activeBtnSprite), FIELD(soundOpenButtonClick),
              FIELD(soundOpenCircleAnime), FIELD(soundCloseButtonClick), FIELD(soundCloseCircleAnime),
              FIELD(searchAudioSourceInParent), FIELD(source), FIELD_AS("m_MenuState", menuState_));
  type.Properties(PROPERTY_AS("menuState", MenuState, SetMenuState));
  type.Operations(OPERATION(ToggleMenu), OPERATION(OpenMenu), OPERATION(CloseMenu), OPERATION(OpenImmediate),
                  OPERATION(CloseImmediate), OPERATION(SetState), OPERATION(IsInTransition),
                  OPERATION(OnMainBtnClicked), OPERATION(OnMenuBtnClicked), OPERATION(AnimeCircle),
                  OPERATION(PlaySound));
}

// A source that is already assigned wins. The search in the parents has no fallback, so `source`
// may stay empty, which PlaySound accepts; without that search, one is added to the menu's own
// object when it has none.
void CircleMenu::OnCreated() {
  if (source) return;
  if (searchAudioSourceInParent) {
    source = Owner().GetInParents<AudioSource>(Search::WithInactive);
  } else {
    source = Get<AudioSource>();
    if (!source)
      source = Owner().Add<AudioSource>([](AudioSource& added) {
        added.playOnEnable = false;
        added.spatialBlend = 0;
      });
  }
}

void CircleMenu::OnEnabled() {
  // Setup runs on the first enabling only. A second run would add the click handlers again and
  // could take the radius of a folded circle, often 0, as the full one.
  if (std::exchange(isInit_, true)) return;
  if (circleGroup) {
    for (const Ref<CircleMenuItem>& item :
         circleGroup->Owner().GetAllInChildren<CircleMenuItem>(Search::WithInactive)) {
      item->onItemClick.Add(this, &CircleMenu::OnMenuBtnClicked);
      const Ref<Toggle> toggle = item->Get<Toggle>();
      // The item that is on is the one chosen last time, so its icon, or its lack of one, is the main button's.
      if (toggle && toggle->IsOn()) activeBtnSprite = item->displaySelectedSprite;
    }
    // Has to be read before the first AnimeCircle call, which overwrites the layout's radius with
    // a share of this one.
    circleGroupInitialDistance_ = circleGroup->CircleRadius();
  }
  if (mainBtn) mainBtn->onClick.Add(this, &CircleMenu::OnMainBtnClicked);
  // Brings the scene in line with the stored state. A menu stored in mid-move plays that move to
  // its end, since only then does it accept requests.
  switch (menuState_) {
    case menuStateEnum::closed:
      Start(Helpers::InvokeWaitEndFrame([this] { CloseImmediate(); }, 1));
      break;
    case menuStateEnum::closing:
      Start(CloseAnimation());
      break;
    case menuStateEnum::opening:
      Start(OpenAnimation());
      break;
    case menuStateEnum::opened:
      Start(Helpers::InvokeWaitEndFrame([this] { OpenImmediate(); }, 1));
      break;
  }
}

void CircleMenu::OnDisabled() {
  // The animation has stopped with the component; left in its state, the menu would refuse every request from now on.
  if (menuState_ == menuStateEnum::opening) OpenImmediate();
  // OpenImmediate has already turned opening into opened, so at most one of these two lines acts.
  if (menuState_ == menuStateEnum::closing) CloseImmediate();
}

void CircleMenu::SetMenuState(menuStateEnum state) {
  if (state != menuState_ && !IsInTransition()) menuState_ = state;
}

void CircleMenu::ToggleMenu() {
  if (IsInTransition()) return;
  menuState_ == menuStateEnum::opened ? CloseMenu() : OpenMenu();
}

void CircleMenu::OpenMenu() {
  if (IsInTransition()) return;
  // Set before the routine starts, so that requests are refused from its first step on.
  menuState_ = menuStateEnum::opening;
  // A hidden menu runs no animation: left opening, it would refuse every request from then on.
  if (!Start(OpenAnimation()).WasStarted()) OpenImmediate();
}

void CircleMenu::CloseMenu() {
  if (IsInTransition()) return;
  menuState_ = menuStateEnum::closing;
  if (!Start(CloseAnimation()).WasStarted()) CloseImmediate();
}

// During a move CloseMenu does nothing, yet the item's icon is still remembered. An item without
// an icon keeps the previous one.
void CircleMenu::OnMenuBtnClicked(const Ref<CircleMenuItem>& item) {
  if (!item) return;
  if (item->autoCloseMenu) CloseMenu();
  if (item->displaySelectedSprite) activeBtnSprite = item->displaySelectedSprite;
}

void CircleMenu::AnimeCircle(float t) {
  if (circleGroup) circleGroup->SetCircleRadius(circleAnimationCurve.Evaluate(t) * circleGroupInitialDistance_);
  if (!canvasGroup) return;
  canvasGroup->SetAlpha(t);
  // At 0 the invisible items must not catch clicks meant for what lies behind them.
  canvasGroup->blocksRaycasts = t > 0;
}

void CircleMenu::PlaySound(const Ref<AudioClip>& clip) {
  if (clip && source) source->PlayOneShot(clip);
}

void CircleMenu::ShowPicto() {
  if (!mainPicto) return;
  mainPicto->Owner().SetActive(static_cast<bool>(activeBtnSprite));
  if (activeBtnSprite) mainPicto->SetSprite(activeBtnSprite);
}

// The position is cleared after the change of parent because it is relative to the parent. This
// also covers the last bit of travel, as MoveButton stops short of its target.
void CircleMenu::PlaceButtonUnder(const Ref<SceneObject>& target) {
  if (!mainBtn || !target) return;
  SceneObject& button = mainBtn->Owner();
  button.SetParent(target);
  button.SetLocalPosition({});
}

// The targets are taken by value because the routine outlives the call that started it.
Routine CircleMenu::MoveButton(Ref<SceneObject> from, Ref<SceneObject> to) {
  // With a `btnLerpTime` of 0 the body never runs, so nothing is divided by zero. Both positions
  // are read anew each frame, so the button follows targets that move.
  for (float time = 0; time < btnLerpTime; time += Clock().Delta()) {
    if (mainBtn && from && to)
      mainBtn->Owner().SetPosition(SlerpPoint(from->Position(), to->Position(), time / btnLerpTime));
    co_await NextFrame();
  }
}

Routine CircleMenu::OpenAnimation() {
  PlaySound(soundOpenButtonClick);
  co_await MoveButton(reducedTarget, deployedTarget);
  PlaceButtonUnder(deployedTarget);
  if (mainPicto) mainPicto->Owner().SetActive(false);
  PlaySound(soundOpenCircleAnime);
  for (float time = 0; time < circleAnimationTime; time += Clock().Delta()) {
    AnimeCircle(time / circleAnimationTime);
    co_await NextFrame();
  }
  // The loop ends before t reaches 1, so the exact end pose is set here.
  AnimeCircle(1);
  menuState_ = menuStateEnum::opened;
}

Routine CircleMenu::CloseAnimation() {
  PlaySound(soundCloseCircleAnime);
  for (float time = 0; time < circleAnimationTime; time += Clock().Delta()) {
    AnimeCircle(1 - time / circleAnimationTime);
    co_await NextFrame();
  }
  AnimeCircle(0);
  // The icon returns before the button sets off, so it is visible on the way back.
  ShowPicto();
  PlaySound(soundCloseButtonClick);
  co_await MoveButton(deployedTarget, reducedTarget);
  PlaceButtonUnder(reducedTarget);
  // Must stay last: it ends the transition and lets new requests in.
  menuState_ = menuStateEnum::closed;
}

// Does not check for a transition, because OnDisabled and CloseMenu call it to end one.
void CircleMenu::CloseImmediate() {
  AnimeCircle(0);
  ShowPicto();
  PlaceButtonUnder(reducedTarget);
  menuState_ = menuStateEnum::closed;
}

void CircleMenu::OpenImmediate() {
  PlaceButtonUnder(deployedTarget);
  if (mainPicto) mainPicto->Owner().SetActive(false);
  AnimeCircle(1);
  menuState_ = menuStateEnum::opened;
}

void CircleMenuItem::Describe(TypeBuilder<CircleMenuItem>& type) {
  type.Fields(FIELD(autoCloseMenu), FIELD(displaySelectedSprite));
}

}  // namespace veltora
