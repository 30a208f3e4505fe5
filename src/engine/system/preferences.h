#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"

/// The persistent key-value store. Every change is on disk when its call returns, unless a `Together` holds it; one
/// that cannot be saved is logged and holds for this run. Main thread only.
namespace veltora::Preferences {

bool Has(std::string_view key);
/// Every key that holds a value, in the order the file keeps them.
std::vector<std::string> Keys();

/// The fallback is given for a missing key and for a value of another type.
std::string GetString(std::string_view key, std::string_view fallback = {});
int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0);

void SetString(std::string_view key, std::string_view value);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void Remove(std::string_view key);

/// Raised each time a change could not be saved, so that the person can be told that it will not last.
Signal<>& SaveFailures();

/// While one lives, changes are saved together when it goes, so that values that belong together, such as a login and
/// its password, are on disk all or none.
class [[nodiscard]] Together {
 public:
  Together();
  ~Together();
  Together(const Together&) = delete;
  Together& operator=(const Together&) = delete;
};

}  // namespace veltora::Preferences
