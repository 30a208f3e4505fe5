/*
 * Holds the table of what each quality level costs and switches between its rows, clamping levels
 * on lookup as well as on setting.
 */
#include "engine/render/lighting/quality.h"

#include "engine/core/maths.h"

namespace veltora {

const Quality::Preset& Quality::PresetOf(int level) {
  static constexpr Preset kPresets[kLevelCount] = {
      {"Very Low", true, 2, 0, 1, 1, 15}, {"Low", false, 4, 1024, 1, 1, 25},       {"Medium", false, 4, 1024, 4, 1, 40},
      {"High", false, 8, 2048, 9, 4, 60}, {"Very High", false, 8, 4096, 9, 4, 90}, {"Ultra", false, 8, 4096, 9, 8, 150},
  };
  return kPresets[Clamp(level, 0, kLevelCount - 1)];
}

void Quality::SetLevel(int level) {
  level_ = Clamp(level, 0, kLevelCount - 1);
  // Must follow the change of `level_`, by which `Current` finds the row.
  shadowDistance = Current().shadowDistance;
}

}  // namespace veltora
