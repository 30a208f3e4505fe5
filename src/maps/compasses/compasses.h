#pragma once

#include "engine/scene/component.h"
#include "kit/values/axis_vectors.h"
#include "kit/values/ranges.h"

// Where north lies for the scene's camera. A north target stands for geographic north: its forward axis points
// north. The heading is the signed angle, in degrees, from the camera's horizontal direction to north's: 90 when the
// camera looks east.
namespace veltora {

class Camera;
class Circle;
class Rectangle;
class ScrollView;

namespace Compasses {

/// The cached camera while its object is active, else the first enabled camera that draws `owner`'s layer.
Ref<Camera> FindTargetCamera(Ref<Camera>& cached, const SceneObject& owner);
/// From the camera's up axis when it looks nearly straight up or down.
float CameraHeading(const SceneObject& camera, const SceneObject& northTarget);

}  // namespace Compasses

/// Turns its object by the camera's heading, and can show the camera's field of view as a wedge.
class NorthCameraArrowRotation final : public Component {
 public:
  Ref<SceneObject> northTarget;
  float rotationOffset = 0;
  AxisVector3 rotationAxis{AxisVector3::AxisEnum::AxisZ};
  bool useLocalSpace = true;
  std::vector<Ref<SceneObject>> fixRotationChildren;  ///< Keep their parent's world rotation.
  Ref<Circle> cameraFieldOfView;                      ///< Optional.

  Ref<Camera> TargetCamera() { return GetTargetCamera(); }
  Ref<Camera> GetTargetCamera() { return Compasses::FindTargetCamera(cachedCamera_, Owner()); }

  static void Describe(TypeBuilder<NorthCameraArrowRotation>& type);

 private:
  void OnFrame() override;

  Ref<Camera> cachedCamera_;
};

/// Scrolls a horizontal strip of bearings so that the camera's heading sits in the middle of its view. The part
/// `clampScroll` of the strip's width stands for -180 to 180 degrees. The last values are kept for a look.
class Compass final : public Component {
 public:
  Ref<SceneObject> northTarget;
  float rotationOffset = 0;
  AxisVector3 rotationAxis;  ///< Not used by the strip.
  Ref<ScrollView> scrollRect;
  RangeFloat clamp360{-180, 180};
  RangeFloat clampScroll{0.34895834f, 0.6822917f};

  float _c = 0;                  ///< The heading wrapped into -180..180.
  float _h = 0;                  ///< The heading mapped into `clampScroll`.
  float centerX = 0, sizeX = 0;  ///< Of the content, in the viewport's space.
  float offset = 0;
  float scrollPos = 0;
  float result = 0;

  bool IsInit() const { return isInit_; }
  void Init() { isInit_ = true; }
  void UpdateRotation();
  Ref<Camera> TargetCamera() { return GetTargetCamera(); }
  Ref<Camera> GetTargetCamera() { return Compasses::FindTargetCamera(cachedCamera_, Owner()); }

  static void Describe(TypeBuilder<Compass>& type);

 private:
  void OnEnabled() override { Init(); }
  void OnDisabled() override { isInit_ = false; }
  void OnLateFrame() override { UpdateRotation(); }

  bool isInit_ = false;
  Ref<Camera> cachedCamera_;
};

/// A ring of direction labels, "N" to "NW" `iteration` times round, that turns against the main camera's yaw.
class RoundCompass final : public Component {
 public:
  struct Orientations {
    Ref<Rectangle> north, northEast, east, southEast, south, southWest, West, northWest;
    static void Describe(TypeBuilder<Orientations>& type);
  };

  std::vector<Orientations> compassItems;
  int iteration = 1;
  float lineSpace = 2;  ///< Degrees left free on each side of a label's arc.
  bool invertRotation = false;
  Ref<SceneObject> northTr;
  Ref<SceneObject> orientationParent;
  Ref<Rectangle> orientationPrefab;  ///< A text, and perhaps a localized label and a rounded image as its arc.
  Ref<Rectangle> parentToRotate;
  std::string prefixI2 = "Orientations/";
  float stepAngle = 45;

  /// Makes the labels again; authors run it when they lay out the ring.
  void Refresh();
  Ref<Rectangle> Create(std::string label, int index, int currentIteration);

  static void Describe(TypeBuilder<RoundCompass>& type);

 private:
  void OnLateFrame() override;
};

}  // namespace veltora
