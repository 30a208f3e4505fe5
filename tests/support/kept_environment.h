#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltora {

/// Unsets the environment's variables of those names, for a test to set as it likes, and gives them back their
/// values at the end of the test.
class KeptEnvironment {
 public:
  KeptEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~KeptEnvironment() {
    for (const auto& [name, value] : kept_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  KeptEnvironment(const KeptEnvironment&) = delete;
  KeptEnvironment& operator=(const KeptEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace veltora
