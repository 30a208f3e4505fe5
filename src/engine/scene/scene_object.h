#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/picture_changes.h"
#include "engine/core/type_info.h"

namespace veltora {

class Component;
class Scene;

/// Whether a look-up also visits inactive objects. Disabled components of active objects are always found.
enum class Search { ActiveOnly, WithInactive };

/// Which pose an object keeps when it changes parent.
enum class Keep { WorldPose, LocalPose };

enum class Space { Local, World };

/// What the engine can tell the enabled components of an object. Each has a handler in `Component`.
enum class Notice { AboutToRender, RectangleResized, ChildrenChanged, ParentChanged };

/// For components that mirror their object's transform or keep a copy of it. A component that implements this is told
/// of changes from the moment it is added, active or not. It must not change the hierarchy from these calls.
class TransformWatcher {
 public:
  /// The local position was written, other than by `DriveLocalPosition`.
  virtual void OnLocalPositionSet() {}
  /// The local position has a new value, however it came: `DriveLocalPosition` and a new parent too. Content that
  /// writes the object's fields calls it whether or not they changed. Only take note here.
  virtual void OnLocalPositionChanged() {}
  /// The object has a new parent. With `Keep::WorldPose` its local position has just been worked out anew.
  virtual void OnReparented(Keep) {}
  /// The world matrix has gone out of date. Not called again until somebody has read it. Only take note here.
  virtual void OnWorldMoved() {}
  /// The object's own active flag has been set to a new value (or written by content), before any handler runs for
  /// it. Only take note here.
  virtual void OnActiveSet() {}
  /// The component is being removed, or its object destroyed: nothing more is told after this. Only take note here.
  virtual void OnWatchEnded() {}

 protected:
  ~TransformWatcher() = default;
};

/// How deep objects may nest, whether content or a model file places them: deeper than any rig or assembly that a
/// publisher sends, and shallow enough for every walk of the tree.
inline constexpr int kDeepestObjects = 1000;

namespace detail {

using ComponentTest = bool (*)(const Component&);

template <class T, class Given = Component>
bool IsA(const Given& component) {
  return dynamic_cast<const T*>(&component) != nullptr;
}

template <class T, class Given = Component>
std::vector<Ref<T>> CastAll(const std::vector<Given*>& components) {
  std::vector<Ref<T>> cast;
  cast.reserve(components.size());
  for (Given* component : components) cast.emplace_back(dynamic_cast<T*>(component));
  return cast;
}

}  // namespace detail

/// A node of a scene: a name, a transform, components and children. Its parent owns it.
/// An object in no loaded scene (a template, or one still being built) is never active, so its components stay dormant.
class SceneObject final : public Object {
 public:
  std::string name;
  std::string tag;
  Drawn<int> layer = 0;  ///< 0 to 31; see `LayerBit`.

  /// A new active object, last under `parent`, or at the root of the active scene.
  static Ref<SceneObject> Create(std::string name, const Ref<SceneObject>& parent = {});
  /// A new object outside any scene. `Adopt` puts it into one.
  static std::unique_ptr<SceneObject> CreateDetached(std::string name);
  /// Makes a detached object the last child, keeping its local pose. Under an active object that creates all its
  /// components and then enables them.
  Ref<SceneObject> Adopt(std::unique_ptr<SceneObject> child);

  // Lifetime.
  /// At the end of the frame. Twice is harmless.
  void Destroy();
  void DestroyNow();
  /// Also true below an object whose destruction is pending.
  bool IsDestructionPending() const;
  /// Moves the object, with its world pose, to the root of the scene that loads leave alone.
  void KeepAcrossSceneLoads();
  /// Null outside any scene.
  Scene* GetScene() const { return scene_; }

