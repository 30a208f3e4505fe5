#include "engine/render/models/model_clip.h"

namespace veltora {

void ModelClip::Describe(TypeBuilder<ModelClip>&) {}

float ModelClip::Duration() const {
  float duration = 0;
  for (const ModelTrack& track : tracks) {
    if (!track.times.empty()) duration = std::max(duration, track.times.back());
  }
  return duration;
}

}  // namespace veltora
