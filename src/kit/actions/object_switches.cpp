/*
 * Switches groups of scene objects through SetAllActive: one component drives two lists opposite
 * ways, the other drives a single list and remembers the state it last applied.
 */
#include "kit/actions/object_switches.h"

#include "engine/core/type_builder.h"

namespace veltora {

// The list is taken by value, so code that a switch sets off may change the caller's list without
// upsetting this loop.
void SetAllActive(std::vector<Ref<SceneObject>> objects, bool active) {
  for (const Ref<SceneObject>& object : objects) {
    if (object) object->SetActive(active);
  }
}

void ActiveGameObjects::Describe(TypeBuilder<ActiveGameObjects>& type) {
  type.Fields(FIELD(activeList), FIELD(inactiveList));
  type.Operations(OPERATION(SetActive), OPERATION(SetInactive), OPERATION(ProcessActiveList));
}

void ActiveGameObjects::ProcessActiveList(bool state) {
  SetAllActive(activeList, state);
  SetAllActive(inactiveList, !state);
}

void GameobjectsToggle::Describe(TypeBuilder<GameobjectsToggle>& type) {
  type.Fields(FIELD(startState), FIELD(targets));
  type.Properties(PROPERTY(State));
  type.Operations(OPERATION(SetOn), OPERATION(SetOff), OPERATION(Toggle), OPERATION(SetAllTarget));
}

void GameobjectsToggle::SetState(bool state) {
  // `state_` begins as false, so setting false before anything was applied leaves the targets as
  // they are.
  if (state != state_) SetAllTarget(state);
}

void GameobjectsToggle::SetAllTarget(bool state) {
  SetAllActive(targets, state);
  // Recorded after the switching, so code that runs during it still reads the former state.
  state_ = state;
}

}  // namespace veltora
