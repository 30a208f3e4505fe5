#pragma once

#include <vector>

namespace veltora {

template <class T>
class TypeBuilder;

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;   ///< The slope on arriving. An infinite tangent makes a step.
  float outTangent = 0;  ///< The slope on leaving.

  friend bool operator==(const CurveKey&, const CurveKey&) = default;
  static void Describe(TypeBuilder<CurveKey>& type);
};

/// A value over time: cubic between its keys, level beyond the first and the last, and 0 without keys.
struct Curve {
  std::vector<CurveKey> keys;  ///< In order of time.

  static Curve Linear(float startTime, float startValue, float endTime, float endValue);
  static Curve EaseInOut(float startTime, float startValue, float endTime, float endValue);

  /// Inserts the key in order and returns its index, or -1 when there is a key at that time already.
  int AddKey(CurveKey key);
  float Evaluate(float time) const;

  friend bool operator==(const Curve&, const Curve&) = default;
  static void Describe(TypeBuilder<Curve>& type);
};

}  // namespace veltora
