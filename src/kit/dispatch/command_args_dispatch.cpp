#include "kit/dispatch/command_args_dispatch.h"

#include "engine/core/type_builder.h"
#include "kit/authoring/boolean_hooks.h"
#include "kit/text/command_line_parser.h"

namespace veltora {

void CommandArgsDispatch::CommandFlags::Describe(TypeBuilder<CommandFlags>& type) {
  type.Fields(FIELD(flag), FIELD(stateEvent), FIELD(stateEventInv), FIELD(stateEventTrue), FIELD(stateEventFalse));
}

template <class Number>
void CommandArgsDispatch::CommandNumber<Number>::Describe(TypeBuilder<CommandNumber>& type) {
  type.Name(std::is_integral_v<Number> ? "CommandArgsDispatch.CommandInt" : "CommandArgsDispatch.CommandFloat");
  type.Fields(FIELD(flag), FIELD(defaultValue), FIELD(stateEvent));
}

void CommandArgsDispatch::Describe(TypeBuilder<CommandArgsDispatch>& type) {
  type.Fields(FIELD(commandFlags), FIELD(commandInt), FIELD(commandFloats));
  type.Operations(OPERATION(Dispatch));
}

void CommandArgsDispatch::Dispatch() {
  const CommandLineParser& parser = CommandLineParser::Instance();
  for (CommandFlags& item : commandFlags) {
    RaiseBooleanHooks(parser.hasCommand(item.flag), item.stateEvent, item.stateEventInv, item.stateEventTrue,
                      item.stateEventFalse);
  }
  for (CommandInt& item : commandInt) item.stateEvent.Raise(parser.GetCommandInt(item.flag, item.defaultValue));
  for (CommandFloat& item : commandFloats) item.stateEvent.Raise(parser.GetCommandFloat(item.flag, item.defaultValue));
}

}  // namespace veltora
