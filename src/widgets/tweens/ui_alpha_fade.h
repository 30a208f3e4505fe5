#pragma once

#include "widgets/tweens/tween_base.h"

namespace veltora {

class CanvasGroup;
class Graphic;

/// Fades its object's canvas group, or else its graphic; an object with neither is given a canvas group.
/// An object has one fade at a time: a new one replaces the running one, whose action then never runs.
class UiAlphaFade final : public TweenBase {
 public:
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
  float Value() const override { return InverseLerp(fromAlpha_, toAlpha_, ValueAlpha()); }
  void SetValue(float value) override;

  static void Describe(TypeBuilder<UiAlphaFade>& type);

 private:
  void Init() override;

  Ref<CanvasGroup> canvasGroup_;
  Ref<Graphic> graphicItem_;
  float fromAlpha_ = 0;
  float toAlpha_ = 0;
};

}  // namespace veltora
