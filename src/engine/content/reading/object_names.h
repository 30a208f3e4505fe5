#pragma once

#include <cstdint>
#include <optional>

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
  void Reserve(std::size_t nameCount) { names_.Reserve(nameCount); }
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

  /// Names with what they mean, kept in the order in which they were added. A lookup reads one slot, which holds a
  /// part of the name's hash beside the entry's place, and then only the entry that it points to. A scene's
  /// references mostly point to objects read near their own, so looking them up walks the entries in order: the entry
  /// after the one found last is tried first, which spares a large scene's lookups a slot each that is far from the
  /// last, and so out of the processor's cache. For the same reason a scene's names are appended as they are read
  /// and given their slots together when they are next looked at, so that the reads of far slots overlap.
  /// One thread at a time may use it, lookups too.
  class Index {
   public:
    struct Entry {
      std::string name;
      Named named;
    };

    Index();
    void Reserve(std::size_t count);
    /// The entry of that name, made from `named` when there is none, and whether it was made.
    std::pair<Named&, bool> TryAdd(const std::string& name, const Named& named);
    /// Adds `named` as `Merge` would, once the index is next looked at.
    void Append(const std::string& name, const Named& named);
    const Named* Find(std::string_view name) const;
    const std::vector<Entry>& Entries() const;

   private:
    /// The slot that holds the entry of a name with that hash, or the empty one where it would go.
    std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
    /// Spreads the entries that have slots.
    void SpreadInto(std::size_t slotCount) const;
    /// Gives the appended entries their slots, each merged into an earlier one of its name.
    void Settle() const;

    mutable std::vector<Entry> entries_;
    /// None when 0; else the hash's upper half, and the entry's place plus one in the lower. A power of two long.
    mutable std::vector<std::uint64_t> slots_;
    mutable std::size_t settled_;  ///< The entries that have slots, all before those that do not.
    mutable std::size_t next_;     ///< The place of the entry after the one found last.
  };

  static void Merge(Index& index, const std::string& name, const Named& named);
  void CollectPlaced(Index& index) const;

  Index ids_;
  Index names_;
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
