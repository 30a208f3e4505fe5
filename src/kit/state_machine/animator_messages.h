#pragma once

#include "engine/animation/animator.h"

// Two pairs by which an animator's states drive the scene: a behaviour for the state, and a companion on the
// animator's object. Without its companion a behaviour does nothing.
namespace veltora {

class MessageEventStateMachineBehaviour final : public Component {
 public:
  struct MessageEventItem {
    std::string name;
    EventHook<> message;

    static void Describe(TypeBuilder<MessageEventItem>& type);
  };

  std::vector<MessageEventItem> itemList;

  /// Raises the first item of that name, if there is one.
  void ProcessMessage(const std::string& messageName);

  static void Describe(TypeBuilder<MessageEventStateMachineBehaviour>& type);
};

class MessageEventStateMachine final : public StateBehaviour {
 public:
  std::vector<std::string> onStateEnterMessageList;
  std::vector<std::string> onStateExitMessageList;

  void OnStateEnter(Animator& animator) override { Send(animator, onStateEnterMessageList); }
  void OnStateExit(Animator& animator) override { Send(animator, onStateExitMessageList); }

  static void Describe(TypeBuilder<MessageEventStateMachine>& type);

 private:
  static void Send(Animator& animator, const std::vector<std::string>& messages);
};

class WaitStateMachineBehaviour final : public Component {
 public:
  /// Several delays may be pending at once. `resetTriggers` keeps a trigger that is already set from firing early.
  void DelayAction(float delay, const std::vector<std::string>& triggerFlagList, bool resetTriggers);
  void SendTriggers(const std::vector<std::string>& triggerFlagList) { SetTriggers(triggerFlagList, true); }

  static void Describe(TypeBuilder<WaitStateMachineBehaviour>& type);

 private:
  void SetTriggers(const std::vector<std::string>& names, bool isSet);
};

/// Sets triggers a while after its state is entered, even if it has been left by then.
class WaitStateMachine final : public StateBehaviour {
 public:
  float waitDelay = 0;
  std::vector<std::string> triggerFlagList;

  void OnStateEnter(Animator& animator) override;

  static void Describe(TypeBuilder<WaitStateMachine>& type);
};

}  // namespace veltora
