/*
 * Turns command-line options into hook calls. Dispatch asks the shared parser about the option
 * that an authored record names and raises that record's hooks with the answer. A walk goes on
 * only while its list keeps the storage and size that it had before the hooks ran. The Describe
 * methods register the fields with the type builder, and Dispatch as an operation.
 */
#include "kit/dispatch/command_args_dispatch.h"

#include "engine/core/type_builder.h"
#include "kit/authoring/boolean_hooks.h"
#include "kit/dispatch/unchanged_list.h"
#include "kit/text/command_line_parser.h"

namespace veltora {

void CommandArgsDispatch::CommandFlags::Describe(TypeBuilder<CommandFlags>& type) {
  type.Fields(FIELD(flag), FIELD(stateEvent), FIELD(stateEventInv), FIELD(stateEventTrue), FIELD(stateEventFalse));
}

template <class Number>
void CommandArgsDispatch::CommandNumber<Number>::Describe(TypeBuilder<CommandNumber>& type) {
  // Both instantiations share this body, so the registered name is picked by the number type.
  type.Name(std::is_integral_v<Number> ? "CommandArgsDispatch.CommandInt" : "CommandArgsDispatch.CommandFloat");
  type.Fields(FIELD(flag), FIELD(defaultValue), FIELD(stateEvent));
}

void CommandArgsDispatch::Describe(TypeBuilder<CommandArgsDispatch>& type) {
  type.Fields(FIELD(commandFlags), FIELD(commandInt), FIELD(commandFloats));
  type.Operations(OPERATION(Dispatch));
}

void CommandArgsDispatch::Dispatch() {
  const CommandLineParser& parser = CommandLineParser::Instance();
  // A hook may change the list that it is in: its walk ends there, and the next list is walked as it is then.
  for (std::size_t i = 0; i < commandFlags.size(); ++i) {
    CommandFlags& item = commandFlags[i];
    // The test is made before any hook runs, so it remembers the list that `item` refers into.
    if (!RaiseBooleanHooks(parser.hasCommand(item.flag), item.stateEvent, item.stateEventInv, item.stateEventTrue,
                           item.stateEventFalse, Unchanged(commandFlags))) {
      break;
    }
  }
  for (std::size_t i = 0; i < commandInt.size(); ++i) {
    // Must be made before the raise. If a hook appends a fourth item to three, the count differs
    // and the walk ends after the current item, even when the storage did not move.
    const auto unchanged = Unchanged(commandInt);
    commandInt[i].stateEvent.Raise(parser.GetCommandInt(commandInt[i].flag, commandInt[i].defaultValue));
    if (!unchanged()) break;
  }
  for (std::size_t i = 0; i < commandFloats.size(); ++i) {
    const auto unchanged = Unchanged(commandFloats);
    commandFloats[i].stateEvent.Raise(parser.GetCommandFloat(commandFloats[i].flag, commandFloats[i].defaultValue));
    if (!unchanged()) break;
  }
}

}  // namespace veltora
