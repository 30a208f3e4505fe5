/*
 * Keeps the names and ids that one reading of a file gave to its objects, and finds objects and
 * components from references. An Index is a list of entries with a hash table over its front part;
 * names are appended unhashed, and Settle brings them into the table at the next lookup, merging
 * repeats. ObjectNames::Find looks among its ids, then its names, then those of placed templates,
 * which are gathered once and kept. FollowSteps and ChooseOn carry a reference on from there,
 * along a path and to a component.
 */
#include "engine/content/reading/object_names.h"

#include <array>
#include <bit>

#include "engine/scene/component.h"

namespace veltora {
namespace {

constexpr std::size_t kFewestSlots = 16;
/// An entry's place plus one fits in the lower half of a slot.
constexpr std::size_t kMostEntries = 0xFFFF'FFFE;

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
    // Derived types are counted only once no exact match has the number: with one Graphic and one
    // type derived from it, number 2 is whichever comes second on the object.
    if (component->Type().Is(*key.type) && --key.ordinal == 0) return component.get();
  }
  return nullptr;
}

}  // namespace

ObjectNames::Index::Index() : settled_(0), next_(0) {}

void ObjectNames::Index::Reserve(std::size_t count) {
  entries_.reserve(count);
  if (count * 2 > slots_.size()) SpreadInto(std::bit_ceil(std::max<std::size_t>(count * 2, kFewestSlots)));
}

