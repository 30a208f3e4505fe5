#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

/// Raises authored hooks when it is enabled (after an optional delay), when asked, and when it is disabled.
class SimpleEventMessage final : public Component {
 public:
  enum class DelayType {
    timeDelay,  ///< Real seconds.
    frameDelay,
  };

  struct SimpleEventMessageItem {
    bool sendOnEnable = false;
    bool sendOnProcess = false;
    bool sendOnDisable = false;
    bool sendOnlyOnce = false;               ///< In the life of this component.
    bool sendOnlyOncePerAppSession = false;  ///< Never again once any item with this `uniqueId` was sent.
    int uniqueId = 0;
    EventHook<> actionEvent;
    bool hasbeenSent = false;  ///< Not authored.

    static void Describe(TypeBuilder<SimpleEventMessageItem>& type);
  };

  DelayType delayType = DelayType::timeDelay;
  float delayedOnEnable = 0;
  Ref<FloatVariable> delayedOnEnableVariable;  ///< Replaces `delayedOnEnable` when set.
  std::vector<SimpleEventMessageItem> messageList;

  float Delay() const { return delayedOnEnableVariable ? delayedOnEnableVariable->Value() : delayedOnEnable; }

  /// Sends the items marked `sendOnProcess`. A delayed request replaces a pending one of either kind.
  void Process();
  void ProcessWithDelay(float seconds);
  void ProcessWithFrameDelay(int frames);

  static void Describe(TypeBuilder<SimpleEventMessage>& type);

 private:
  using Moment = bool SimpleEventMessageItem::*;

  void OnEnabled() override;
  void OnDisabled() override;
  void ProcessAfter(DelayType unit, float delay, std::string_view delayText);
  Routine SendAfter(DelayType unit, float delay, Moment moment);
  void Send(Moment moment);

  RoutineHandle pendingProcess_;
};

}  // namespace veltora
