/*
 * Rescales an object on each frame from its remembered first scale and the world height of one
 * pixel, so that orthographic zoom does not change its size on the screen. The base class works
 * out the units per pixel, and each derived class turns them into a factor.
 */
#include "widgets/facing/constant_size.h"

#include "engine/core/type_builder.h"
#include "engine/input/pointers/gesture_recognizer.h"
#include "engine/render/screen/screen.h"

namespace veltora {

void ConstantScreenSize::Describe(TypeBuilder<ConstantScreenSize>& type) {
  type.Fields(FIELD(scaleMultiplier), FIELD(mLimit));
}

void ConstantScreenSize::OnEnabled() {
  // Taken once, so that enabling again never adopts a scale this component has set.
  if (!initialScale_) initialScale_ = Owner().LocalScale();
}

void ConstantScreenSize::OnFrame() {
  const Ref<Camera> camera = SeeingCamera();
  const int height = Slot<Screen>().Height();
  if (!camera || !camera->orthographic || !initialScale_ || height <= 0) return;
  // The orthographic size is half the view's height: a size of 5 on 1000 pixels gives 0.01 units
  // per pixel.
  const float unitsPerPixel = camera->orthographicSize * 2 / static_cast<float>(height);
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
  const float pixels = CentimetresToPixels(sizeInCentimeter);
  return scaleMultiplier * mLimit.Clamp(pixels * unitsPerPixel);
}

}  // namespace veltora
