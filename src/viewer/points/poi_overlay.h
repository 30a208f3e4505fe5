#pragma once

#include "engine/ui/controls/toggle.h"
#include "kit/services/singleton_template.h"
#include "kit/values/ranges.h"
#include "shell/loaders/asset_loader.h"
#include "viewer/points/screen_point.h"

namespace veltora {

class Canvas;
class CanvasGroup;
class Image;
class Label;
class RichLabel;
class UIRectLine;

/// The interface item of a point of interest, made from a template: opacity, image, texts and toggle. Its toggle's
/// change hook is authored to call `OnClicked`.
class PointOfInterestOverlay2item final : public Component {
 public:
  Ref<CanvasGroup> mCanvas;
  Ref<Image> mPoiImage;
  Ref<Label> mPoiText;
  Ref<RichLabel> mPoiRichText;
  std::vector<std::string> stringToReplace;  ///< Removed from the text before it is shown.
  Ref<UIRectLine> mRectLine;                 ///< The leader line to the point; optional.
  /// The part of the item that must stay inside its parent where the overlay asks it to, as the visible pill of a
  /// label that keeps spare room around it; the whole item when none.
  Ref<SceneObject> mFitPart;
  bool localizeText = true;
  std::function<void(bool)> onPoiClickAction;  ///< Set by the overlay.

  const Ref<CanvasGroup>& Canvas() const { return mCanvas; }
  const Ref<UIRectLine>& RectLine() const { return mRectLine; }
  const Ref<Sprite>& PoiSprite() const { return sprite_; }
  /// Shows the image object only with a sprite, and gives an aspect-ratio fitter the picture's shape.
  void SetPoiSprite(Ref<Sprite> sprite);
  const std::string& PoiText() const { return mPoiTextValue; }
  void SetPoiText(const std::string& text);
  void RefreshLocalization();
  float Alpha() const;
  void SetAlpha(float alpha);
  bool BlocksRaycasts() const;
  void SetBlocksRaycasts(bool blocks);
  /// The first toggle among the item's children, inactive ones too; none without one.
  Ref<Toggle> FindToggle();
  void SetToggleGroup(Ref<ToggleGroup> group);
  void OnClicked(bool on);
  /// The toggle's state; false without a toggle. Setting it raises the toggle's own event on a change.
  bool State();
  void SetState(bool on);

  static void Describe(TypeBuilder<PointOfInterestOverlay2item>& type);

 private:
  void OnEnabled() override;
  void ShowText();

  std::string mPoiTextValue;
  Ref<Sprite> sprite_;
  Ref<Toggle> mToggle;
};

/// Marks a point of the scene with an item on a canvas: keeps the item on the point, shows it while the point is on
/// screen and in reach, dims it when a nearer one or a pointer at the screen's edge covers it, and reports clicks on
/// its toggle.
///
/// The item is built one end-of-frame point after the first enable, so whoever instantiates an overlay can set its
/// text, canvas parent and listeners first. The manager updates it from then on.
class PointOfInterestOverlay2 final : public Component {
 public:
  Ref<SceneObject> targetTransform;  ///< The overlay's own object when empty.
  bool useWorldOffset = false;
  Vec3 offset{0};
  bool autoLayoutView = false;  ///< The layout forces move the item.
  float targetClearanceRadius = 100;
  float updateForceFactor = 0.5f;
  float maxClusterForceFactor = 50;
  RectOffset screenPixelVisibilityOffset;
  float fadeTime = 0.1f;
  float hiddenAlpha = 0.2f;
  bool raycastTargetVisibility = false;  ///< Hidden while a collider stands between the camera and the point.
  std::uint32_t raycastMask = ~std::uint32_t{0};
  bool checkDistance = false;
  RangeFloat checkRange{0, 10};
  Ref<PointOfInterestOverlay2item> poiPrefabs;
  Ref<Sprite> poiSprite;
  VeltoraSpriteAsset poiSpriteAsset;  ///< Loaded when `poiSprite` is empty.
  bool useLocalisation = true;
  std::string poiText;
  EventHook<bool> onPoiToggleClick;
  Ref<SceneObject> mPoiCanvasParent;
  Ref<ToggleGroup> poiToggleGroup;
  bool checkIfInParentCanvas = true;
  /// The whole item, not only its point, must lie inside `mPoiCanvasParent`: a label that would reach past the
  /// parent's edges, as under a panel beside it, hides rather than show cut off or covered.
  bool keepItemInParent = false;
  bool moveTargetCanvasRectTransform = true;
  bool disableTargetGameobject = true;
  bool autoOffStateOnDisable = false;
  EventHook<bool> onChange;  ///< True when it starts to show, false once it has faded out.

