/*
 * Samples the colour keys and the alpha keys separately at one clamped time, then joins the two
 * results into one colour.
 */
#include "engine/core/gradient.h"

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

template <class Stop, class Value>
Value Sample(const std::vector<Stop>& stops, Value Stop::* value, float time, Gradient::Mode mode) {
  const Stop* before = nullptr;
  const Stop* after = nullptr;
  for (const Stop& stop : stops) {
    // Among keys that share a time, the last in the list becomes `before` and the first becomes
    // `after`. Two keys at 0.5 thus make a hard step: the first's value at 0.5, the second's just
    // beyond.
    if (stop.time < time && (!before || stop.time >= before->time)) before = &stop;
    if (stop.time >= time && (!after || stop.time < after->time)) after = &stop;
  }
  // Past the last key its value holds; with no keys, a default stop supplies it.
  if (!after) return before ? before->*value : Stop().*value;
  if (!before || mode == Gradient::Mode::Fixed || after->time == time) return after->*value;
  return Lerp(before->*value, after->*value, InverseLerp(before->time, after->time, time));
}

}  // namespace

void ColorStop::Describe(TypeBuilder<ColorStop>& type) { type.Fields(FIELD(color), FIELD(time)); }
void AlphaStop::Describe(TypeBuilder<AlphaStop>& type) { type.Fields(FIELD(alpha), FIELD(time)); }
void Gradient::Describe(TypeBuilder<Gradient>& type) { type.Fields(FIELD(colorKeys), FIELD(alphaKeys), FIELD(mode)); }

Color Gradient::Evaluate(float time) const {
  time = Clamp01(time);
  return Sample(colorKeys, &ColorStop::color, time, mode).WithAlpha(Sample(alphaKeys, &AlphaStop::alpha, time, mode));
}

}  // namespace veltora
