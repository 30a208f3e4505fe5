#pragma once

#include "widgets/tweens/tween_base.h"

namespace veltora {

class CanvasGroup;
class Graphic;

/// Fades the canvas group of its target, or else its graphic; a target with neither is given a canvas group.
/// An object has one fade at a time: a new one replaces the running one, whose action then never runs.
class UiAlphaFade final : public TweenBase {
 public:
  Ref<SceneObject> target;  ///< When unset, its own object, filled in before the first fade.
  float fromAlpha = 0;
  float toAlpha = 0;

  /// Starts where the present opacity lies between the two ends. It advances only while the object is active, and
  /// never ends inside the call.
  static void FadeAlpha(const Ref<SceneObject>& object, float fromAlpha, float toAlpha, float duration,
                        Action doOnceWhenFinish = {});
  /// Activates the group's object and fades it from its present opacity.
  static void FadeCanvas(const Ref<CanvasGroup>& canvas, float toAlpha, float duration, Action doOnceWhenFinish = {});
  /// The same, leaving an inactive object as it is.
  static void FadeGroup(const Ref<CanvasGroup>& canvas, float toAlpha, float duration, Action doOnceWhenFinish = {});
  /// Sets the group's opacity and its object's activity at once, cancelling any fade and its action.
  static void SwitchCanvas(const Ref<CanvasGroup>& canvas, bool shown);

  /// The target's opacity; 0.5 before the target is bound.
  float ValueAlpha() const;
  void SetValueAlpha(float alpha);
  float Value() const override { return InverseLerp(fromAlpha, toAlpha, ValueAlpha()); }
  void SetValue(float value) override;

  static void Describe(TypeBuilder<UiAlphaFade>& type);

 private:
  void Init() override;

  Ref<CanvasGroup> canvasGroup_;
  Ref<Graphic> graphicItem_;
};

}  // namespace veltora
