#pragma once

#include "engine/core/event_hook.h"
#include "engine/ui/controls/selectable.h"

namespace veltora {

class Toggle;

/// Keeps at most one of its toggles on, whether they are active or not.
class ToggleGroup final : public Component {
 public:
  /// Otherwise the toggle that is on can only be replaced by another.
  bool allowSwitchOff = false;

  void SetAllTogglesOff();

  static void Describe(TypeBuilder<ToggleGroup>& type);

 private:
  friend class Toggle;

  void SwitchOffAllBut(const Toggle* kept);

  std::vector<Ref<Toggle>> members_;
};

class Toggle : public Selectable, public ClickHandler, public SubmitHandler {
 public:
  Ref<Graphic> graphic;  ///< The check mark: it fades in while the toggle is on.
  /// On every change, by code too. In a group the toggle that goes off reports first.
  EventHook<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Change(on, true); }
  void SetIsOnWithoutNotify(bool on) { Change(on, false); }
  const Ref<ToggleGroup>& Group() const { return group_; }
  /// A toggle that is on switches the others of its new group off.
  void SetGroup(Ref<ToggleGroup> group);

  void OnClick(const PointerEvent& event) override;
  void OnSubmit() override;
  /// Space ticks a check box; Enter is the dialog's, for its main button.
  bool SubmitsOnEnter() const override { return false; }

  static void Describe(TypeBuilder<Toggle>& type);

 protected:
  void OnEnabled() override;
  void OnLateFrame() override;
  void OnFieldsChanged() override { Enrol(); }

 private:
  friend class ToggleGroup;

  void Change(bool on, bool notify);
  void Store(bool on, bool notify);
  void Enrol();
  void ShowMark(float opacity);

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  float markOpacity_ = 1;
  /// The group whose list is known to hold this toggle, so that enrolling again does not search a list that may hold
  /// every marker of a map.
  std::uint64_t enrolledIn_ = 0;
  /// Some group's list may hold this toggle still, from before it was given another group.
  bool mayBeListed_ = false;
};

}  // namespace veltora
