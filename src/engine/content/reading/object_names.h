#pragma once

#include <memory_resource>
#include <unordered_map>

#include "engine/content/reading/reference_text.h"

namespace veltora {

class Component;
class SceneObject;

/// What "#name" means in one file: in a scene, or in one placed copy of a template or model.
class ObjectNames {
 public:
  /// False when the id is taken.
  bool AddId(const std::string& id, SceneObject& object);
  void AddName(const std::string& name, SceneObject& object);
  void Reserve(std::size_t nameCount) { names_.reserve(nameCount); }
  /// Adds the names of an object and of all below it, and returns how many objects that is.
  std::size_t AddTree(SceneObject& root);
  /// The names of a template or model that this file places.
  ObjectNames& AddPlaced();

  /// By id, else by name, else among what is placed. Throws unless there is exactly one.
  SceneObject& Find(std::string_view name) const;
  /// The ids that this file itself gives.
  std::vector<std::pair<std::string, Ref<SceneObject>>> Ids() const;

 private:
  struct Named {
    Ref<SceneObject> object;
    bool isAmbiguous = false;
  };
  using Index = std::pmr::unordered_map<std::string, Named>;

  static void Merge(Index& index, const std::string& name, const Named& named);
  void CollectPlaced(Index& index) const;

  /// The entries of both indexes, one after another in the order in which the objects were read, and let go at once.
  /// A scene's references mostly point to objects read near their own, so looking them up walks this block in order.
  std::pmr::monotonic_buffer_resource entries_;
  Index ids_{&entries_};
  Index names_{&entries_};
  std::vector<std::unique_ptr<ObjectNames>> placed_;
  mutable std::optional<Index> inPlaced_;  ///< Made on first need.
};

/// Follows "Child/../Other". Null stands for the top of the scene, whose objects `findRoot` finds by name.
/// Throws when the steps lead nowhere.
SceneObject& FollowSteps(SceneObject* start, std::string_view steps,
                         FunctionRef<SceneObject*(std::string_view)> findRoot);
SceneObject& FollowSteps(SceneObject& start, std::string_view steps);

/// The component that is exactly of the key's type and at its place among those; null when there is none.
Component* FindByKey(const SceneObject& object, ComponentKey key);

/// The object or the component of it that a reference means. Components that `isLeaving` come last. Throws when
/// nothing fits.
Object& ChooseOn(SceneObject& object, ComponentKey key, const Wanted& wanted,
                 FunctionRef<bool(const Component&)> isLeaving);
Object& ChooseOn(SceneObject& object, ComponentKey key, const Wanted& wanted);

}  // namespace veltora