  // Activity.
  bool IsActiveSelf() const { return active_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  /// Runs the handlers that the change calls for before it returns.
  void SetActive(bool active);
  /// The object's bit in a culling or ray mask.
  std::uint32_t LayerBit() const { return layer >= 0 && layer < 32 ? 1u << layer : 0; }

  // Hierarchy.
  Ref<SceneObject> Parent() const { return ParentOrNull(); }
  /// For the engine's hot loops.
  SceneObject* ParentOrNull() const { return parent_ && !parent_->isSceneRoot_ ? parent_ : nullptr; }
  /// The topmost ancestor, or the object itself.
  Ref<SceneObject> Root();
  /// None makes it a root of its scene. Throws when that would put it below itself or move it out of a template.
  void SetParent(const Ref<SceneObject>& parent, Keep keep = Keep::WorldPose);
  /// Whether this is `ancestor` or lies below it.
  bool IsWithin(const SceneObject& ancestor) const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// Throws for a bad index.
  SceneObject& Child(int index) const;
  /// A copy of the list, so the hierarchy may change while it is walked.
  std::vector<Ref<SceneObject>> Children() const;
  /// The object and everything below it, parents first.
  std::vector<Ref<SceneObject>> Subtree(Search search = Search::WithInactive);
  /// By a path of names such as "Panel/Title", active or not.
  Ref<SceneObject> FindChild(std::string_view path) const;
  int SiblingIndex() const;
  /// The index is clamped.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
  /// "Root/Child/Name".
  std::string ObjectPath() const override;

  // Transform. A value that is not finite is refused with a log line.
  Vec3 LocalPosition() const { return position_; }
  Quat LocalRotation() const { return rotation_; }
  Vec3 LocalEuler() const { return ToEuler(rotation_); }
  Vec3 LocalScale() const { return scale_; }
  void SetLocalPosition(Vec3 position);
  void SetLocalRotation(Quat rotation);
  void SetLocalEuler(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
  void SetLocalScale(Vec3 scale);
  /// For the `TransformWatcher` that works the position out.
  void DriveLocalPosition(Vec3 position);

  Vec3 Position() const { return Vec3(LocalToWorld()[3]); }
  Quat Rotation() const;
  Vec3 Euler() const { return ToEuler(Rotation()); }
  /// Approximate below a parent that is both rotated against it and unevenly scaled.
  Vec3 WorldScale() const;
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  void SetEuler(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 Forward() const { return Rotation() * kForward; }

  void Translate(Vec3 offset, Space space = Space::Local);
  void Rotate(Quat rotation, Space space = Space::Local);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 point, Vec3 up = kUp);

  const Mat4& LocalToWorld() const;
  /// An axis of zero scale maps to 0.
  Mat4 WorldToLocal() const;
  Vec3 PointToWorld(Vec3 point) const { return TransformPoint(LocalToWorld(), point); }
  Vec3 PointToLocal(Vec3 point) const { return TransformPoint(WorldToLocal(), point); }
  /// Directions are only rotated.
  Vec3 DirectionToWorld(Vec3 direction) const { return Rotation() * direction; }
  Vec3 DirectionToLocal(Vec3 direction) const { return glm::conjugate(Rotation()) * direction; }
  /// Changes whenever the world matrix may have; for caches.
  std::uint32_t WorldVersion() const;

  // Components. `T` may be a base class or an interface; the order is that of adding, depth first.
  /// On an active object the component is created and enabled before this returns.
  template <class T>
  Ref<T> Add() {
    return Add(MakeObject<T>()).template As<T>();
  }
  /// `prepare` sets the component's fields before it is created.
  template <class T>
  Ref<T> Add(std::type_identity_t<FunctionRef<void(T&)>> prepare) {
    std::unique_ptr<T> component = MakeObject<T>();
    prepare(*component);
    return Add(std::move(component)).template As<T>();
  }
  /// Throws when the type is not a component that can be created.
  Ref<Component> Add(const TypeInfo& type);
  Ref<Component> Add(std::unique_ptr<Component> component);

  template <class T>
  Ref<T> Get() const {
    return dynamic_cast<T*>(First(&detail::IsA<T>));
  }
  template <class T>
  Ref<T> GetOrAdd() {
    const Ref<T> found = Get<T>();
    return found ? found : Add<T>();
  }
  template <class T>
  std::vector<Ref<T>> GetAll() const {
    return detail::CastAll<T>(Collect(&detail::IsA<T>, Reach::Self, Search::WithInactive, kNoLimit));
  }
  /// These four begin with the object itself, active or not, and leave out what is switched off from there on.
  template <class T>
  Ref<T> GetInChildren(Search search = Search::ActiveOnly) const {
    return dynamic_cast<T*>(First(&detail::IsA<T>, Reach::Children, search));
  }
  template <class T>
  std::vector<Ref<T>> GetAllInChildren(Search search = Search::ActiveOnly) const {
    return detail::CastAll<T>(Collect(&detail::IsA<T>, Reach::Children, search, kNoLimit));
  }
  template <class T>
  Ref<T> GetInParents(Search search = Search::ActiveOnly) const {
    return dynamic_cast<T*>(First(&detail::IsA<T>, Reach::Parents, search));
  }
  template <class T>
  std::vector<Ref<T>> GetAllInParents(Search search = Search::ActiveOnly) const {
    return detail::CastAll<T>(Collect(&detail::IsA<T>, Reach::Parents, search, kNoLimit));
  }
  /// The live list, for walks that call no handler. Otherwise use `GetAll<Component>()`.
  std::span<const std::unique_ptr<Component>> Components() const { return components_; }

  /// Calls the operation `operation` on every component that has it, and says whether any had.
  bool Send(std::string_view operation, std::span<const AnyValue> arguments = {});
  bool Send(std::string_view operation, const AnyValue& argument) { return Send(operation, {&argument, 1}); }
  void Notify(Notice notice);

  void NotifyFieldsChanged() override;
  static void Describe(TypeBuilder<SceneObject>& type);

  SceneObject();
  ~SceneObject() override;

 private:
  friend class Component;
  friend class Scene;

  enum class Reach { Self, Children, Parents };
  static constexpr std::size_t kNoLimit = -1;

  Component* First(detail::ComponentTest test) const;
  Component* First(detail::ComponentTest test, Reach reach, Search search) const;
  std::vector<Component*> Collect(detail::ComponentTest test, Reach reach, Search search, std::size_t limit) const;
  void CollectBelow(detail::ComponentTest test, Search search, std::size_t limit, std::vector<Component*>& found) const;
  void Visit(FunctionRef<void(SceneObject&)> visitor);

  void RefreshActivity();
  void PropagateActivity(std::vector<Component*>& affected);
  void MoveUnder(SceneObject& parent, Keep keep);
  void AttachTo(SceneObject& parent, std::unique_ptr<SceneObject> self, Keep keep);
  std::unique_ptr<SceneObject> Detach();
  void SetScene(Scene* scene);
  bool IsDying() const;
  void Remove(Component& component);

  bool AcceptsValue(bool isFinite) const;
  void InvalidateWorld();
  void MarkWorldStale();
  void UpdateWorld() const;

  // What a walk through the hierarchy reads shares one cache line with `layer`.
  bool active_ = true;
  bool activeInHierarchy_ = false;
  bool isSceneRoot_ = false;  ///< The unseen parent of a scene's root objects.
  bool doomed_ = false;
  bool dying_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  std::vector<TransformWatcher*> watchers_;

  Vec3 position_;
  Quat rotation_;
  Vec3 scale_{1};
  mutable Mat4 world_;
  mutable Quat worldRotation_;
  mutable std::uint32_t worldVersion_ = 0;
  mutable bool worldIsStale_ = true;
};

/// Says that `object` stands elsewhere or has another size or look. Where it shows on the interface's overlays alone,
/// as the test given to `SetOverlayOnlyTest` tells, that is a change of the interface (`MarkInterfaceChanged`), which
/// draws again only where the overlays changed; anything else is `MarkPictureChanged`.
void MarkObjectChanged(const SceneObject& object);
/// The interface's test for `MarkObjectChanged`; none makes every change a change of the picture.
void SetOverlayOnlyTest(bool (*showsOnlyOnOverlays)(const SceneObject&));

}  // namespace veltora
