#pragma once

#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/scene/component.h"

namespace veltora {

class CanvasGroup;
class Graphic;
class Sprite;
class Toggle;

/// The base of the components that follow the toggle on their object: they show its state when they start, and
/// every change after that.
class ToggleFollower : public Component {
 public:
  virtual void OnChanged(bool on) = 0;

  static void Describe(TypeBuilder<ToggleFollower>& type);

 protected:
  void OnStarted() override;
  /// Before the first `OnChanged`.
  virtual void Prepare(Toggle& /*toggle*/) {}
};

/// Fades canvas groups along their curves when the toggle changes, from where their opacity stands.
class UiToggleCanvasAlpha final : public ToggleFollower {
 public:
  struct CanvasGroupItem {
    Ref<CanvasGroup> canvasGroup;
    Curve curve;  ///< Opacity over time.
    static void Describe(TypeBuilder<CanvasGroupItem>& type);
  };

  std::vector<CanvasGroupItem> canvasGroupList;
  float globalFactorSpeed = 1;

  void OnChanged(bool on) override;
  static void Describe(TypeBuilder<UiToggleCanvasAlpha>& type);

 private:
  Routine Fade(CanvasGroupItem item, bool on);
};

/// Gives graphics one colour while the toggle is on and another while it is off.
class UiToggleColor final : public ToggleFollower {
 public:
  struct GraphicColorItem {
    Ref<Graphic> graphic;
    Color On = kWhite;
    Color Off = kWhite;
    static void Describe(TypeBuilder<GraphicColorItem>& type);
  };

  std::vector<GraphicColorItem> graphicList;

  void OnChanged(bool on) override;
  static void Describe(TypeBuilder<UiToggleColor>& type);
};

/// Shows `spriteOn` on the toggle's picture while it is on; off, the picture that it had when this started.
class UiToggleSprite final : public ToggleFollower {
 public:
  Ref<Sprite> spriteOn, spriteOff;

  void OnChanged(bool on) override;
  static void Describe(TypeBuilder<UiToggleSprite>& type);

 private:
  void Prepare(Toggle& toggle) override;
};

/// Operations on a toggle for authored hooks: set it, flip it, or remember its state and bring it back.
class UiToogleHelper final : public Component {
 public:
  Ref<Toggle> toggle;  ///< By default the one on its object.

  void ToggleValue();
  void SetToggleOn();
  void SetToggleOff();
  void SaveCurrentValue();
  void RestoreCurrentValue();
  void SaveAndSetOffCurrentValue();
  void SaveAndSetOnCurrentValue();

  static void Describe(TypeBuilder<UiToogleHelper>& type);

 private:
  void OnCreated() override;

  bool savedValue_ = false;
};

/// Shows and hides a canvas group with fades.
class UiTweenCanvas final : public Component {
 public:
  Ref<CanvasGroup> targetCanvas;
  float fadeOnTime = 0.5f;
  float fadeOffTime = 0.1f;

  /// Whether the canvas's object is active in the hierarchy.
  bool State() const;
  /// Shows or hides, unless it already is so.
  void ChangeState(bool shown);
  /// Shows or hides even when it already is so.
  void SetState(bool shown) { shown ? SetOn() : SetOff(); }
  void Toggle() { ChangeState(!State()); }
  void SetOn();
  void SetOff();

  static void Describe(TypeBuilder<UiTweenCanvas>& type);
};

}  // namespace veltora
