#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Shakes its object smoothly about the pose that it had when enabled.
class TransformNoise final : public Component {
 public:
  struct Noise {
    float amplitude = 0;
    float frequency = 0;

    static void Describe(TypeBuilder<Noise>& type);
  };

  bool useLocal = true;
  Noise positionX, positionY, positionZ;
  Noise rotationX, rotationY, rotationZ;  ///< In degrees.
  bool restoreOnDisable = false;

  static void Describe(TypeBuilder<TransformNoise>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;
  float Sample(const Noise& noise) const;
  void Place(Vec3 position, Quat rotation);

  Vec3 defaultPosition_;
  Quat defaultRotation_;
  float seed_ = 0;
};

/// Floats between random points round the place where it was enabled, and returns there when disabled.
class FloatingTransform final : public Component {
 public:
  Vec3 extendSize{1};  ///< How far it strays along each axis.
  float lerpTime = 1;  ///< Seconds until the next point is chosen.

  static void Describe(TypeBuilder<FloatingTransform>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override { Owner().SetPosition(startPosition_); }
  void ChooseTarget();

  Vec3 startPosition_, targetPosition_;
  float currentTime_ = 0;
};

}  // namespace veltora
