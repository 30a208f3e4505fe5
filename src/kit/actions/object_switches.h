#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Switches the objects in order, passing over those that are unset or gone.
void SetAllActive(std::vector<Ref<SceneObject>> objects, bool active);

/// Switches two lists of objects opposite ways. An object that is in both follows `inactiveList`.
class ActiveGameObjects final : public Component {
 public:
  std::vector<Ref<SceneObject>> activeList;
  std::vector<Ref<SceneObject>> inactiveList;

  void SetActive() { ProcessActiveList(true); }
  void SetInactive() { ProcessActiveList(false); }
  void ProcessActiveList(bool state);

  static void Describe(TypeBuilder<ActiveGameObjects>& type);
};

/// Switches a list of objects together, beginning with `startState` before its first frame.
class GameobjectsToggle final : public Component {
 public:
  bool startState = true;
  std::vector<Ref<SceneObject>> targets;

  /// The state last applied.
  bool State() const { return state_; }
  /// Applies only a change; the operations below always apply.
  void SetState(bool state);

  void SetOn() { SetAllTarget(true); }
  void SetOff() { SetAllTarget(false); }
  void Toggle() { SetAllTarget(!state_); }
  void SetAllTarget(bool state);

  static void Describe(TypeBuilder<GameobjectsToggle>& type);

 private:
  void OnStarted() override { SetAllTarget(startState); }

  bool state_ = false;
};

}  // namespace veltora
