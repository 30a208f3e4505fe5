#pragma once

#include "engine/animation/animator_controller.h"
#include "engine/animation/pose.h"
#include "engine/scene/component.h"

namespace veltora {

/// Runs a controller on its object and those below it. Deactivating the object resets it, but only once it is active
/// again, so disable handlers can still read it. An unknown parameter or state is logged and changes nothing.
class Animator final : public Component {
 public:
  struct StateInfo {
    std::string name;
    float normalizedTime = 0;  ///< In lengths of the clip; it goes on beyond 1.
    float length = 0;
    float speed = 0;
    float speedMultiplier = 1;  ///< The value of the state's speed parameter, if it has one.
    bool loop = false;
  };

  Ref<AnimatorController> controller;
  float speed = 1;

  double GetParameter(const std::string& name);
  void SetParameter(const std::string& name, double value);
  bool GetBool(const std::string& name) { return GetParameter(name) != 0; }
  void SetBool(const std::string& name, bool value) { SetParameter(name, value); }
  /// A trigger stays set until a transition uses it.
  void SetTrigger(const std::string& name) { SetParameter(name, 1); }
  void ResetTrigger(const std::string& name) { SetParameter(name, 0); }

  int LayerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }
  float LayerWeight(int layer) { return Running().layers.at(layer).weight; }
  void SetLayerWeight(int layer, float weight) { Running().layers.at(layer).weight = Clamp01(weight); }
  /// Empty for a layer that does not exist.
  StateInfo CurrentState(int layer = 0);
  /// Shows in the next `CurrentState`, and poses the objects in this frame even at speed 0.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0);

  static void Describe(TypeBuilder<Animator>& type);

 private:
  struct Playing {
    const AnimatorState* state = nullptr;
    /// Double, since a looping state's time grows for as long as it plays: in a float it would move in ever coarser
    /// steps, and stand still after a few days.
    double normalizedTime = 0;
  };
  struct LayerRun {
    float weight = 1;
    Playing current, fading;
    float fadeTime = 0, fadeDuration = 0;
    bool isAnnounced = false;  ///< The behaviours of the current state have been told.
  };
  struct Run {
    Ref<AnimatorController> controller;
    std::map<std::string, double> parameters;
    std::vector<LayerRun> layers;
  };

  void OnEnabled() override;
  void OnDisabled() override { wasDeactivated_ = !Owner().IsActiveInHierarchy(); }
  Run& Running();
  void Advance();
  void FollowTransitions(int layer);
  bool Enter(int layer, const std::string& state, float fadeDuration);
  void Blend(const Playing& playing, float weight);
  float SpeedMultiplier(const AnimatorState& state);

  Run run_;
  Pose pose_;
  std::vector<std::pair<Ref<StateBehaviour>, bool>> pendingCalls_;  ///< True for entering.
  bool wasDeactivated_ = false;
};

}  // namespace veltora
