#pragma once

#include <map>

#include "engine/animation/animation_clip.h"
#include "engine/scene/scene_object.h"

namespace veltora {

/// Mixes clips and writes the result to the objects below one root. A track whose target is missing is skipped. A
/// property written "name[3]" is the fourth element of the list field "name".
class Pose {
 public:
  /// Moves what has been mixed so far towards the clip by `weight`; at first, what the target held before it was
  /// animated.
  void Blend(SceneObject& root, const AnimationClip& clip, float time, float weight);
  /// Writes what was blended since the last call.
  void Write();

 private:
  struct Channel {
    Ref<Object> target;
    std::string property;
    ValueKind kind;
    Vec4 rest;
    std::optional<Vec4> mixed;
    /// For "name[3]": the list field and the element.
    const FieldInfo* list = nullptr;
    std::size_t element = 0;
  };

  Channel* Bind(SceneObject& root, const AnimationTrack& track);
  Channel* BindElement(const Ref<Object>& target, const AnimationTrack& track);

  std::map<std::pair<std::uint64_t, std::string>, Channel> channels_;  ///< By target and property.
  std::map<std::uint64_t, std::vector<Channel*>> bindings_;            ///< By clip, then by track.
};

}  // namespace veltora
