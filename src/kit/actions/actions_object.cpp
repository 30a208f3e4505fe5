/*
 * Carries out authored moves: sending a message to an object, or switching an object, its
 * children, its siblings or a component. Process chooses the move by its type, Target, Children
 * and Siblings gather the objects, and SetAllActive or ToggleAll changes them. The gatherers warn
 * and give back null or an empty list when something is missing, and the loops skip null entries,
 * so such a move changes nothing. ActionsBehaviour runs its moves in list order.
 */
#include "kit/actions/actions_object.h"

#include "engine/core/type_builder.h"
#include "kit/actions/object_switches.h"

namespace veltora {
namespace {

// Each object flips by itself, so a mixed group stays mixed: on, off, on becomes off, on, off.
void ToggleAll(const std::vector<Ref<SceneObject>>& objects) {
  for (const Ref<SceneObject>& object : objects) {
    if (object) object->SetActive(!object->IsActiveSelf());
  }
}

// The copy keeps a walk over it valid even if switching a child runs code that changes the
// parent's own list.
std::vector<Ref<SceneObject>> ChildrenOf(SceneObject& parent) {
  const auto& children = parent.Children();
  return {children.begin(), children.end()};
}

}  // namespace

void ActionsObject::Describe(TypeBuilder<ActionsObject>& type) {
  type.Fields(FIELD(actionType), FIELD(targetTransform), FIELD(targetComponent), FIELD(functionName),
              FIELD(paramString), FIELD(useParamString));
}

void ActionsObject::Process() const {
  using Type = ActionObjectType;
  switch (actionType) {
    case Type::SendMessage:
      return SendMessage();
    case Type::EnableObject:
    case Type::DisableObject:
      return SetObject(actionType == Type::EnableObject);
    case Type::ToggleObject:
      return ToggleObject();
    case Type::EnableChild:
    case Type::DisableChild:
      return SetObjectChild(actionType == Type::EnableChild);
    case Type::ToggleChild:
      return ToggleObjectChild();
    case Type::EnableSibilings:
    case Type::DisableSibilings:
      return SetObjectSibilings(actionType == Type::EnableSibilings);
    case Type::ToggleSibilings:
      return ToggleObjectSibilings();
    case Type::EnableObjectAndDisableSibilings:
      // Both calls below look up the target again, so without this test a missing one would be
      // warned about twice. A target without a parent gets a warning from the first call and is
      // still switched on by the second.
      if (!Target()) return;
      SetObjectSibilings(false);
      return SetObject(true);
    case Type::EnableComponent:
    case Type::DisableComponent:
      return SetComponent(actionType == Type::EnableComponent);
    case Type::ToggleComponent:
      return ToggleComponent();
  }
}

void ActionsObject::SendMessage() const {
  const Ref<SceneObject> target = Target();
  if (!target) return;
  // Only the function name is required: with `useParamString` set, an empty `paramString` is sent
  // as it is.
  if (functionName.empty()) {
    LogWarning("Action Object function not set");
  } else if (useParamString) {
    target->Send(functionName, paramString);
  } else {
    target->Send(functionName);
  }
}

// A missing target makes a list of one null entry, which SetAllActive passes over.
void ActionsObject::SetObject(bool state) const { SetAllActive({Target()}, state); }

void ActionsObject::SetObjectChild(bool state) const { SetAllActive(Children(), state); }

void ActionsObject::SetObjectSibilings(bool state) const { SetAllActive(Siblings(), state); }

void ActionsObject::ToggleObject() const { ToggleAll({Target()}); }

void ActionsObject::ToggleObjectChild() const { ToggleAll(Children()); }

void ActionsObject::ToggleObjectSibilings() const { ToggleAll(Siblings()); }

void ActionsObject::SetComponent(bool state) const {
  if (HasComponent()) targetComponent->SetEnabled(state);
}

void ActionsObject::ToggleComponent() const {
  if (HasComponent()) targetComponent->SetEnabled(!targetComponent->IsEnabled());
}

Ref<SceneObject> ActionsObject::Target() const {
  if (targetTransform) return *targetTransform;
  LogWarning("Action Object target not set");
  return nullptr;
}

ActionsObject::Objects ActionsObject::Children() const {
  const Ref<SceneObject> target = Target();
  return target ? ChildrenOf(*target) : Objects();
}

ActionsObject::Objects ActionsObject::Siblings() const {
  const Ref<SceneObject> target = Target();
  if (!target) return {};
  // An object at the top of the scene has no parent to ask, so it counts as having no siblings.
  if (!target->Parent()) {
    LogWarning("Action Object : {} has no parent", target->name);
    return {};
  }
  Objects siblings = ChildrenOf(*target->Parent());
  // The parent's children include the target. With children A, B and C and target B, A and C
  // remain; an only child leaves an empty list without a warning.
  std::erase(siblings, target);
  return siblings;
}

// Asking also logs the warning, so callers need only skip their work on false.
bool ActionsObject::HasComponent() const {
  if (!targetComponent) LogWarning("Action Object target component not set");
  return static_cast<bool>(targetComponent);
}

void ActionsBehaviour::Describe(TypeBuilder<ActionsBehaviour>& type) {
  type.Fields(FIELD(processOnEnable), FIELD(processOnDisable), FIELD(actions));
  type.Operations(OPERATION(Process));
}

void ActionsBehaviour::Process() {
  // A copy, since an action may end in code that changes the list.
  for (const ActionsObject& action : std::vector(actions)) action.Process();
}

// The flag is read at each enabling, so a change to it counts from the next one.
void ActionsBehaviour::OnEnabled() {
  if (processOnEnable) Process();
}

void ActionsBehaviour::OnDisabled() {
  if (processOnDisable) Process();
}

}  // namespace veltora
