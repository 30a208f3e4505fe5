#include "kit/services/helpers.h"

#include <fmt/format.h>

#include "engine/core/fields.h"
#include "engine/text/numbers.h"

namespace veltora::Helpers {

Routine InvokeWaitEndFrame(std::function<void()> action, int framesToWait) {
  for (int frame = 0; frame < framesToWait; ++frame) co_await EndOfFrame();
  if (action) action();
}

Routine InvokeWaitForSecond(std::function<void()> action, float seconds) {
  co_await Seconds(seconds);
  if (action) action();
}

std::string FormattedDataSize(std::int64_t byteCount, std::string_view specifier) {
  constexpr std::array<std::string_view, 7> kUnits{"o", "Ko", "Mo", "Go", "To", "Po", "Eo"};
  if (byteCount == 0) return fmt::format("0 {}", kUnits[0]);
  const auto size = static_cast<float>(byteCount);
  const int unit = FloorToInt(static_cast<float>(std::log2(static_cast<double>(std::abs(size))) / 10));
  return fmt::format("{} {}", FormatNumber(std::ldexp(size, -10 * unit), specifier), kUnits.at(unit));
}

float SignedAngle(Vec2 a, Vec2 b) {
  const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (lengths < 1e-15f) return 0;
  const float angle = std::acos(Clamp(glm::dot(a, b) / lengths, -1, 1)) * kRadiansToDegrees;
  return angle * Sign(a.x * b.y - a.y * b.x);
}

Ref<Component> CopyComponent(Component& component, SceneObject& destination) {
  const Ref<Component> copy = destination.Add(component.Type());
  CopyFields(component, *copy);
  copy->NotifyFieldsChanged();
  return copy;
}

}  // namespace veltora::Helpers
