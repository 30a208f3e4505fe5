#pragma once

#include "engine/ui/layout/layout.h"

namespace veltora {

/// Gives its rectangle the size that the object asks for.
class SizeFitter final : public LayoutController {
 public:
  enum class Fit { Unconstrained, Minimum, Preferred };

  Fit horizontal = Fit::Unconstrained;
  Fit vertical = Fit::Unconstrained;

  void Arrange(int axis) override;
  bool ReadsOwnSizes(int axis) const override { return FitAlong(axis) != Fit::Unconstrained; }
  static void Describe(TypeBuilder<SizeFitter>& type);

 private:
  Fit FitAlong(int axis) const { return axis == kHorizontal ? horizontal : vertical; }
};

/// Keeps its rectangle's width and height in proportion.
class AspectFitter final : public LayoutController {
 public:
  enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

  Mode mode = Mode::FitInParent;

  float AspectRatio() const { return aspectRatio_; }
  void SetAspectRatio(float widthOverHeight);

  void Arrange(int axis) override;
  static void Describe(TypeBuilder<AspectFitter>& type);

 private:
  float aspectRatio_ = 1;
};

}  // namespace veltora
