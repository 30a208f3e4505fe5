#pragma once

#include "engine/core/asset.h"

namespace veltora {

class ModelClip;

/// The keys of one property or field of one object or component.
struct AnimationTrack {
  /// `Smooth` eases in and out of every key, unless the track has tangents.
  enum class Interpolation { Step, Linear, Smooth };

  std::string path;       ///< From the animated object; empty for that object itself.
  std::string component;  ///< A type's name; empty for the object's own "LocalPosition", "LocalEuler", "active"...
  std::string property;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  std::vector<std::vector<float>> values;  ///< One to four numbers for each time.
  std::vector<Vec4> inTangents, outTangents;

  /// Level before the first key and after the last. Nothing for a track without keys.
  std::optional<Vec4> Sample(float time, bool isRotation) const;

  static void Describe(TypeBuilder<AnimationTrack>& type);
};

/// Content may give a model's clip ("@model#Open") wherever one of these is wanted.
class AnimationClip final : public Asset {
 public:
  std::vector<AnimationTrack> tracks;

  AnimationClip() = default;
  explicit AnimationClip(const ModelClip& source);
  float Duration() const;

  static void Describe(TypeBuilder<AnimationClip>& type);
};

}  // namespace veltora
