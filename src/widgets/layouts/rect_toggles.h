#pragma once

#include "engine/core/curve.h"
#include "engine/scene/component.h"
#include "widgets/layouts/rect_data.h"

namespace veltora {

class CanvasGroup;
class Rectangle;
class Toggle;

/// Moves a rectangle to a snapshot of another over `duration` unscaled seconds, along `curve`, from where it is.
Routine TweenRectangle(Ref<Rectangle> target, LayoutSytemRectData to, float duration, Curve curve);

/// While its toggle is on, each target tweens to the state of its `On` model rectangle, otherwise to that of `Off`.
/// Being enabled places the targets at once.
class ToggleRectTransform final : public Component {
 public:
  struct ToggleRectTransformItem {
    Ref<Rectangle> target;
    Ref<Rectangle> On;
    Ref<Rectangle> Off;
    RoutineHandle m_TweenCoroutine;

    static void Describe(TypeBuilder<ToggleRectTransformItem>& type);
  };

  float tweenTime = 0.2f;
  Curve tweenCurve = Curve::EaseInOut(0, 0, 1, 1);
  std::vector<ToggleRectTransformItem> targetList;
  Ref<Toggle> myToggle;  ///< By default the toggle on the same object.

  static void Describe(TypeBuilder<ToggleRectTransform>& type);

 private:
  void OnEnabled() override;
  void OnChanged(bool s) { OnChanged(s, tweenTime); }
  void OnChanged(bool s, float time);
};

/// A marker that follows whichever toggle of a group is on, taking that toggle's rectangle, and hides while none is.
class RadioToggleRectTransform final : public Component {
 public:
  Ref<Rectangle> target;
  float tweenTime = 0.2f;
  Curve tweenCurve = Curve::EaseInOut(0, 0, 1, 1);
  bool autoSearchToggle = true;  ///< Collects the toggles on this object and its active children when enabled.
  std::vector<Ref<Toggle>> toggleList;
  bool useDelay = true;  ///< Waits for the toggles' own layout before following.
  int frameDelayed = 1;

  static void Describe(TypeBuilder<RadioToggleRectTransform>& type);

 private:
  void OnEnabled() override;
  void ProcessChange(float time);
  void ProcessChangeFunc(float time);

  RoutineHandle m_TweenCoroutine;
};

/// A menu bar whose buttons fold into one place, the burger, while its toggle is off, and unfold to their places in
/// the bar while it is on. Once, on its first enable, the buttons move into a group of their own ("ItemsBurger") and
/// placeholders ("Fake_" and the button's name) keep their places in the bar, so the bar's layout goes on giving
/// the unfolded places. The menu stays hidden by `parentCanvasGroup` until that is done. Each later enable shows the
/// toggle's state at once.
class AnimatedBurger final : public Component {
 public:
  struct ItemData {
    Ref<Rectangle> targetTransform;
    Ref<Rectangle> onCopyTransform;   ///< The placeholder in the bar.
    Ref<Rectangle> offCopyTransform;  ///< The burger.
    LayoutSytemRectData onRectdata, offRectdata;
    Ref<SceneObject> originalParent;
    int order = 0;

    void UpdateOnLayout();
    void UpdateOffLayout();
    void UpdateLayouts() {
      UpdateOnLayout();
      UpdateOffLayout();
    }
    void TweenRect(bool state, float t);
  };

  Ref<Toggle> burgerToggle;  ///< On: unfolded.
  Ref<Rectangle> offRectTransform;
  Ref<Rectangle> parentUi;
  std::vector<Ref<Rectangle>> rectTransforms;  ///< Authored, and kept for content; nothing reads it.
  float duration = 0;
  Ref<CanvasGroup> parentCanvasGroup;

  /// The group that holds the buttons, once they have moved.
  const Ref<Rectangle>& NewLayout() const { return newLayout_; }

  static void Describe(TypeBuilder<AnimatedBurger>& type);

 private:
  void OnCreated() override;
  void OnEnabled() override;
  Routine Initialise();
  void TweeRectTransform(bool state, float d);
  Routine Fold(bool state, float d);
  void Settle(bool state);

  Ref<Rectangle> newLayout_;
  std::vector<ItemData> items_;
  RoutineHandle initialisation_;
  RoutineHandle tween_;
  bool isInit_ = false;
};

}  // namespace veltora
