#pragma once

#include <functional>
#include <string>

namespace veltora {

/// Hands a URL or a path to the program that the system has for it, without waiting. A failure is logged.
void OpenUrl(const std::string& url);

/// A port or a test supplies its own way, for this run.
void ReplaceUrlOpener(std::function<void(const std::string& url)> opener);

}  // namespace veltora
