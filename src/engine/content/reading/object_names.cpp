#include "engine/content/reading/object_names.h"

#include "engine/scene/component.h"

namespace veltora {
namespace {

SceneObject* ChildNamed(const SceneObject& parent, std::string_view name) {
  for (const Ref<SceneObject>& child : parent.Children()) {
    if (child->name == name) return child.Get();
  }
  return nullptr;
}

/// The key's exact type is preferred; "Graphic" also finds what derives from it.
Component* FindNamedByReference(const SceneObject& object, ComponentKey key) {
  if (Component* exact = FindByKey(object, key)) return exact;
  for (const auto& component : object.Components()) {
    if (component->Type().Is(*key.type) && --key.ordinal == 0) return component.get();
  }
  return nullptr;
}

}  // namespace

void ObjectNames::Merge(Index& index, const std::string& name, const Named& named) {
  Named& known = index.try_emplace(name, named).first->second;
  known.isAmbiguous = known.isAmbiguous || named.isAmbiguous || known.object != named.object;
}

bool ObjectNames::AddId(const std::string& id, SceneObject& object) {
  return ids_.try_emplace(id, Named{object}).second;
}

void ObjectNames::AddName(const std::string& name, SceneObject& object) { Merge(names_, name, {object}); }

std::size_t ObjectNames::AddTree(SceneObject& root) {
  std::size_t count = 1;
  AddName(root.name, root);
  for (const Ref<SceneObject>& child : root.Children()) count += AddTree(*child);
  return count;
}

ObjectNames& ObjectNames::AddPlaced() {
  inPlaced_.reset();
  return *placed_.emplace_back(std::make_unique<ObjectNames>());
}

void ObjectNames::CollectPlaced(Index& index) const {
  for (const auto& placed : placed_) {
    for (const auto& [id, named] : placed->ids_) Merge(index, id, named);
    for (const auto& [name, named] : placed->names_) {
      if (!placed->ids_.contains(name)) Merge(index, name, named);
    }
    placed->CollectPlaced(index);
  }
}

SceneObject& ObjectNames::Find(std::string_view name) const {
  const auto lookIn = [key = std::string(name)](const Index& index) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
  };
  const Named* named = lookIn(ids_);
  if (!named) named = lookIn(names_);
  if (!named) {
    if (!inPlaced_) CollectPlaced(inPlaced_.emplace());
    named = lookIn(*inPlaced_);
  }
  if (named && named->isAmbiguous) throw Error("several objects are named \"{}\"; give the one meant an \"id\"", name);
  if (!named || !named->object) throw Error("there is no object \"{}\"", name);
  return *named->object;
}

std::vector<std::pair<std::string, Ref<SceneObject>>> ObjectNames::Ids() const {
  std::vector<std::pair<std::string, Ref<SceneObject>>> ids;
  for (const auto& [id, named] : ids_) ids.emplace_back(id, named.object);
  return ids;
}

SceneObject& FollowSteps(SceneObject* start, std::string_view steps,
                         FunctionRef<SceneObject*(std::string_view)> findRoot) {
  SceneObject* at = start;
  while (!steps.empty()) {
    const std::string_view step = steps.substr(0, steps.find('/'));
    steps.remove_prefix(std::min(step.size() + 1, steps.size()));
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      if (!at) throw Error("nothing is above the top of the scene");
      at = at->ParentOrNull();
      continue;
    }
    SceneObject* next = at ? ChildNamed(*at, step) : findRoot(step);
    if (!next && at) throw Error("\"{}\" has no child \"{}\"", at->name, step);
    if (!next) throw Error("there is no object \"{}\" at the top", step);
    at = next;
  }
  if (!at) throw Error("the top of the scene is not an object");
  return *at;
}

SceneObject& FollowSteps(SceneObject& start, std::string_view steps) {
  return FollowSteps(&start, steps, [](std::string_view) { return nullptr; });
}

Component* FindByKey(const SceneObject& object, ComponentKey key) {
  for (const auto& component : object.Components()) {
    if (&component->Type() == key.type && --key.ordinal == 0) return component.get();
  }
  return nullptr;
}

Object& ChooseOn(SceneObject& object, ComponentKey key, const Wanted& wanted,
                 FunctionRef<bool(const Component&)> isLeaving) {
  if (key.type && key.type != &TypeOf<SceneObject>()) {
    Component* named = FindNamedByReference(object, key);
    if (!named) throw Error("\"{}\" has no such {}", object.name, key.type->Name());
    if (!wanted.accepts(*named)) throw Error("{} offers no {}", named->Type().Name(), wanted.describe());
    return *named;
  }
  if (wanted.accepts(object)) return object;
  Component* leaving = nullptr;
  for (const auto& component : object.Components()) {
    if (!wanted.accepts(*component)) continue;
    if (!isLeaving(*component)) return *component;
    leaving = component.get();
  }
  if (!leaving) throw Error("\"{}\" has no {}", object.name, wanted.describe());
  return *leaving;
}

Object& ChooseOn(SceneObject& object, ComponentKey key, const Wanted& wanted) {
  return ChooseOn(object, key, wanted, [](const Component&) { return false; });
}

}  // namespace veltora
