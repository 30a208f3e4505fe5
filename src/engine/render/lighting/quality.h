#pragma once

namespace veltora {

/// How much drawing may cost: `Slot<Quality>()`.
class Quality {
 public:
  static constexpr int kLevelCount = 6;
  static constexpr int kDefaultLevel = 3;

  struct Preset {
    const char* name;
    bool basicShading;  ///< No environment map in reflections.
    int extraLights;    ///< For each object, besides the brightest directional light.
    int shadowMapSize;  ///< 0 for no shadows.
    int softShadowTaps;
    int samples;
    float shadowDistance;
  };

  /// Shadows fade out at this distance from the camera. Choosing a level resets it.
  float shadowDistance = PresetOf(kDefaultLevel).shadowDistance;

  int Level() const { return level_; }
  /// Clamped to 0..5.
  void SetLevel(int level);
  const Preset& Current() const { return PresetOf(level_); }
  static const Preset& PresetOf(int level);

 private:
  int level_ = kDefaultLevel;
};

}  // namespace veltora
