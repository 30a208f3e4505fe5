#pragma once

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class Graphic;

/// What a control's graphic is multiplied by in each of its states.
struct StateColors {
  Color normal = kWhite;
  Color highlighted{0.94f, 0.94f, 0.94f};
  Color pressed{0.8f, 0.8f, 0.8f};
  Color selected{0.86f, 0.9f, 0.97f};  ///< While the keyboard acts on it.
  Color disabled{0.85f, 0.85f, 0.85f, 0.5f};
  float fadeDuration = 0.1f;

  static void Describe(TypeBuilder<StateColors>& type);
};

/// The base of the controls: it can be selected, and tints a graphic as it is hovered, pressed or made unusable.
/// A derived class that overrides a handler calls this one's too.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
 public:
  enum class Transition { None, Tint };

  Transition transition = Transition::Tint;
  Ref<Graphic> targetGraphic;  ///< By default the one on its own object.
  StateColors colors;
  bool tabStop = true;
  /// Shown only while the keyboard acts on the control, where a tint alone would hardly show, as on a dark button.
  Ref<SceneObject> focusFrame;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  /// Its own flag, and that of the canvas groups above it.
  bool IsInteractable() const;
  bool IsSelected() const;
  void Select();

  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerExit(const PointerEvent& event) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnSelect() override {}
  void OnDeselect() override {}
  bool CanBeSelected() const override { return IsInteractable(); }

  static void Describe(TypeBuilder<Selectable>& type);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

  /// Whether the control should act on a pointer's event.
  bool Obeys(const PointerEvent& event) const { return event.IsLeft() && IsInteractable(); }
  virtual bool ShowsSelection() const;
  /// Looks pressed for a moment, for a press made by key.
  void Flash();

 private:
  Color WantedTint() const;
  void ShowTint(Color tint);

  bool interactable_ = true;
  std::vector<int> hoveringPointers_;
  bool pressed_ = false;
  double flashEnd_ = 0;
  Color tintFrom_ = kWhite, tintTo_ = kWhite;
  float fade_ = 1;
};

}  // namespace veltora
