#pragma once

#include "engine/core/geometry.h"
#include "kit/values/ranges.h"
#include "viewer/cameras/orbiter_path_test.h"

namespace veltora {

/// Shows one model on its own, whatever its size, place and units. From the model's bounds it places the orbiting
/// camera's target at the model's centre and the camera at a distance that frames it, keeps turning and zooming
/// within limits that follow from its size, sets the camera's clip planes, lets the light's shadow reach it, and
/// stretches a floor shadow under it. The stage's own objects stay where they are otherwise.
class ProductStage final : public Component {
 public:
  Ref<SceneObject> model;
  Ref<OrbiterPathTest> orbiter;  ///< On the camera that shows the model.
  Ref<SceneObject> floorShadow;  ///< A quad lying flat; optional.
  /// The share of the picture's height, or of its width when that is narrower, that the sphere round the model
  /// takes at first.
  float fill = 0.85f;
  /// The nearest and farthest distances, against the first one. The camera never comes inside the model's sphere.
  RangeFloat zoom{0.6f, 2.5f};
  /// How far the target may be moved from the centre, against the model's size.
  float targetMove = 0.5f;
  float shadowMargin = 0.2f;  ///< Added round the model's footprint by the floor shadow, against the sphere's radius.

  /// Frames the model as it now stands, after its parts have been shown, hidden or moved.
  void Frame();
  /// What was framed last; none before.
  const std::optional<Bounds>& Framed() const { return framed_; }

  static void Describe(TypeBuilder<ProductStage>& type);

 private:
  void OnStarted() override;
  void OnLateFrame() override;
  void OnDisabled() override;

  /// The least reach of shadows, against the model's size: a room's against a product in it.
  static constexpr float kShadowReach = 8;

  std::optional<Bounds> framed_;
  std::optional<float> shadowDistance_;  ///< The quality's, from before the stage had to raise it.
  std::optional<float> raisedTo_;        ///< What the stage raised it to last.
};

}  // namespace veltora
