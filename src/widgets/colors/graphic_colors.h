#pragma once

#include "data/variables/references.h"
#include "engine/core/gradient.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

/// Colours its graphic from the colour of `source`: inverted, in grey, black or white, or in custom colours, chosen by
/// the source's luma. Once on enable (and again after the frame), or every frame while `State` is on.
class InverseGraphicColor final : public Component {
 public:
  enum class InverseMode { Inverse, Gray, BackAndWhite, FixCustomColors, LerpCustomColors };

  InverseMode mode = InverseMode::BackAndWhite;
  Ref<Graphic> source;
  ColorReference customColor1{Color(0, 0, 0, 1)};
  ColorReference customColor2{Color(1, 1, 1, 1)};

  bool State() const { return mState; }
  void SetState(bool state);
  bool ShowColorRef() const { return mode == InverseMode::FixCustomColors || mode == InverseMode::LerpCustomColors; }
  /// Recolours once.
  void Process();
  void OnEnableLate() { Process(); }

  /// The colour that `mode` makes of `from`.
  static Color ColorFor(InverseMode mode, Color from, Color custom1, Color custom2);

  static void Describe(TypeBuilder<InverseGraphicColor>& type);

 private:
  void OnEnabled() override;
  Routine Follow();

  Ref<Graphic> mTarget;
  bool mState = false;
  RoutineHandle currentCoroutine_;
};

/// Colours the graphic on its object from a gradient, by the object's own height scale.
class UIScaleColor final : public Component {
 public:
  Gradient colorGradient;

  static void Describe(TypeBuilder<UIScaleColor>& type);

 private:
  void OnStarted() override { g_ = Get<Graphic>(); }
  void OnFrame() override;

  Ref<Graphic> g_;
};

}  // namespace veltora
