#pragma once

#include "engine/scene/component.h"

namespace veltora {

class Toggle;

/// Tells whether any toggle of a list is on, each time one of them changes; `onAnyTogglesOn` hears only changes.
class ToggleGroupCheck final : public Component {
 public:
  std::vector<Ref<Toggle>> toggleList;
  EventHook<bool> onAnyTogglesOn;

  bool State() const { return mState; }
  void SetState(bool state);
  bool AnyTogglesOn() const;
  void OnToggleChange(bool /*on*/) { SetState(AnyTogglesOn()); }

  static void Describe(TypeBuilder<ToggleGroupCheck>& type);

 private:
  void OnEnabled() override;

  bool mState = false;
};

}  // namespace veltora
