#include "engine/scene/scene_object.h"

#include <algorithm>

#include "engine/core/calls.h"
#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"
#include "engine/scene/dispatcher.h"
#include "engine/scene/scenes.h"

namespace veltora {

using detail::Dispatcher;

SceneObject::SceneObject() = default;

SceneObject::~SceneObject() = default;

void SceneObject::Describe(TypeBuilder<SceneObject>& type) {
  type.Fields(FIELD(name), FIELD(active_), FIELD(layer), FIELD(tag), FIELD(position_), FIELD(rotation_), FIELD(scale_));
  type.Properties(PROPERTY_AS("active", IsActiveSelf, SetActive), PROPERTY(LocalPosition), PROPERTY(LocalRotation),
                  PROPERTY(LocalEuler), PROPERTY(LocalScale), PROPERTY(Position), PROPERTY(Euler),
                  PROPERTY(SiblingIndex));
  type.Operations(OPERATION(Destroy), OPERATION(SetAsFirstSibling), OPERATION(SetAsLastSibling),
                  OPERATION_AS("SetParent", [](SceneObject& self, Ref<SceneObject> parent) { self.SetParent(parent); }),
                  OPERATION_AS("Send", [](SceneObject& self, std::string operation) { self.Send(operation); }));
}

void SceneObject::NotifyFieldsChanged() {
  rotation_ = Normalized(rotation_);
  InvalidateWorld();
  for (TransformWatcher* watcher : watchers_) {
    watcher->OnLocalPositionSet();
    watcher->OnLocalPositionChanged();
    watcher->OnActiveSet();
  }
  RefreshActivity();
}

// Creation and destruction.

Ref<SceneObject> SceneObject::Create(std::string name, const Ref<SceneObject>& parent) {
  std::unique_ptr<SceneObject> object = CreateDetached(std::move(name));
  return parent ? parent->Adopt(std::move(object)) : Scenes().Active().Adopt(std::move(object));
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  std::unique_ptr<SceneObject> object = MakeObject<SceneObject>();
  object->name = std::move(name);
  return object;
}

Ref<SceneObject> SceneObject::Adopt(std::unique_ptr<SceneObject> child) {
  if (!child || !IsAlive()) return {};
  SceneObject& adopted = *child;
  const Ref<SceneObject> handle = adopted;
  adopted.AttachTo(*this, std::move(child), Keep::LocalPose);
  adopted.RefreshActivity();
  Notify(Notice::ChildrenChanged);
  return handle;
}

void SceneObject::Destroy() {
  if (!IsAlive() || std::exchange(doomed_, true)) return;
  Slot<Dispatcher>().DestroyLater(*this);
  // What arranges the children can leave it out now, in the frame in which it is still drawn.
  if (parent_) parent_->Notify(Notice::ChildrenChanged);
}

void SceneObject::DestroyNow() {
  if (!IsAlive() || dying_) return;
  if (!parent_ && !isSceneRoot_) {
    LogError("{}: an object outside any scene cannot be destroyed", ObjectPath());
    return;
  }
  dying_ = true;
  RefreshActivity();

  // Handlers may move objects in or out meanwhile; what has been moved out lives on.
  for (bool anyRan = true; anyRan;) {
    anyRan = false;
    for (Component* component : Collect(&detail::IsA<Component>, Reach::Children, Search::WithInactive, kNoLimit)) {
      if (component->dying_ || !component->owner_->IsDying()) continue;
      component->RunDestroyed();
      anyRan = true;
    }
  }
  if (!IsAlive()) return;  // A handler destroyed an ancestor.

  for (Component* component : Collect(&detail::IsA<Component>, Reach::Children, Search::WithInactive, kNoLimit))
    component->Forget();
  Visit([](SceneObject& object) {
    object.MarkDestroyed();
    object.scene_ = nullptr;
    for (TransformWatcher* watcher : std::exchange(object.watchers_, {})) watcher->OnWatchEnded();
  });
  if (SceneObject* parent = parent_) {
    Bury(Detach());
    parent->Notify(Notice::ChildrenChanged);
  }
}

bool SceneObject::IsDestructionPending() const {
  return doomed_ || dying_ || (parent_ && parent_->IsDestructionPending());
}

bool SceneObject::IsDying() const { return dying_ || (parent_ && parent_->IsDying()); }

void SceneObject::KeepAcrossSceneLoads() { MoveUnder(*Scenes().Persistent().root_, Keep::WorldPose); }

// Activity.

void SceneObject::SetActive(bool active) {
  if (std::exchange(active_, active) == active) return;
  for (TransformWatcher* watcher : watchers_) watcher->OnActiveSet();
  RefreshActivity();
}

void SceneObject::RefreshActivity() {
  // Every flag is settled before any handler runs, and each step below looks at the flags again, so a handler may
  // change anything. The pointers stay good because memory is reclaimed only between frames.
  std::vector<Component*> affected;
  PropagateActivity(affected);
  for (Component* component : affected) component->EnsureCreated();
  for (Component* component : affected) component->Refresh();
}

void SceneObject::PropagateActivity(std::vector<Component*>& affected) {
  const bool isActive = active_ && !dying_ && (parent_ ? parent_->activeInHierarchy_ : isSceneRoot_);
  if (std::exchange(activeInHierarchy_, isActive) == isActive) return;
  if (isActive) {
    MarkObjectChanged(*this);
  } else {
    MarkPictureChanged();
  }
  for (const auto& component : components_) affected.push_back(component.get());
  for (const auto& child : children_) child->PropagateActivity(affected);
}

// Hierarchy.

Ref<SceneObject> SceneObject::Root() { return ParentOrNull() ? parent_->Root() : this; }

void SceneObject::SetParent(const Ref<SceneObject>& parent, Keep keep) {
  if (parent) {
    MoveUnder(*parent, keep);
  } else if (scene_) {
    MoveUnder(*scene_->root_, keep);
  }
}

void SceneObject::MoveUnder(SceneObject& parent, Keep keep) {
  if (&parent == parent_ || dying_ || !IsAlive() || !parent.IsAlive()) return;
  if (parent.IsWithin(*this)) throw Error("{} cannot be put below itself", ObjectPath());
  const auto isTemplate = [](const Scene* scene) { return !scene || scene == &Scenes().Templates(); };
  if (!parent_ || isTemplate(scene_) != isTemplate(parent.scene_))
    throw Error("{} cannot be moved into or out of a template", ObjectPath());

  SceneObject& former = *parent_;
  const Vec3 formerPosition = position_;
  if (keep == Keep::WorldPose) {
    const Vec3 worldScale = WorldScale();
    const Quat rotation = glm::conjugate(parent.Rotation()) * Rotation();
    const Mat3 unscaled =
        glm::mat3_cast(glm::conjugate(Rotation())) * Mat3(parent.LocalToWorld()) * glm::mat3_cast(rotation);
    position_ = parent.PointToLocal(Position());
    rotation_ = Normalized(rotation);
    for (int axis = 0; axis < 3; ++axis) {
      if (std::abs(unscaled[axis][axis]) > 1e-12f) scale_[axis] = worldScale[axis] / unscaled[axis][axis];
    }
  }
  // What it leaves may show anywhere.
  MarkPictureChanged();
  AttachTo(parent, Detach(), keep);
  if (position_ != formerPosition) {
    for (TransformWatcher* watcher : watchers_) watcher->OnLocalPositionChanged();
  }
  RefreshActivity();
  for (const Ref<SceneObject>& moved : Subtree(Search::ActiveOnly)) {
    if (moved) moved->Notify(Notice::ParentChanged);
  }
  former.Notify(Notice::ChildrenChanged);
  parent.Notify(Notice::ChildrenChanged);
}

void SceneObject::AttachTo(SceneObject& parent, std::unique_ptr<SceneObject> self, Keep keep) {
  parent.children_.push_back(std::move(self));
  parent_ = &parent;
  SetScene(parent.scene_);
  // Where it joins, it shows as it moved there.
  InvalidateWorld();
  for (TransformWatcher* watcher : watchers_) watcher->OnReparented(keep);
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
  auto& siblings = parent_->children_;
  const auto place = siblings.begin() + SiblingIndex();
  std::unique_ptr<SceneObject> self = std::move(*place);
  siblings.erase(place);
  parent_ = nullptr;
  return self;
}

void SceneObject::SetScene(Scene* scene) {
  if (scene == scene_) return;
  Visit([scene](SceneObject& object) {
    object.scene_ = scene;
    for (const auto& component : object.components_) Slot<Dispatcher>().Index(*component);
  });
}

void SceneObject::Visit(FunctionRef<void(SceneObject&)> visitor) {
  visitor(*this);
  for (const auto& child : children_) child->Visit(visitor);
}

bool SceneObject::IsWithin(const SceneObject& ancestor) const {
  return this == &ancestor || (parent_ && parent_->IsWithin(ancestor));
}

SceneObject& SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) throw Error("{} has no child {}", ObjectPath(), index);
  return *children_[index];
}

