#pragma once

#include "engine/core/event_hook.h"
#include "widgets/clicks/click_count.h"

namespace veltora {

/// Whether a click on the component's object counts: there is no selectable there, or its own flag allows it,
/// whatever its groups say.
bool IsInteractable(const Component& self);

/// Hands a fixed path to an authored action on submit, or on a click series of `clickCount` clicks.
class UiAssetPathAction final : public AUiClickCountActionBehaviour, public SubmitHandler {
 public:
  int clickCount = 1;  ///< 1 to 3.
  std::string mPath;
  EventHook<std::string> linkAction;

  void OnSubmit() override;
  /// Acts only for a series of `clickCount` clicks.
  void ProcessClickCount(int click) override;

  static void Describe(TypeBuilder<UiAssetPathAction>& type);
};

/// Raises authored actions by the number of clicks in a series; ranges that overlap all fire.
class UiClickCountActionBehaviour final : public AUiClickCountActionBehaviour, public SubmitHandler {
 public:
  struct ClickAction {
    int min = 1;  ///< 1 to 5.
    int max = 1;
    EventHook<> onClick;

    static void Describe(TypeBuilder<ClickAction>& type);
  };

  std::vector<ClickAction> actions;

  void OnSubmit() override;
  void ProcessClickCount(int click) override;

  static void Describe(TypeBuilder<UiClickCountActionBehaviour>& type);
};

}  // namespace veltora
