#pragma once

#include <utility>

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

// A top-down picture of the scene with the player on it. Two positions on the picture and two objects in the scene tie
// the scene's ground plane (x and z) to the picture's plane by one scale, one turn and one shift, both ways.
namespace veltora {

class Camera;
class Circle;
class Graphic;
class Image;
class Label;
class Rectangle;
class Sprite;
class UiRadarMapPoiItem;

/// The two scene objects that every radar map of the scene takes as its reference objects.
class UiRadarMapAnchors final : public Component {
 public:
  Ref<SceneObject> anchor1, anchor2;

  static void Describe(TypeBuilder<UiRadarMapAnchors>& type);
};

/// Shows the player, the points of interest and the player camera's field of view on a floor plan. The player's
/// marker moves over the plan, or the plan moves under a marker that stays put. A click on a point's marker walks the
/// player there; a double click on the plan, when allowed, moves the player to that spot at the same height above the
/// ground as before. Map coordinates are in the local space of `map`.
class UiRadarMapBehaviour final : public Component, public ClickHandler {
 public:
  enum class MapBehaviour { PLAYER, MAP };

  /// A point of interest shown on a radar map.
  struct UiRadarMapPoiData {
    Ref<SceneObject> target;
    Color color = kWhite;
    Ref<Sprite> image;
    std::string text;

    static void Describe(TypeBuilder<UiRadarMapPoiData>& type);
  };

  Ref<Rectangle> map;
  Ref<Rectangle> mapPoint1;
  Ref<SceneObject> worldPoint1;  ///< Replaced by the scene's anchors when it has them.
  Ref<Rectangle> mapPoint2;
  Ref<SceneObject> worldPoint2;
  Ref<Rectangle> playerMapPoint;
  Ref<SceneObject> playerWorldTransform;
  Ref<SceneObject> playerWorldTransformGuidReference;  ///< The player when it lives in another scene; it wins.
  Ref<Circle> cameraFieldOfView;
  Ref<Rectangle> centerPoint;  ///< When set, the plan moves so that the player stays here.
  Ref<UiRadarMapPoiItem> poiItemTemplate;
  std::vector<UiRadarMapPoiData> poiList;
  bool allowDoubleClickTeleport = false;
  float doubleClickTime = 0.5f;
  bool checkCollider2Teleport = true;  ///< Land the player on the ground found by rays.
  std::int64_t layerMask = -1;         ///< The ground's layers.
  float heightCheckDistance = 5;       ///< How far above the player the ground probe at the target starts.
  float rayDistance = kInfinity;
  bool autoCloseAfterTeleport = true;
  EventHook<> closeAction;
  MapBehaviour mapBehaviour = MapBehaviour::PLAYER;

  /// The ground plane of the scene to the plan, and back; the way back gives the height of `worldPoint1`.
  Vec2 World2LocalMap(Vec3 worldPosition) const;
  Vec3 LocalMap2World(Vec2 localMapPosition) const;
  static Vec2 Vector3ToXZ(Vec3 v) { return {v.x, v.z}; }
  float World2LocalMapScale() const { return world2LocalMapScale_; }
  float World2LocalMapAngleOffset() const { return world2LocalMapAngleOffset_; }

  Ref<SceneObject> PlayerWorldTransform() const;
  void SetPlayerWorldTransform(const Ref<SceneObject>& player) { playerWorldTransform = player; }
  void UpdateHeightCheckDistance(float value) { heightCheckDistance = value; }
  void Init();
  void Calibrate();
  void CreatePois();
  void ClearPois();
  void UpdateAllPois();
  void OnSelectPoi(UiRadarMapPoiItem& item);
  void TryMovePlayer(Vec3 worldPosition);
  const std::vector<Ref<UiRadarMapPoiItem>>& Pois() const { return pois_; }
  void OnClick(const PointerEvent& event) override;

  static void Describe(TypeBuilder<UiRadarMapBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void OnRectangleResized() override { Calibrate(); }
  void UpdateFieldOfView();
  /// A point of the plan in world space.
  Vec3 MapToWorldPoint(Vec2 local) const;

  std::vector<Ref<UiRadarMapPoiItem>> pois_;
  bool isInit_ = false;
  float world2LocalMapScale_ = 1;
  float world2LocalMapAngleOffset_ = 0;
  Vec2 localMapPoint1_;
  Ref<Camera> cachedCamera_;
  float cachedFOV_ = -1;
  double lastClickTime_ = -1;
  int clickCount_ = 0;
};

/// The marker of one point of interest; a click takes the player there.
class UiRadarMapPoiItem final : public Component, public ClickHandler {
 public:
  Ref<Graphic> colorGraphics;
  Ref<Image> itemImage;
  Ref<Label> itemText;

  void Init(const UiRadarMapBehaviour::UiRadarMapPoiData& data);
  const UiRadarMapBehaviour::UiRadarMapPoiData& Data() const { return mData_; }
  Ref<SceneObject> Target() const { return mData_.target; }
  void OnClick(const PointerEvent& event) override;

  static void Describe(TypeBuilder<UiRadarMapPoiItem>& type);

 private:
  UiRadarMapBehaviour::UiRadarMapPoiData mData_;
};

}  // namespace veltora
