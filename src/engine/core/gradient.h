#pragma once

#include <vector>

#include "engine/core/color.h"

namespace veltora {

template <class T>
class TypeBuilder;

struct ColorStop {
  Color color = kWhite;  ///< Its alpha is not used.
  float time = 0;

  friend bool operator==(const ColorStop&, const ColorStop&) = default;
  static void Describe(TypeBuilder<ColorStop>& type);
};

struct AlphaStop {
  float alpha = 1;
  float time = 0;

  friend bool operator==(const AlphaStop&, const AlphaStop&) = default;
  static void Describe(TypeBuilder<AlphaStop>& type);
};

/// A colour over 0..1. Colour and opacity have their own keys, in any order. A new gradient is opaque white, as is one
/// without keys.
struct Gradient {
  enum class Mode {
    Blend,
    Fixed,  ///< Each key's value holds up to its time.
  };

  std::vector<ColorStop> colorKeys{{kWhite, 0}, {kWhite, 1}};
  std::vector<AlphaStop> alphaKeys{{1, 0}, {1, 1}};
  Mode mode = Mode::Blend;

  /// `time` is clamped to 0..1.
  Color Evaluate(float time) const;

  friend bool operator==(const Gradient&, const Gradient&) = default;
  static void Describe(TypeBuilder<Gradient>& type);
};

}  // namespace veltora
