#pragma once

#include "kit/values/ranges.h"
#include "widgets/facing/camera_relative.h"

namespace veltora {

/// Keeps its object at one size on the screen under an orthographic camera. Disabling it restores the first scale.
class ConstantScreenSize : public CameraRelative {
 public:
  Vec3 scaleMultiplier{1};
  RangeFloat mLimit{0, kInfinity};

  static void Describe(TypeBuilder<ConstantScreenSize>& type);

 private:
  virtual Vec3 Factor(float unitsPerPixel) const = 0;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override {
    if (initialScale_) Owner().SetLocalScale(*initialScale_);
  }

  std::optional<Vec3> initialScale_;
};

/// The multiplier's x counts for all three axes, and lies within the limit.
class ConstantObjectPixelSizeScale final : public ConstantScreenSize {
 public:
  float pixelSize = 2;

  static void Describe(TypeBuilder<ConstantObjectPixelSizeScale>& type);

 private:
  Vec3 Factor(float unitsPerPixel) const override;
};

/// The multiplier is applied after the limit.
class ConstantObjectSizeScale final : public ConstantScreenSize {
 public:
  float sizeInCentimeter = 2;

  static void Describe(TypeBuilder<ConstantObjectSizeScale>& type);

 private:
  Vec3 Factor(float unitsPerPixel) const override;
};

}  // namespace veltora
