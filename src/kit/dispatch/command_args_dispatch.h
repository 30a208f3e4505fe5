/*
 * Declares a component whose authored records pair an option name with the hooks that receive its
 * value. Enabling it runs Dispatch, which can also be called directly to raise the hooks again.
 */
#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"

namespace veltora {

/// Passes authored command-line options to hooks whenever it is enabled: all flags, then integers, then floats.
class CommandArgsDispatch final : public Component {
 public:
  struct CommandFlags {
    std::string flag;
    EventHook<bool> stateEvent, stateEventInv;
    EventHook<> stateEventTrue, stateEventFalse;

    static void Describe(TypeBuilder<CommandFlags>& type);
  };
  // The default, the value from the parser and the hook's argument share one number type.
  template <class Number>
  struct CommandNumber {
    std::string flag;
    // Handed to the parser together with the flag.
    Number defaultValue = 0;
    EventHook<Number> stateEvent;

    static void Describe(TypeBuilder<CommandNumber>& type);
  };
  using CommandInt = CommandNumber<int>;
  using CommandFloat = CommandNumber<float>;

  std::vector<CommandFlags> commandFlags;
  std::vector<CommandInt> commandInt;
  std::vector<CommandFloat> commandFloats;

  void Dispatch();

  static void Describe(TypeBuilder<CommandArgsDispatch>& type);

 private:
  void OnEnabled() override { Dispatch(); }
};

}  // namespace veltora
