#include "widgets/facing/constant_size.h"

#include "engine/core/type_builder.h"
#include "engine/render/screen/screen.h"

namespace veltora {

void ConstantScreenSize::Describe(TypeBuilder<ConstantScreenSize>& type) {
  type.Fields(FIELD(scaleMultiplier), FIELD(mLimit));
}

void ConstantScreenSize::OnEnabled() {
  if (!initialScale_) initialScale_ = Owner().LocalScale();
}

void ConstantScreenSize::OnFrame() {
  const Ref<Camera> camera = SeeingCamera();
  if (!camera || !camera->orthographic || !initialScale_) return;
  const float unitsPerPixel = camera->orthographicSize * 2 / static_cast<float>(Slot<Screen>().Height());
  Owner().SetLocalScale(*initialScale_ * Factor(unitsPerPixel));
}

void ConstantObjectPixelSizeScale::Describe(TypeBuilder<ConstantObjectPixelSizeScale>& type) {
  type.Base<ConstantScreenSize>();
  type.Fields(FIELD(pixelSize));
}

Vec3 ConstantObjectPixelSizeScale::Factor(float unitsPerPixel) const {
  return Vec3(mLimit.Clamp(pixelSize * scaleMultiplier.x * unitsPerPixel));
}

void ConstantObjectSizeScale::Describe(TypeBuilder<ConstantObjectSizeScale>& type) {
  type.Base<ConstantScreenSize>();
  type.Fields(FIELD(sizeInCentimeter));
}

Vec3 ConstantObjectSizeScale::Factor(float unitsPerPixel) const {
  constexpr float kInchesPerCentimeter = 0.39370078f;
  const float pixels = sizeInCentimeter * kInchesPerCentimeter * Slot<Screen>().DotsPerInch();
  return scaleMultiplier * mLimit.Clamp(pixels * unitsPerPixel);
}

}  // namespace veltora
