/*
 * Plays an AnimatorController each frame and poses the objects of its owner. The mutable side of
 * playback is in `run_`: parameter values, plus a current and a fading state per layer, which
 * point into the controller's own states. `Running` rebuilds it when it no longer fits, so code
 * must go through `Running` before it touches `run_`. `Advance` moves time, lets
 * `FollowTransitions` switch states through `Enter`, blends the layers into `pose_` in order and
 * writes the result. State behaviours are only queued along the way and called at the end.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/core/type_builder.h"
#include "engine/scene/application.h"

namespace veltora {

void Animator::Describe(TypeBuilder<Animator>& type) {
  type.Fields(FIELD(controller), FIELD(speed));
  type.Shorthand("controller");
  // `Play` is wrapped so that the operation takes just a state name; layer and start time keep
  // their defaults of 0.
  type.Operations(OPERATION(SetTrigger), OPERATION(ResetTrigger),
                  OPERATION_AS("Play", [](Animator& self, const std::string& state) { self.Play(state); }));
}

void Animator::OnEnabled() { Listen(App().At(Phase::Animation), &Animator::Advance); }

Animator::Run& Animator::Running() {
  // `wasDeactivated_` is set only when the object itself went inactive, so switching off just the
  // component keeps states and parameters. While the object is still inactive the old run stays
  // readable.
  const bool isReactivated = wasDeactivated_ && Owner().IsActiveInHierarchy();
  // The layer count is compared too, since other methods index `controller->layers` and
  // `run_.layers` with the same number.
  if (run_.controller == controller && !isReactivated && std::ssize(run_.layers) == LayerCount()) return run_;
  wasDeactivated_ = false;
  run_ = {controller};
  if (!controller) return run_;
  for (const AnimatorParameter& parameter : controller->parameters)
    run_.parameters[parameter.name] = parameter.defaultValue;
  // A layer without states still gets an entry, with a null state, to keep the indices aligned.
  // Users of `current.state` have to check for it.
  for (const AnimatorLayer& layer : controller->layers) {
    run_.layers.push_back({layer.weight, {layer.states.empty() ? nullptr : &layer.states.front()}});
  }
  return run_;
}

double Animator::GetParameter(const std::string& name) {
  if (Running().parameters.contains(name)) return run_.parameters.at(name);
  LogWarning("{}: there is no parameter \"{}\"", ObjectPath(), name);
  return 0;
}

void Animator::SetParameter(const std::string& name, double value) {
  // Called for its side effects: it brings `run_` up to date and logs an unknown name. Without it
  // the value could go into a run that is about to be reset.
  GetParameter(name);
  if (run_.parameters.contains(name)) run_.parameters.at(name) = value;
}

Animator::StateInfo Animator::CurrentState(int layer) {
  if (layer < 0 || layer >= std::ssize(Running().layers) || !run_.layers[layer].current.state) return {};
  const auto& [state, time] = run_.layers[layer].current;
  return {state->name, static_cast<float>(time), state->Length(), state->speed, SpeedMultiplier(*state), state->loop};
}

float Animator::SpeedMultiplier(const AnimatorState& state) {
  return state.speedParameter.empty() ? 1 : static_cast<float>(GetParameter(state.speedParameter));
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (Enter(layer, state, 0)) run_.layers[layer].current.normalizedTime = normalizedTime;
}

bool Animator::Enter(int layer, const std::string& name, float fadeDuration) {
  // `Running` is called here before `run_.layers` is used below; a negative layer ends up in the
  // same warning as an unknown state.
  const bool hasLayer = layer >= 0 && layer < std::ssize(Running().layers);
  const std::span<const AnimatorState> states =
      hasLayer ? controller->layers[layer].states : std::span<const AnimatorState>();
  const auto state = std::ranges::find(states, name, &AnimatorState::name);
  if (state == states.end()) {
    LogWarning("{}: layer {} has no state \"{}\"", ObjectPath(), layer, name);
    return false;
  }
  LayerRun& run = run_.layers[layer];
  // Exit is queued only if enter was queued before. A state that is entered and left again between
  // two steps therefore gets neither call.
  if (run.isAnnounced) {
    for (const Ref<StateBehaviour>& behaviour : run.current.state->behaviours)
      pendingCalls_.emplace_back(behaviour, false);
  }
  // The old current state becomes the fading one, and whatever was still fading before is dropped.
  // `isAnnounced` falls back to false, so `Advance` will queue the enter calls.
  run = {run.weight, {&*state}, run.current, 0, fadeDuration};
  return true;
}

void Animator::FollowTransitions(int layer) {
  const LayerRun& run = run_.layers[layer];
  // Returns whether the transition was taken. The callers stop at the first one that was, because
  // `run.current` is a different state from then on.
  const auto take = [&](const AnimatorTransition& transition) {
    if (transition.exitTime && run.current.normalizedTime < *transition.exitTime) return false;
    const auto holds = [this](const AnimatorCondition& condition) {
      return condition.Holds(GetParameter(condition.parameter));
    };
    if (!std::ranges::all_of(transition.conditions, holds)) return false;
    // Triggers are used up only here, after all conditions held, so a transition that fails leaves
    // them set for another one or a later frame.
    for (const AnimatorParameter& parameter : controller->parameters) {
      const bool isUsed = std::ranges::count(transition.conditions, parameter.name, &AnimatorCondition::parameter) > 0;
      if (isUsed && parameter.kind == AnimatorParameter::Kind::Trigger) ResetTrigger(parameter.name);
    }
    return Enter(layer, transition.to, transition.duration);
  };
  for (const AnimatorTransition& transition : controller->layers[layer].fromAnyState) {
    // A state is not entered again from itself this way; otherwise a condition that stays true
    // would restart it every frame.
    if (transition.to != run.current.state->name && take(transition)) return;
  }
  for (const AnimatorTransition& transition : run.current.state->transitions) {
    if (take(transition)) return;
  }
}

void Animator::Blend(const Playing& playing, float weight) {
  const AnimatorState& state = *playing.state;
  const double time = playing.normalizedTime;
  // A looping time of 2.25 gives 0.25, and -0.25, from playing backwards, gives 0.75. Without
  // looping they are held at 1 and 0.
  const auto fraction = static_cast<float>(state.loop ? time - std::floor(time) : Clamp(time, 0.0, 1.0));
  if (state.clip) pose_.Blend(Owner(), *state.clip, fraction * state.Length(), weight);
}

void Animator::Advance() {
  const float elapsed = Clock().Delta() * speed;
  for (int layer = 0; layer < std::ssize(Running().layers); ++layer) {
    LayerRun& run = run_.layers[layer];
    if (!run.current.state) continue;
    for (Playing* playing : {&run.current, &run.fading}) {
      if (playing->state) {
        const AnimatorState& state = *playing->state;
        // Time counts in clip lengths: half a second at speed 1 in a clip of two seconds adds
        // 0.25. The fading state moves on as well, so it does not freeze during the cross-fade.
        playing->normalizedTime += elapsed * state.speed * SpeedMultiplier(state) / state.Length();
      }
    }
    // The absolute value lets a fade finish at negative speed too.
    run.fadeTime += std::abs(elapsed);
    // A state that came from `Play` or a reset is not announced yet, so it is posed for one step
    // before its transitions are tried.
    if (run.isAnnounced) FollowTransitions(layer);
    if (!std::exchange(run.isAnnounced, true)) {
      for (const Ref<StateBehaviour>& behaviour : run.current.state->behaviours)
        pendingCalls_.emplace_back(behaviour, true);
    }
    // The old state is blended at the full layer weight and the new one over it by its share: 0.1
    // s into a fade of 0.5 s that is 0.2. A duration of 0 never counts as fading, which also
    // avoids the division by zero.
    const bool isFading = run.fading.state && run.fadeTime < run.fadeDuration;
    if (isFading) Blend(run.fading, run.weight);
    Blend(run.current, run.weight * (isFading ? run.fadeTime / run.fadeDuration : 1));
  }
  // Both of these run other components' code, so they come last.
  pose_.Write();
  // The queue is emptied before the calls, so a behaviour that calls `Play` adds to the next
  // step's queue and not to the list being walked.
  for (const auto& [behaviour, enters] : std::exchange(pendingCalls_, {})) {
    if (behaviour) Guarded(this, [&] { enters ? behaviour->OnStateEnter(*this) : behaviour->OnStateExit(*this); });
  }
}

}  // namespace veltora
