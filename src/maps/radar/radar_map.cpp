/*
 * Shows the player and points of interest on a flat plan of the world, and moves the player from
 * clicks on it. Two pairs of reference points, one on the plan and one in the world, give
 * Calibrate a scale, a rotation and an origin, which World2LocalMap and its inverse LocalMap2World
 * share. Calibration therefore has to come before any conversion, and again after a reference
 * point has moved. Each late frame places the plan or the player's marker, then the points of
 * interest and the view sector. A double click or a selected point of interest teleports the
 * player.
 */
#include "maps/radar/radar_map.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics.h"
#include "engine/render/assets/texture.h"
#include "engine/render/components/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "engine/text/numbers.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/shapes.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "kit/services/helpers.h"
#include "viewer/cameras/camera_touch_walker.h"

namespace veltora {
namespace {

/// Angles are measured from the left, as the plan's reference directions are.
constexpr Vec2 kLeft{-1, 0};

// Turns counterclockwise for positive degrees: (1, 0) by 90 gives (0, 1).
Vec2 Turned(Vec2 v, float degrees) {
  const float a = glm::radians(degrees);
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

Vec2 LocalPointIn(const Rectangle& space, const SceneObject& object) {
  return Vec2(space.Owner().PointToLocal(object.Position()));
}

}  // namespace

void UiRadarMapAnchors::Describe(TypeBuilder<UiRadarMapAnchors>& type) { type.Fields(FIELD(anchor1), FIELD(anchor2)); }

void UiRadarMapBehaviour::UiRadarMapPoiData::Describe(TypeBuilder<UiRadarMapPoiData>& type) {
  type.Fields(FIELD(target), FIELD(color), FIELD(image), FIELD(text));
}

void UiRadarMapBehaviour::Describe(TypeBuilder<UiRadarMapBehaviour>& type) {
  type.Fields(FIELD(map), FIELD(mapPoint1), FIELD(worldPoint1), FIELD(mapPoint2), FIELD(worldPoint2),
              FIELD(playerMapPoint), FIELD(playerWorldTransform), FIELD(playerWorldTransformGuidReference),
              FIELD(cameraFieldOfView), FIELD(centerPoint), FIELD(poiItemTemplate), FIELD(poiList),
              FIELD(allowDoubleClickTeleport), FIELD(doubleClickTime), FIELD(checkCollider2Teleport), FIELD(layerMask),
              FIELD(heightCheckDistance), FIELD(rayDistance), FIELD(autoCloseAfterTeleport), FIELD(closeAction),
              FIELD(mapBehaviour));
  type.Operations(OPERATION(SetPlayerWorldTransform), OPERATION(UpdateHeightCheckDistance), OPERATION(CreatePois),
                  OPERATION(ClearPois), OPERATION(UpdateAllPois), OPERATION(Calibrate), OPERATION(Init),
                  OPERATION(TryMovePlayer), OPERATION(World2LocalMap), OPERATION(LocalMap2World),
                  OPERATION(Vector3ToXZ), OPERATION(PlayerWorldTransform),
                  OPERATION_AS("OnSelectPoi", [](UiRadarMapBehaviour& self, const Ref<UiRadarMapPoiItem>& item) {
                    // The method takes a reference, so the operation takes a Ref and drops an
                    // empty one here.
                    if (item) self.OnSelectPoi(*item);
                  }));
}

Ref<SceneObject> UiRadarMapBehaviour::PlayerWorldTransform() const {
  // The GUID reference wins whenever it resolves, even if the direct one is set as well.
  return playerWorldTransformGuidReference ? playerWorldTransformGuidReference : playerWorldTransform;
}

void UiRadarMapBehaviour::OnEnabled() {
  // Anchors found in the scene replace both world points, so this has to happen before Calibrate
  // reads them.
  if (const Ref<UiRadarMapAnchors> anchors = FindFirst<UiRadarMapAnchors>()) {
    worldPoint1 = anchors->anchor1;
    worldPoint2 = anchors->anchor2;
  }
  const Ref<AspectFitter> fitter = Owner().Get<AspectFitter>();
  const Ref<Image> picture = Owner().Get<Image>();
  if (fitter && picture && picture->GetSprite() && picture->GetSprite()->texture) {
    const Texture& texture = *picture->GetSprite()->texture;
    if (texture.Height() > 0) fitter->SetAspectRatio(static_cast<float>(texture.Width()) / texture.Height());
  }
  Calibrate();
  Init();
  CreatePois();
}

// OnEnabled creates the items anew, so leaving them here would double them the next time.
void UiRadarMapBehaviour::OnDisabled() { ClearPois(); }

// The camera is looked up once: the flag makes later calls return, whether or not a camera was
// found.
void UiRadarMapBehaviour::Init() {
  if (isInit_) return;
  if (const Ref<SceneObject> player = PlayerWorldTransform()) {
    cachedCamera_ = player->GetInChildren<Camera>(Search::WithInactive);
  }
  isInit_ = true;
}

// Compares the line between the two plan points with the line between the two world points. With
// plan points (0, 0) and (-100, 0) and world points 50 units apart, also towards negative x, the
// scale is 100 / 50 = 2 and the angle offset 0. Height plays no part, since the world line is
// flattened to XZ.
void UiRadarMapBehaviour::Calibrate() {
  if (!map || !mapPoint1 || !mapPoint2) return;
  const Vec2 lp1 = LocalPointIn(*map, mapPoint1->Owner()), lp2 = LocalPointIn(*map, mapPoint2->Owner());
  // Stored before the world points are checked, because World2LocalMap falls back to this point
  // when there is no first world point.
  localMapPoint1_ = lp1;
  const float aMap = Helpers::SignedAngle(kLeft, lp2 - lp1);
  if (!worldPoint1 || !worldPoint2) return;
  const Vec2 w = Vector3ToXZ(worldPoint2->Position() - worldPoint1->Position());
  const float length = glm::length(w);
  // Points that differ only in height also give length 0, which would make the scale a division by
  // zero.
  if (length <= 0) {
    LogWarning("[UiRadarMap] The two reference objects stand at one place; the plan keeps its last scale");
    return;
  }
  world2LocalMapScale_ = glm::distance(lp1, lp2) / length;
  world2LocalMapAngleOffset_ = aMap - Helpers::SignedAngle(kLeft, w);
}

// Works in polar form around the first reference point: the flat distance is scaled, laid out to
// the left, and turned by its own angle plus the plan's offset. With scale 2, offset 0 and the
// plan point at (0, 0), a place 10 units towards negative x lands at (-20, 0).
Vec2 UiRadarMapBehaviour::World2LocalMap(Vec3 worldPosition) const {
  if (!worldPoint1) return localMapPoint1_;
  const Vec2 v = Vector3ToXZ(worldPosition - worldPoint1->Position());
  const float a = Helpers::SignedAngle(kLeft, v);
  return localMapPoint1_ + Turned({-glm::length(v) * world2LocalMapScale_, 0}, a + world2LocalMapAngleOffset_);
}

// Undoes World2LocalMap by dividing by the scale and subtracting the offset. The plan knows no
// height, so the result carries that of the first world point. With a scale of 0 the result is the
// origin itself.
Vec3 UiRadarMapBehaviour::LocalMap2World(Vec2 localMapPosition) const {
  const Vec3 origin = worldPoint1 ? worldPoint1->Position() : Vec3();
  const Vec2 v = localMapPosition - localMapPoint1_;
  const float d = world2LocalMapScale_ != 0 ? glm::length(v) / world2LocalMapScale_ : 0;
  const Vec2 move = Turned({-d, 0}, Helpers::SignedAngle(kLeft, v) - world2LocalMapAngleOffset_);
  return {origin.x + move.x, origin.y, origin.z + move.y};
}

// Requires `map`; the callers check it first.
Vec3 UiRadarMapBehaviour::MapToWorldPoint(Vec2 local) const { return map->Owner().PointToWorld(Vec3(local, 0)); }

void UiRadarMapBehaviour::OnLateFrame() {
  const Ref<SceneObject> player = PlayerWorldTransform();
  if (!map || !player) return;
  const Vec2 p = World2LocalMap(player->Position());
  if (centerPoint) {
    const Vec3 centre = centerPoint->Owner().Position();
    // Subtracting the plan's own origin leaves just the offset of the player's point, free of
    // where the plan stood last frame. The plan is then placed so that this point falls on the
    // centre.
    map->Owner().SetPosition(centre - (MapToWorldPoint(p) - MapToWorldPoint({})));
    if (playerMapPoint) playerMapPoint->Owner().SetPosition(centre);
  } else if (mapBehaviour == MapBehaviour::MAP) {
    // Brings the player's point to the parent's origin. The shift is in the parent's units, so
    // this holds while the plan has no rotation or scale of its own.
    map->Owner().SetLocalPosition({-p.x, -p.y, 0});
  } else if (playerMapPoint) {
    playerMapPoint->Owner().SetPosition(MapToWorldPoint(p));
  }
  // Comes after the plan has been moved, because the items get world positions worked out from
  // where the plan is now.
  UpdateAllPois();
  UpdateFieldOfView();
}

void UiRadarMapBehaviour::UpdateFieldOfView() {
  if (!cachedCamera_ || !cameraFieldOfView || cachedCamera_->orthographic) return;
  if (cachedCamera_->fieldOfView != cachedFOV_) {
    cachedFOV_ = cachedCamera_->fieldOfView;
    // A full circle of 360 degrees is 100 percent, so 3.6 degrees make one: a field of view of 60
    // gives 16.7, rounded to 17.
    cameraFieldOfView->SetFillPercent(std::nearbyint(cachedFOV_ / 3.6f));  // Halves go to the even number.
  }
  const float heading = Helpers::SignedAngle(kLeft, Vector3ToXZ(cachedCamera_->Owner().Forward()));
  // Half the field of view is taken off so that the heading falls in the middle of the sector:
  // with offset 0, heading 90 and a field of view of 60, the sector is turned to 60.
  cameraFieldOfView->Owner().SetLocalEuler({0, 0, world2LocalMapAngleOffset_ + heading - cachedFOV_ / 2});
}

// Adds to the items already there, so a repeated call needs ClearPois first or the items appear
// twice.
void UiRadarMapBehaviour::CreatePois() {
  if (!poiItemTemplate || poiList.empty() || !map) return;
  // The template stays hidden as a pattern; its copies are switched on one by one below.
  poiItemTemplate->Owner().SetActive(false);
  for (const UiRadarMapPoiData& data : poiList) {
    const Ref<UiRadarMapPoiItem> item = Instantiate(poiItemTemplate, &map->Owner());
    item->Owner().SetActive(true);
    item->Init(data);
    pois_.push_back(item);
  }
}

void UiRadarMapBehaviour::ClearPois() {
  for (const Ref<UiRadarMapPoiItem>& item : pois_) {
    // An item may already be gone, for example destroyed along with the plan it hangs under.
    if (item) item->Owner().Destroy();
  }
  pois_.clear();
}

void UiRadarMapBehaviour::UpdateAllPois() {
  if (!map) return;
  for (const Ref<UiRadarMapPoiItem>& item : pois_) {
    // An item without a target keeps its last place on the plan.
    if (item && item->Target()) item->Owner().SetPosition(MapToWorldPoint(World2LocalMap(item->Target()->Position())));
  }
}

void UiRadarMapBehaviour::OnSelectPoi(UiRadarMapPoiItem& item) {
  const Ref<SceneObject> target = item.Target();
  LogInfo("Select {}", target ? target->name : std::string("nothing"));
  const Ref<SceneObject> player = PlayerWorldTransform();
  // The walker has to sit on the player object itself. Without it the selection is logged and
  // nothing moves.
  const Ref<CameraTouchWalker> walker = player ? player->Get<CameraTouchWalker>() : nullptr;
  if (!walker || !target) return;
  walker->SpawnAtPosition(target);
  if (autoCloseAfterTeleport) closeAction.Raise();
}

void UiRadarMapBehaviour::OnClick(const PointerEvent& event) {
  // Unscaled time keeps double clicks working when the scene's time is slowed or paused.
  const double now = Clock().UnscaledTime();
  const double diff = now - lastClickTime_;
  // With a `doubleClickTime` of 0.5, clicks at 10.0, 10.2 and 10.4 count 1, 2 and 3. The check for
  // exactly 2 below then teleports once, not again on the third.
  clickCount_ = diff > 0 && diff < doubleClickTime ? clickCount_ + 1 : 1;
  LogInfo("[UiRadarMap] Click after {} s, {} in a row", FormatNumber(diff, "G5", Culture::Invariant()), clickCount_);
  lastClickTime_ = now;
  if (clickCount_ != 2 || !allowDoubleClickTeleport || !map) return;
  if (const std::optional<Vec2> point = ScreenPointToLocal(map->Owner(), event.position, event.camera)) {
    TryMovePlayer(LocalMap2World(*point));
  }
}

void UiRadarMapBehaviour::TryMovePlayer(Vec3 worldPosition) {
  const Ref<SceneObject> player = PlayerWorldTransform();
  if (!player) return;
  const Vec3 at = player->Position();
  if (!checkCollider2Teleport) {
    // Without the ground check the player keeps its height, as the converted point has no height
    // of its own.
    player->SetPosition({worldPosition.x, at.y, worldPosition.z});
  } else {
    const auto mask = static_cast<std::uint32_t>(layerMask);
    // Measures how far the player's origin is above the surface under it, to keep that distance at
    // the new place. With nothing below, the distance is 0 and the player is set right on the
    // ground found.
    const std::optional<RaycastHit> below = Raycast({at, -kUp}, kInfinity, mask);
    const float height = below ? below->distance : 0;
    // The probe starts above the player's present height, so a roof higher than that start is not
    // hit. At height 10 with a check distance of 5 and a ray of 20, it covers heights 15 down to
    // -5.
    const std::optional<RaycastHit> ground =
        Raycast({{worldPosition.x, at.y + heightCheckDistance, worldPosition.z}, -kUp}, rayDistance, mask);
    // Without ground in reach the player stays and the map is not closed.
    if (!ground) return;
    // A player at 11.5 above a floor at 10 keeps its 1.5, so ground at 12 puts it at 13.5.
    player->SetPosition(ground->point + kUp * height);
  }
  if (autoCloseAfterTeleport) closeAction.Raise();
}

void UiRadarMapPoiItem::Describe(TypeBuilder<UiRadarMapPoiItem>& type) {
  type.Fields(FIELD(colorGraphics), FIELD(itemImage), FIELD(itemText));
}

// Each of the three graphics is optional, so a template may leave out its picture or text.
void UiRadarMapPoiItem::Init(const UiRadarMapBehaviour::UiRadarMapPoiData& data) {
  mData_ = data;
  if (colorGraphics) colorGraphics->SetColor(data.color);
  if (itemImage) itemImage->SetSprite(data.image);
  if (itemText) itemText->SetText(data.text);
}

void UiRadarMapPoiItem::OnClick(const PointerEvent& /*event*/) {
  // The radar is found through the parents, which works when the plan that CreatePois puts the
  // items under belongs to the radar's object or lies below it. With no radar above, the click
  // does nothing.
  if (const Ref<UiRadarMapBehaviour> radar = Owner().GetInParents<UiRadarMapBehaviour>()) radar->OnSelectPoi(*this);
}

}  // namespace veltora
