#include "kit/state_machine/animator_messages.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "kit/services/helpers.h"

namespace veltora {

void MessageEventStateMachineBehaviour::MessageEventItem::Describe(TypeBuilder<MessageEventItem>& type) {
  type.Fields(FIELD(name), FIELD(message));
}

void MessageEventStateMachineBehaviour::Describe(TypeBuilder<MessageEventStateMachineBehaviour>& type) {
  type.Fields(FIELD(itemList));
  type.Operations(OPERATION(ProcessMessage));
}

void MessageEventStateMachineBehaviour::ProcessMessage(const std::string& messageName) {
  const auto item = std::ranges::find(itemList, messageName, &MessageEventItem::name);
  if (item != itemList.end()) item->message.Raise();
}

void MessageEventStateMachine::Describe(TypeBuilder<MessageEventStateMachine>& type) {
  type.Base<StateBehaviour>();
  type.Fields(FIELD(onStateEnterMessageList), FIELD(onStateExitMessageList));
}

void MessageEventStateMachine::Send(Animator& animator, const std::vector<std::string>& messages) {
  const Ref<MessageEventStateMachineBehaviour> companion = animator.Get<MessageEventStateMachineBehaviour>();
  // A message's hook may change the list: the walk goes on over the list as it is now, as far as it reached at the
  // start.
  const std::size_t count = messages.size();
  for (std::size_t i = 0; i < std::min(count, messages.size()); ++i) {
    if (companion) companion->ProcessMessage(std::string(messages[i]));
  }
}

void WaitStateMachineBehaviour::Describe(TypeBuilder<WaitStateMachineBehaviour>& type) {
  // A hook passes one value, so hooks name one trigger at a time.
  type.Operations(OPERATION_AS("SendTriggers", [](WaitStateMachineBehaviour& self, const std::string& trigger) {
    self.SendTriggers({trigger});
  }));
}

void WaitStateMachineBehaviour::DelayAction(float delay, const std::vector<std::string>& triggerFlagList,
                                            bool resetTriggers) {
  if (resetTriggers) SetTriggers(triggerFlagList, false);
  Start(Helpers::InvokeWaitForSecond([this, triggerFlagList] { SendTriggers(triggerFlagList); }, delay));
}

void WaitStateMachineBehaviour::SetTriggers(const std::vector<std::string>& names, bool isSet) {
  const Ref<Animator> animator = Get<Animator>();
  if (!animator) return;
  for (const std::string& name : names) {
    if (isSet) {
      animator->SetTrigger(name);
    } else {
      animator->ResetTrigger(name);
    }
  }
}

void WaitStateMachine::Describe(TypeBuilder<WaitStateMachine>& type) {
  type.Base<StateBehaviour>();
  type.Fields(FIELD(waitDelay), FIELD(triggerFlagList));
}

void WaitStateMachine::OnStateEnter(Animator& animator) {
  if (const auto companion = animator.Get<WaitStateMachineBehaviour>())
    companion->DelayAction(waitDelay, triggerFlagList, true);
}

}  // namespace veltora
