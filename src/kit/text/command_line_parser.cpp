#include "kit/text/command_line_parser.h"

#include "engine/core/slots.h"
#include "engine/system/invocation.h"
#include "engine/text/numbers.h"

namespace veltora {

CommandLineParser::CommandLineParser() : args_(Slot<Invocation>().arguments) {}

const CommandLineParser& CommandLineParser::Instance() { return Slot<CommandLineParser>(); }

int CommandLineParser::GetIndex(std::string_view arg) const {
  const auto found = std::ranges::find(args_, arg);
  return found == args_.end() ? -1 : static_cast<int>(found - args_.begin());
}

bool CommandLineParser::hasOneCommand(const std::vector<std::string>& argList) const {
  return std::ranges::any_of(argList, [this](const std::string& arg) { return hasCommand(arg); });
}

std::string CommandLineParser::GetCommand(std::string_view arg, std::string_view fallback) const {
  const int index = GetIndex(arg);
  return index >= 0 && index + 1 < std::ssize(args_) ? args_[index + 1] : std::string(fallback);
}

int CommandLineParser::GetCommandInt(std::string_view arg, int fallback) const {
  return ParseInt(GetCommand(arg, ""), CurrentCulture()).value_or(fallback);
}

float CommandLineParser::GetCommandFloat(std::string_view arg, float fallback) const {
  return ParseFloat(GetCommand(arg, ""), Culture::Invariant(), NumberStyle::Any).value_or(fallback);
}

}  // namespace veltora
