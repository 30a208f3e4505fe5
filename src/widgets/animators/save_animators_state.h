#pragma once

#include "engine/animation/animator.h"

namespace veltora {

/// Lets animators go on where they were after their object was deactivated. Triggers are not kept. Each time, the
/// animated objects first return to the pose that they had when this was first enabled, kept against their parents so
/// that it holds after the surroundings moved (a list scrolled, a panel laid out anew).
class SaveAnimatorsState final : public Component {
 public:
  struct AnimLayer {
    float weight = 1;
    Animator::StateInfo state;
  };
  struct SaveAnimatorStateItem {
    Ref<Animator> anim;
    std::map<std::string, double> parms;
    std::vector<AnimLayer> layers;
    float savedSpeed = 1;
    bool canRestore = false;

    void Save();
    void Restore();
    static void Describe(TypeBuilder<SaveAnimatorStateItem>& type);
  };

  std::vector<SaveAnimatorStateItem> mTargetAnimatorList;

  static void Describe(TypeBuilder<SaveAnimatorsState>& type);

 private:
  struct TransformInfo {
    Ref<SceneObject> object;
    bool active;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };

  void OnEnabled() override;
  void OnDisabled() override;
  void CapturePose();
  void RestorePose() const;

  std::vector<TransformInfo> originalPose_;
  bool isInit_ = false;
};

}  // namespace veltora
