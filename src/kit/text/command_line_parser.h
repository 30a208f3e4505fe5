#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltora {

/// Answers questions about the process's arguments. An option is a whole argument, matched exactly, and its value is
/// the argument after its first occurrence. Whatever is missing or does not read gives the caller's default.
class CommandLineParser {
 public:
  /// Reads the arguments once.
  CommandLineParser();
  static const CommandLineParser& Instance();

  /// -1 when absent. The program's own path is at 0.
  int GetIndex(std::string_view arg) const;
  bool hasCommand(std::string_view arg) const { return GetIndex(arg) != -1; }
  bool hasOneCommand(const std::vector<std::string>& argList) const;

  std::string GetCommand(std::string_view arg, std::string_view fallback) const;
  int GetCommandInt(std::string_view arg, int fallback) const;
  /// With a decimal point in every culture.
  float GetCommandFloat(std::string_view arg, float fallback) const;

 private:
  std::vector<std::string> args_;
};

}  // namespace veltora
