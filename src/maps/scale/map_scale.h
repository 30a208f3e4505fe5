#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/text/culture.h"

// The tidy distance that a map's scale bar stands for.
namespace veltora {

template <class T>
class TypeBuilder;

/// One row of distances: `multiplier` metres a step, shown divided by `displayScale` and followed by `unit`.
struct MapUnit {
  float multiplier = 1;
  float displayScale = 1;
  std::string unit;

  static void Describe(TypeBuilder<MapUnit>& type);
};

struct MapScaleChoice {
  float metres = 0;     ///< The distance the bar stands for.
  float barLength = 0;  ///< In canvas units.
  std::string label;    ///< Such as "2.5 Km", in the culture's number form.
};

/// 1, 1.5, 2.5, 3, 5, 7.5, 8 and 9.
std::vector<float> DefaultScaleMultipliers();
/// Steps of 1, 10 and 100 m, then of 1, 10 and 100 "Km".
std::vector<MapUnit> DefaultMapUnits();

/// The product of a multiplier and a unit's step that comes closest to `desiredScaleSize` canvas units at
/// `metresPerUnit`; the first of equals wins. Nothing when either list is empty or the scale is not a positive number.
std::optional<MapScaleChoice> ChooseMapScale(float metresPerUnit, float desiredScaleSize,
                                             std::span<const float> multipliers, std::span<const MapUnit> units,
                                             const Culture& culture = CurrentCulture());

}  // namespace veltora
