#pragma once

#include "engine/core/color.h"
#include "engine/scene/component.h"

namespace veltora {

class Light;
class SceneLighting;

/// The daylight that goes with the height of the sun whose directional light is on this object: as the sun sinks, its
/// light warms and the sky, the baked daylight, the ambient light and the fog dim, so that a low sun still casts
/// long shadows until it sets. The sun's own strength fades only as it goes under the horizon. The object's scene
/// lighting gives the values of the full day; they are dimmed only while they are the lighting in use.
class SunDaylight final : public Component {
 public:
  Color lowSunColor{1.0f, 0.62f, 0.36f};  ///< The sun's colour at the horizon.
  float fullDayAltitude = 25;             ///< Degrees above which the day is at its full.
  float dusk = 0.3f;                      ///< What is left of the sky and baked daylight once the sun has set.

  /// 1 in full day, `dusk` once the sun has set.
  float Level() const { return level_; }

  static void Describe(TypeBuilder<SunDaylight>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void Apply(float altitude);

  Ref<Light> light_;
  Ref<SceneLighting> lighting_;
  Color dayColor_;
  float dayIntensity_ = 1;
  float daySkyExposure_ = 1;
  float level_ = 1;
  bool recorded_ = false;
};

}  // namespace veltora