  bool Visibility() const { return mVisibility; }
  void SetVisibility(bool visible);
  bool Hidden() const { return mHidden; }
  void SetHidden(bool hidden);
  bool PoiObjectState() const;
  void SetPoiObjectState(bool on);
  bool PoiObject() const { return static_cast<bool>(poiObject); }
  const Ref<PointOfInterestOverlay2item>& Item() const { return poiObject; }
  Vec3 TargetDistance() const { return mTargetDistance; }
  Vec2 TargetScreenPixelPosition() const { return mTargetScreenPixelPosition; }
  Rect ScreenPixelRect() const { return mScreenPixelRect; }
  Vec2 CurrentAutoLayoutOffset() const { return currentAutoLayoutOffset; }

  void UpdatePoi();
  Vec2 GetTarget2dScreenForce() const;
  Vec2 GetForceToward(Vec2 position, float radius, float clampMin, float clampMax) const;
  void AddForce(Vec2 force);
  void SetIndexOrder(int index);

  static void Describe(TypeBuilder<PointOfInterestOverlay2>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void Init();
  Vec3 Point() const;
  Ref<Camera> TargetCamera();
  Ref<Camera> CanvasCamera() const;
  void ComputeScreenPosition();
  void Place(const Ref<Camera>& canvasCamera);
  /// Whether the item's screen rectangle, last measured, lies inside the parent's.
  bool ItemFitsInParent() const;
  /// The object's rectangle on the screen, through the item's canvas.
  std::optional<Rect> ScreenRectOf(const SceneObject& object) const;
  void Show();
  void Hide();

  Ref<Camera> cachedCamera;
  bool mVisibility = false;
  bool mHidden = false;
  bool onScreen_ = false;
  Vec3 mTargetDistance{0};
  Vec2 mTargetScreenPixelPosition{0};
  Rect mScreenPixelRect;
  Vec2 currentAutoLayoutOffset{0};
  Ref<PointOfInterestOverlay2item> poiObject;
  Ref<Canvas> mCanvas;
  bool isInit = false;
};

/// Updates every registered overlay once per tick, moves auto-laid-out items apart by small forces, and dims items
/// covered by nearer ones or by the pointers that the hubs show for points out of view. A tick that would find what
/// the last one found is left out: the frame's tick runs only when the registered overlays, something drawn (a
/// transform, an activation, a rectangle, a text), an interface look, the screen or a camera's settings changed since
/// the last one, or while auto-laid-out items are still being moved apart. `Tick` called by itself always runs.
class PointOfInterestOverlay2Manager final : public SingletonTemplate<PointOfInterestOverlay2Manager> {
 public:
  enum class UpdateMethod { Update, FixedUpdate, LateUpdate };

  UpdateMethod updateMethod = UpdateMethod::LateUpdate;

  void Register(const Ref<PointOfInterestOverlay2>& overlay);
  void UnRegister(const Ref<PointOfInterestOverlay2>& overlay);
  const std::vector<Ref<PointOfInterestOverlay2>>& Registered() const { return mList; }
  void Tick();

  static void Describe(TypeBuilder<PointOfInterestOverlay2Manager>& type);

 private:
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;
  void Declutter();
  void TickIfChanged();
  /// What the places of the items depend on beside the overlays themselves.
  static std::uint64_t Surroundings();

  std::vector<Ref<PointOfInterestOverlay2>> mList;
  std::optional<std::uint64_t> tickedIn_;  ///< `Surroundings()` after the last tick; none when the list changed.
  bool forcesAtWork_ = false;              ///< Whether the last tick moved auto-laid-out items.
};

}  // namespace veltora
