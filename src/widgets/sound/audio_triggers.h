#pragma once

#include "engine/physics/physics_events.h"
#include "engine/playback/audio_source.h"

namespace veltora {

enum class ColliderTriggerCondition { None, OnEnter, OnExit, OnEnterAndExit };
/// Bit 1: when the component is enabled; bit 2: when it is disabled.
enum class ActiveCondition { Never, OnEnable, OnDisable, OnEnableAndDisable };

/// What the trigger volume of its object does when a collider enters or leaves it.
class SoundTrigger : public Component, public PhysicsEventHandler {
 public:
  ColliderTriggerCondition condition = ColliderTriggerCondition::OnEnterAndExit;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  virtual void Fire() = 0;
};

/// Plays a source when something enters or leaves.
class AudioSoundPlayTrigger final : public SoundTrigger {
 public:
  Ref<AudioSource> source;

  static void Describe(TypeBuilder<AudioSoundPlayTrigger>& type);

 private:
  void Fire() override;
};

/// Moves the mixer to a snapshot when something enters or leaves.
class SnapshotTrigger final : public SoundTrigger {
 public:
  Ref<AudioMixerSnapshot> snapshot;
  float transitionTime = 0.5f;  ///< Seconds.

  static void Describe(TypeBuilder<SnapshotTrigger>& type);

 private:
  void Fire() override;
};

/// Moves the mixer to a snapshot when it is enabled, disabled or both.
class SnapshotActivator final : public Component {
 public:
  Ref<AudioMixerSnapshot> snapshot;
  float transitionTime = 0.5f;  ///< Seconds.
  ActiveCondition condition = ActiveCondition::OnEnableAndDisable;

  static void Describe(TypeBuilder<SnapshotActivator>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace veltora