std::vector<Ref<SceneObject>> SceneObject::Children() const {
  std::vector<Ref<SceneObject>> children;
  children.reserve(children_.size());
  for (const auto& child : children_) children.emplace_back(child.get());
  return children;
}

std::vector<Ref<SceneObject>> SceneObject::Subtree(Search search) {
  std::vector<Ref<SceneObject>> objects;
  const auto add = [&](const auto& addBelow, SceneObject& object) -> void {
    objects.emplace_back(object);
    for (const auto& child : object.children_) {
      if (child->active_ || search == Search::WithInactive) addBelow(addBelow, *child);
    }
  };
  add(add, *this);
  return objects;
}

Ref<SceneObject> SceneObject::FindChild(std::string_view path) const {
  const std::size_t slash = path.find('/');
  for (const auto& child : children_) {
    if (child->name != path.substr(0, slash)) continue;
    if (slash == std::string_view::npos) return child.get();
    if (Ref<SceneObject> found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return {};
}

int SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  if (siblings.back().get() == this) return parent_->ChildCount() - 1;
  return static_cast<int>(std::ranges::find(siblings, this, &std::unique_ptr<SceneObject>::get) - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  SceneObject& parent = *parent_;
  index = Clamp(index, 0, parent.ChildCount() - 1);
  if (index == SiblingIndex()) return;
  std::unique_ptr<SceneObject> self = Detach();
  parent.children_.insert(parent.children_.begin() + index, std::move(self));
  parent_ = &parent;
  // Siblings draw in their order.
  MarkPictureChanged();
  parent.Notify(Notice::ChildrenChanged);
}

std::string SceneObject::ObjectPath() const { return ParentOrNull() ? parent_->ObjectPath() + '/' + name : name; }

// Components.

Ref<Component> SceneObject::Add(const TypeInfo& type) {
  if (!type.Is(TypeOf<Component>())) throw Error("{} is not a component", type.Name());
  return Add(std::unique_ptr<Component>(static_cast<Component*>(type.Create().release())));
}

Ref<Component> SceneObject::Add(std::unique_ptr<Component> component) {
  if (!component || !IsAlive()) return {};
  Component& added = *components_.emplace_back(std::move(component));
  added.owner_ = this;
  if (auto* watcher = dynamic_cast<TransformWatcher*>(&added)) watchers_.push_back(watcher);
  if (scene_) Slot<Dispatcher>().Index(added);
  added.Refresh();
  return added;
}

void SceneObject::Remove(Component& component) {
  if (auto* watcher = dynamic_cast<TransformWatcher*>(&component); watcher && std::erase(watchers_, watcher) > 0) {
    watcher->OnWatchEnded();
  }
  const auto place = std::ranges::find(components_, &component, &std::unique_ptr<Component>::get);
  Bury(std::move(*place));
  components_.erase(place);
}

Component* SceneObject::First(detail::ComponentTest test) const {
  for (const auto& component : components_) {
    if (test(*component)) return component.get();
  }
  return nullptr;
}

Component* SceneObject::First(detail::ComponentTest test, Reach reach, Search search) const {
  const std::vector<Component*> found = Collect(test, reach, search, 1);
  return found.empty() ? nullptr : found.front();
}

std::vector<Component*> SceneObject::Collect(detail::ComponentTest test, Reach reach, Search search,
                                             std::size_t limit) const {
  std::vector<Component*> found;
  if (reach == Reach::Children) {
    CollectBelow(test, search, limit, found);
    return found;
  }
  for (const SceneObject* object = this; object && found.size() < limit; object = object->parent_) {
    if (object != this && search == Search::ActiveOnly && !object->active_) continue;
    for (const auto& component : object->components_) {
      if (test(*component)) found.push_back(component.get());
    }
    if (reach == Reach::Self) break;
  }
  return found;
}

void SceneObject::CollectBelow(detail::ComponentTest test, Search search, std::size_t limit,
                               std::vector<Component*>& found) const {
  for (const auto& component : components_) {
    if (test(*component)) found.push_back(component.get());
  }
  for (const auto& child : children_) {
    if (found.size() >= limit) return;
    if (child->active_ || search == Search::WithInactive) child->CollectBelow(test, search, limit, found);
  }
}

bool SceneObject::Send(std::string_view operation, std::span<const AnyValue> arguments) {
  bool received = false;
  for (const Ref<Component>& component : GetAll<Component>()) {
    if (!component || FindCallables(component->Type(), operation).empty()) continue;
    received = true;
    Guarded(component.Get(), [&] {
      if (!Call(*component, operation, arguments, SpareArguments::Drop)) {
        throw Error("\"{}\" does not take what the message gives", operation);
      }
    });
  }
  return received;
}

void SceneObject::Notify(Notice notice) {
  if (!activeInHierarchy_ || components_.empty()) return;
  constexpr void (Component::* kHandlers[])() = {&Component::OnAboutToRender, &Component::OnRectangleResized,
                                                 &Component::OnChildrenChanged, &Component::OnParentChanged};
  std::vector<Component*> present;
  present.reserve(components_.size());
  for (const auto& component : components_) present.push_back(component.get());
  for (Component* component : present) {
    if (component->running_) Guarded(component, [&] { (component->*kHandlers[static_cast<int>(notice)])(); });
  }
}

}  // namespace veltora
