#pragma once

#include "engine/render/assets/material.h"

namespace veltora {

enum class AmbientSource {
  Studio,  ///< Soft boxes in a grey room. While there is no light at all, it brings a key light too.
  Sky,
  Color,
};
enum class FogMode { Linear = 1, Exponential, ExponentialSquared };
enum class LightmapsMode { NonDirectional, CombinedDirectional };

/// Light by direction: coefficient k of channel c at c * 9 + k. The nine terms are 1, y, z, x, xy, yz, 3zz - 1, xz and
/// xx - yy, and their sum at a normal is what a white matt surface shows.
using LightHarmonics = std::array<float, 27>;

struct Lightmap {
  Ref<Texture> color;       ///< White stands for twice full light.
  Ref<Texture> direction;   ///< Used in the combined directional mode.
  Ref<Texture> shadowMask;  ///< Red is how much of the brightest directional light arrives.

  static void Describe(TypeBuilder<Lightmap>& type);
};

struct LightProbe {
  Vec3 position;
  std::vector<float> coefficients;  ///< The 27 of `LightHarmonics`; missing ones are 0.

  static void Describe(TypeBuilder<LightProbe>& type);
};

/// The surroundings that everything is drawn in: `Slot<Lighting>()`.
struct Lighting {
  Ref<Material> sky;  ///< Of the shader "Sky". Behind everything, for cameras that clear to the sky.
  AmbientSource ambientSource = AmbientSource::Studio;
  Color ambientColor{0.5f, 0.5f, 0.5f};
  float ambientIntensity = 1;
  float reflectionIntensity = 1;

  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f};
  float fogDensity = 0.01f;
  float fogStart = 0;
  float fogEnd = 300;

  std::vector<Lightmap> lightmaps;
  float lightmapIntensity = 1;  ///< Multiplies what the lightmaps give, as a day dims.
  LightmapsMode lightmapsMode = LightmapsMode::NonDirectional;
  /// When there are any, objects without a lightmap take their ambient light from the nearest.
  std::vector<LightProbe> lightProbes;

  static void Describe(TypeBuilder<Lighting>& type);
};

}  // namespace veltora
