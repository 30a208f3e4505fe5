#pragma once

#include <vector>

#include "engine/core/maths.h"

namespace veltora {

/// A path through a list of points. The parameter runs from 0 to 1 and every segment gets an equal share of it,
/// whatever its length. A curve of one point stands still there, and an empty one at the origin.
template <class T>
class AbstractCurve {
 public:
  std::vector<T> curvePointList;

  void Add(T point) { curvePointList.push_back(std::move(point)); }
  int Count() const { return static_cast<int>(curvePointList.size()); }
  /// Both throw for a bad index.
  T& operator[](int index) { return curvePointList.at(index); }
  const T& operator[](int index) const { return curvePointList.at(index); }

  Vec3 GetPoint(float t) const {
    if (curvePointList.empty()) return {};
    if (t <= 0 || Count() == 1) return PointToVector3(curvePointList.front());
    if (t >= 1) return PointToVector3(curvePointList.back());
    const auto [first, along] = Locate(t);
    return GetInterpolationPoint((*this)[first], (*this)[first + 1], along);
  }

  /// The derivative within the segment at `t`.
  Vec3 GetVelocity(float t) const {
    if (Count() < 2) return {};
    const auto [first, along] = Locate(Clamp01(t));
    return GetFirstDerivative((*this)[first], (*this)[first + 1], along);
  }

  virtual Vec3 GetInterpolationPoint(const T& from, const T& to, float t) const = 0;
  virtual Vec3 GetFirstDerivative(const T& from, const T& to, float t) const = 0;
  virtual Vec3 PointToVector3(const T& point) const = 0;

  virtual ~AbstractCurve() = default;

 private:
  struct Place {
    int first;
    float along;
  };

  Place Locate(float t) const {
    const float position = t * static_cast<float>(Count() - 1);
    const int first = Clamp(FloorToInt(position), 0, Count() - 2);
    return {first, position - static_cast<float>(first)};
  }
};

}  // namespace veltora
