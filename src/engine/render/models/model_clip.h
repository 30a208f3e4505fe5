#pragma once

#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace veltora {

/// The keys of one transform channel, in the engine's axes, or of one morph target's weight.
struct ModelTrack {
  enum class Channel { Position, Rotation, Scale, MorphWeight };
  enum class Interpolation { Step, Linear, Cubic };

  std::string path;  ///< Of the moved object from the model's root: "Housing/Cover".
  Channel channel = Channel::Position;
  Interpolation interpolation = Interpolation::Linear;
  int morphTarget = 0;       ///< Of a `MorphWeight` track, whose values hold the weight first.
  std::vector<float> times;  ///< Seconds, never falling; at least one.
  std::vector<Vec4> values;  ///< One for each time. A rotation is (x, y, z, w).
  /// Change per second, one for each time; only in a cubic track.
  std::vector<Vec4> inTangents, outTangents;
};

/// An animation that came with a model, as plain keys: "@model#Open".
class ModelClip final : public Asset {
 public:
  std::vector<ModelTrack> tracks;

  float Duration() const;

  static void Describe(TypeBuilder<ModelClip>& type);
};

}  // namespace veltora
