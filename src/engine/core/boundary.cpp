#include "engine/core/boundary.h"

namespace veltora {
namespace {

constexpr int kDeepestNesting = 400;
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the main thread's call depth
int nesting = 0;
// Stays set until the outermost call returns: a loop that branches would otherwise take exponential time to unwind.
bool cutOff = false;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

void LogWithPath(const Object* context, std::string_view message) {
  Log(LogLevel::Error, context ? fmt::format("{}: {}", context->ObjectPath(), message) : message);
}

}  // namespace

bool Guarded(const Object* context, FunctionRef<void()> action) {
  if (nesting >= kDeepestNesting && !std::exchange(cutOff, true)) {
    LogWithPath(context, "Handlers are nested too deeply; something calls itself without end");
  }
  if (cutOff) return false;

  ++nesting;
  const OnExit leave([] { cutOff = --nesting > 0 && cutOff; });
  try {
    action();
    return true;
  } catch (...) {
    LogCurrentError(context);
    return false;
  }
}

void LogCurrentError(const Object* context) {
  try {
    throw;
  } catch (const std::exception& error) {
    LogWithPath(context, error.what());
  } catch (...) {
    LogWithPath(context, "Unknown error");
  }
}

}  // namespace veltora
