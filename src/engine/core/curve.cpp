/*
 * Builds curves from keys and samples them. `AddKey` keeps the keys in order with no two at one
 * time, and `Evaluate` finds the two keys around a time and joins them with a cubic that meets
 * both values and both slopes.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_builder.h"

namespace veltora {

void CurveKey::Describe(TypeBuilder<CurveKey>& type) {
  type.Fields(FIELD(time), FIELD(value), FIELD(inTangent), FIELD(outTangent));
}

void Curve::Describe(TypeBuilder<Curve>& type) {
  type.Fields(FIELD(keys));
  type.Shorthand("keys");
}

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
  // Equal times would divide by zero. `AddKey` then refuses the second key, and the curve stays at
  // `startValue`.
  const float slope = startTime == endTime ? 0 : (endValue - startValue) / (endTime - startTime);
  Curve curve;
  curve.AddKey({startTime, startValue, 0, slope});
  curve.AddKey({endTime, endValue, slope, 0});
  return curve;
}

Curve Curve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
  Curve curve;
  // Tangents left at 0 make the curve level at both ends.
  curve.AddKey({startTime, startValue});
  curve.AddKey({endTime, endValue});
  return curve;
}

int Curve::AddKey(CurveKey key) {
  const auto next = std::ranges::lower_bound(keys, key.time, {}, &CurveKey::time);
  if (std::isnan(key.time) || (next != keys.end() && next->time == key.time)) return -1;
  const int index = static_cast<int>(next - keys.begin());
  keys.insert(next, key);
  return index;
}

float Curve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  // Written as a negation so that a NaN time ends here too. Past this line the first key lies
  // before `time`, so `next - 1` exists.
  if (!(time > keys.front().time)) return keys.front().value;
  // A plain search, so that keys authored out of order still give a defined result.
  const auto next = std::ranges::find_if(keys, [&](const CurveKey& key) { return key.time > time; });
  if (next == keys.end()) return keys.back().value;
  const CurveKey& from = *(next - 1);
  const CurveKey& to = *next;
  if (std::isinf(from.outTangent) || std::isinf(to.inTangent)) return from.value;

  const float span = to.time - from.time;
  const float t = (time - from.time) / span;
  const float rest = 1 - t;
  const float eased = t * t * (3 - 2 * t);
  // Slopes are per unit of time, hence the factor `span`. From (0, 0) to (2, 10) with both slopes
  // 5, time 0.5 gives t = 0.25 and 1.5625 + 0.9375 = 2.5, on the straight line.
  return from.value + (to.value - from.value) * eased + span * t * rest * (from.outTangent * rest - to.inTangent * t);
}

}  // namespace veltora
