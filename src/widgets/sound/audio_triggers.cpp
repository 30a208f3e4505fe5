/*
 * Components that turn trigger volume events, or their own enabling and disabling, into sound
 * changes. SoundTrigger checks its condition and calls Fire, which each subclass fills in with
 * playing a source or moving to a snapshot. SnapshotActivator tests its condition as bits instead.
 */
#include "widgets/sound/audio_triggers.h"

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

void MoveTo(const Ref<AudioMixerSnapshot>& snapshot, float seconds) {
  // With no snapshot set, the mixer is left as it is.
  if (snapshot) snapshot->TransitionTo(seconds);
}

bool Has(ActiveCondition condition, ActiveCondition bit) {
  // OnEnableAndDisable is 3, so it matches both bit 1 and bit 2; Never is 0 and matches neither.
  return (static_cast<int>(condition) & static_cast<int>(bit)) != 0;
}

}  // namespace

void SoundTrigger::OnTriggerEnter(Collider& /*other*/) {
  if (condition == ColliderTriggerCondition::OnEnter || condition == ColliderTriggerCondition::OnEnterAndExit) Fire();
}

void SoundTrigger::OnTriggerExit(Collider& /*other*/) {
  if (condition == ColliderTriggerCondition::OnExit || condition == ColliderTriggerCondition::OnEnterAndExit) Fire();
}

void AudioSoundPlayTrigger::Describe(TypeBuilder<AudioSoundPlayTrigger>& type) {
  type.Fields(FIELD(source), FIELD(condition));
}

void AudioSoundPlayTrigger::Fire() { source->Play(); }

void SnapshotTrigger::Describe(TypeBuilder<SnapshotTrigger>& type) {
  type.Fields(FIELD(snapshot), FIELD(transitionTime), FIELD(condition));
}

void SnapshotTrigger::Fire() { MoveTo(snapshot, transitionTime); }

void SnapshotActivator::Describe(TypeBuilder<SnapshotActivator>& type) {
  type.Fields(FIELD(snapshot), FIELD(transitionTime), FIELD(condition));
}

void SnapshotActivator::OnEnabled() {
  if (Has(condition, ActiveCondition::OnEnable)) MoveTo(snapshot, transitionTime);
}

void SnapshotActivator::OnDisabled() {
  if (Has(condition, ActiveCondition::OnDisable)) MoveTo(snapshot, transitionTime);
}

}  // namespace veltora