// Returns the slot that holds the name, or the free one where it belongs. A slot has the upper
// half of the hash above the entry's place plus one, so 0 means free and entry 0 is held as 1. The
// table has to exist and have a free slot, or the search would not end.
std::size_t ObjectNames::Index::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t held = slots_[slot];
    if (held == 0) return slot;
    if (held >> 32 == hash >> 32 && entries_[(held & 0xFFFF'FFFF) - 1].name == name) return slot;
  }
}

void ObjectNames::Index::SpreadInto(std::size_t slotCount) const {
  slots_.assign(slotCount, 0);
  const std::size_t mask = slotCount - 1;
  for (std::size_t i = 0; i < settled_; ++i) {
    const std::uint64_t hash = std::hash<std::string_view>()(entries_[i].name);
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = (hash & ~std::uint64_t{0xFFFF'FFFF}) | (i + 1);
  }
}

// Hashes what Append has added since the last time. Given A, B, A, C, the second A is merged into
// the first, C moves from place 3 to 2 and its slot holds 3.
void ObjectNames::Index::Settle() const {
  if (settled_ == entries_.size()) return;
  // At most half the slots are taken, so that a probe mostly ends at the first.
  if (entries_.size() * 2 > slots_.size()) {
    SpreadInto(std::bit_ceil(std::max<std::size_t>(entries_.size() * 2, kFewestSlots)));
  }
  // The slots of the entries a few further on are fetched meanwhile.
  constexpr std::size_t kAhead = 8;
  std::array<std::uint64_t, kAhead> hashes{};
  const auto fetch = [&](std::size_t i) {
    if (i >= entries_.size()) return;
    hashes[i % kAhead] = std::hash<std::string_view>()(entries_[i].name);
    __builtin_prefetch(&slots_[hashes[i % kAhead] & (slots_.size() - 1)]);
  };
  for (std::size_t i = settled_; i < settled_ + kAhead; ++i) fetch(i);
  // Those merged into earlier ones leave, and the rest close up behind them.
  std::size_t kept = settled_;
  for (std::size_t i = settled_; i < entries_.size(); ++i) {
    // Has to be read before the fetch below, which puts the hash of entry i + 8 in the same place.
    const std::uint64_t hash = hashes[i % kAhead];
    fetch(i + kAhead);
    const std::size_t slot = SlotOf(entries_[i].name, hash);
    if (slots_[slot] != 0) {
      Named& known = entries_[(slots_[slot] & 0xFFFF'FFFF) - 1].named;
      const Named& named = entries_[i].named;
      known.isAmbiguous = known.isAmbiguous || named.isAmbiguous || known.object != named.object;
      continue;
    }
    if (kept != i) entries_[kept] = std::move(entries_[i]);
    slots_[slot] = (hash & ~std::uint64_t{0xFFFF'FFFF}) | ++kept;
  }
  entries_.resize(kept);
  settled_ = kept;
}

std::pair<ObjectNames::Named&, bool> ObjectNames::Index::TryAdd(const std::string& name, const Named& named) {
  Settle();
  // At most half the slots are taken, so that a probe mostly ends at the first.
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    if (entries_.size() >= kMostEntries) throw Error("a file names too many objects");
    // Eight entries fill 16 slots by half; the ninth doubles them. This comes before SlotOf, as a
    // slot found earlier would no longer hold.
    SpreadInto(std::max(slots_.size() * 2, kFewestSlots));
  }
  const std::uint64_t hash = std::hash<std::string_view>()(name);
  const std::size_t slot = SlotOf(name, hash);
  if (slots_[slot] != 0) return {entries_[(slots_[slot] & 0xFFFF'FFFF) - 1].named, false};
  entries_.push_back({name, named});
  slots_[slot] = (hash & ~std::uint64_t{0xFFFF'FFFF}) | entries_.size();
  settled_ = entries_.size();
  return {entries_.back().named, true};
}

void ObjectNames::Index::Append(const std::string& name, const Named& named) {
  if (entries_.size() >= kMostEntries) throw Error("a file names too many objects");
  entries_.push_back({name, named});
}

// Tries the entry after the one found last, which saves the hashing when names are asked for in
// the order they were added. The result points into the entries and holds until another is added.
const ObjectNames::Named* ObjectNames::Index::Find(std::string_view name) const {
  Settle();
  if (entries_.empty()) return nullptr;
  // Each name is in one entry at most, so the one tried first is right whenever its name is.
  std::size_t place = next_;
  if (place >= entries_.size() || entries_[place].name != name) {
    const std::uint64_t held = slots_[SlotOf(name, std::hash<std::string_view>()(name))];
    if (held == 0) return nullptr;
    place = (held & 0xFFFF'FFFF) - 1;
  }
  next_ = place + 1;
  return &entries_[place].named;
}

const std::vector<ObjectNames::Index::Entry>& ObjectNames::Index::Entries() const {
  Settle();
  return entries_;
}

void ObjectNames::Merge(Index& index, const std::string& name, const Named& named) {
  Named& known = index.TryAdd(name, named).first;
  known.isAmbiguous = known.isAmbiguous || named.isAmbiguous || known.object != named.object;
}

// An id already taken keeps its first object, and false tells the caller; repeated names are let
// in and become ambiguous instead.
bool ObjectNames::AddId(const std::string& id, SceneObject& object) { return ids_.TryAdd(id, Named{object}).second; }

void ObjectNames::AddName(const std::string& name, SceneObject& object) { names_.Append(name, {object}); }

std::size_t ObjectNames::AddTree(SceneObject& root) {
  std::size_t count = 1;
  AddName(root.name, root);
  for (const Ref<SceneObject>& child : root.Children()) count += AddTree(*child);
  return count;
}

ObjectNames& ObjectNames::AddPlaced() {
  // The gathered names are out of date once there is another template. Names put into the returned
  // object later do not reset them, so fill it before looking anything up here.
  inPlaced_.reset();
  return *placed_.emplace_back(std::make_unique<ObjectNames>());
}

void ObjectNames::CollectPlaced(Index& index) const {
  for (const auto& placed : placed_) {
    for (const auto& [id, named] : placed->ids_.Entries()) Merge(index, id, named);
    for (const auto& [name, named] : placed->names_.Entries()) {
      // An id hides the same name inside its own template only. Two placed copies that both
      // contain "Door" make that name ambiguous here, but Find gets this far only if the placing
      // file has no "Door" itself.
      if (!placed->ids_.Find(name)) Merge(index, name, named);
    }
    placed->CollectPlaced(index);
  }
}

SceneObject& ObjectNames::Find(std::string_view name) const {
  const Named* named = ids_.Find(name);
  if (!named) named = names_.Find(name);
  if (!named) {
    if (!inPlaced_) CollectPlaced(inPlaced_.emplace());
    named = inPlaced_->Find(name);
  }
  if (named && named->isAmbiguous) throw Error("several objects are named \"{}\"; give the one meant an \"id\"", name);
  if (!named || !named->object) throw Error("there is no object \"{}\"", name);
  return *named->object;
}

std::vector<std::pair<std::string, Ref<SceneObject>>> ObjectNames::Ids() const {
  std::vector<std::pair<std::string, Ref<SceneObject>>> ids;
  ids.reserve(ids_.Entries().size());
  for (const auto& [id, named] : ids_.Entries()) ids.emplace_back(id, named.object);
  return ids;
}

SceneObject& FollowSteps(SceneObject* start, std::string_view steps,
                         FunctionRef<SceneObject*(std::string_view)> findRoot) {
  // Null stands for the top of the scene. From a root object, "../Lamp/Bulb" goes up to null, asks
  // findRoot for "Lamp" and then takes its child "Bulb"; a path that ends at the top is refused.
  SceneObject* at = start;
  while (!steps.empty()) {
    const std::string_view step = steps.substr(0, steps.find('/'));
    // The last step has no slash after it: for "Bulb" this removes 4 characters, not 5.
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
  // A component about to be removed is the last choice, taken when nothing else fits. The
  // reference then reads as none after the removal instead of being reported as a mistake.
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
