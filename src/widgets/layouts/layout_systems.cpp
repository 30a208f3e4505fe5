/*
 * Puts saved rectangle states back on their targets when a layout is chosen. A switch by number or
 * by name ends in `SetLayout`, which makes sure the map is built, checks and records the number,
 * then hands over to the derived system's `Apply`. That fetches the layout's entries through the
 * map and loads them, at once or when a routine ends. Since the map holds positions in
 * `layoutEntry`, removals go through `KeepEntries`, which renumbers it.
 */
#include "widgets/layouts/layout_systems.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"

namespace veltora {
namespace {

// Compares by address. An empty reference on either side matches nothing, so asking with no object
// does not return the entries that have lost their target.
bool BelongsTo(const Ref<Rectangle>& rectangle, const Ref<SceneObject>& go) {
  return rectangle && go && &rectangle->Owner() == go.Get();
}

}  // namespace

template <class Entry>
std::string LayoutSystemBase<Entry>::CurrentLayerName() const {
  // The range is checked here too, because the number starts at 0 even with no names, and the list
  // can be shortened after a switch.
  return mCurrentLayer >= 0 && mCurrentLayer < std::ssize(layoutNames) ? layoutNames[mCurrentLayer] : "";
}

template <class Entry>
void LayoutSystemBase<Entry>::SetCurrentLayerName(std::string name) {
  const auto found = std::ranges::find(layoutNames, name);
  if (found == layoutNames.end()) {
    LogWarning("[QelnUiLayoutSystem] {} : canont find layout with name -> {}", Name(), name);
    return;
  }
  SetLayout(static_cast<int>(found - layoutNames.begin()));
}

// With names {A, B} and entries for A, B, A the map becomes 0 -> {0, 2} and 1 -> {1}. A name
// without entries still gets an empty list.
template <class Entry>
void LayoutSystemBase<Entry>::Init() {
  if (isInit_) return;
  cacheLayoutDict_.clear();
  for (int i = 0; i < std::ssize(layoutNames); ++i) {
    std::vector<std::size_t>& entries = cacheLayoutDict_[i];
    for (std::size_t index = 0; index < layoutEntry.size(); ++index) {
      if (layoutEntry[index].layoutName == layoutNames[i]) entries.push_back(index);
    }
  }
  // Two layouts and three targets call for six entries. A mismatch is only reported: the map is
  // used as built, and the flag below keeps the warning from coming back on later switches.
  if (layoutEntry.size() != layoutNames.size() * rectTargetsList.size()) {
    LogWarning("[QelnUiLayoutSystem] {} : Total EntryCount not matching layout multiply by target objects, please fix",
               Name());
  }
  isInit_ = true;
}

// Builds the map first, as a switch may come before the component is enabled. A number out of
// range leaves the current layout alone. The number is stored before `Apply`, since the animated
// system reads `mCurrentLayer` and ignores the argument.
template <class Entry>
void LayoutSystemBase<Entry>::SetLayout(int id) {
  Init();
  if (id < 0 || id >= std::ssize(layoutNames)) {
    LogWarning("[LayerSystem] {} : Layer id out of range -> {}", Name(), id);
    return;
  }
  mCurrentLayer = id;
  Apply(id);
}

template <class Entry>
void LayoutSystemBase<Entry>::KeepEntries(const std::vector<bool>& keep) {
  // `place[i]` counts the entries kept before i, which is the new position of entry i if it stays.
  // Keeping {yes, no, yes} gives {0, 1, 1}, so entry 2 moves to 1.
  std::vector<std::size_t> place(layoutEntry.size());
  std::vector<Entry> kept;
  for (std::size_t i = 0; i < layoutEntry.size(); ++i) {
    place[i] = kept.size();
    if (keep.at(i)) kept.push_back(std::move(layoutEntry[i]));
  }
  // The map goes on knowing the entries that stay, at their new places.
  for (auto& [id, entries] : cacheLayoutDict_) {
    // Dropped positions must go before the renumbering: in that example entry 1 also has place 1
    // and would turn into a second reference to the entry that moved there. Positions beyond the
    // list are dropped as well.
    std::erase_if(entries, [&](std::size_t index) { return index >= keep.size() || !keep[index]; });
    for (std::size_t& index : entries) index = place[index];
  }
  layoutEntry = std::move(kept);
}

template <class Entry>
void LayoutSystemBase<Entry>::CleanLayerSystemEntries() {
  std::vector<bool> keep;
  for (const Entry& entry : layoutEntry) {
    keep.push_back(std::ranges::find(layoutNames, entry.layoutName) != layoutNames.end() &&
                   std::ranges::find(rectTargetsList, entry.rTarget) != rectTargetsList.end());
  }
  KeepEntries(keep);
}

template <class Entry>
void LayoutSystemBase<Entry>::FixUiLayoutSystemEntries() {
  CleanLayerSystemEntries();
  // Looks back at earlier entries only, so the first of several duplicates finds no match and is
  // the one that stays.
  std::vector<bool> keep;
  for (auto entry = layoutEntry.begin(); entry != layoutEntry.end(); ++entry) {
    keep.push_back(std::none_of(layoutEntry.begin(), entry, [&](const Entry& earlier) {
      return earlier.layoutName == entry->layoutName && earlier.rTarget == entry->rTarget;
    }));
  }
  KeepEntries(keep);
  for (const std::string& name : layoutNames) {
    for (const Ref<Rectangle>& target : rectTargetsList) {
      // Checked against the growing list, so a name or target listed twice still gets a single
      // entry. New entries go at the end, which leaves the positions in the map valid.
      const bool present = std::ranges::any_of(
          layoutEntry, [&](const Entry& entry) { return entry.layoutName == name && entry.rTarget == target; });
      if (present) continue;
      Entry added;
      added.layoutName = name;
      added.rTarget = target;
      layoutEntry.push_back(std::move(added));
    }
  }
}

// The first match wins, and null means there is none. The pointer leads into `layoutEntry`, so it
// must not be held across anything that adds or removes entries; the same goes for both forms of
// `GetEntries`.
template <class Entry>
Entry* LayoutSystemBase<Entry>::GetEntry(const std::string& lName, const Ref<SceneObject>& go) {
  for (Entry& entry : layoutEntry) {
    if (entry.layoutName == lName && BelongsTo(entry.rTarget, go)) return &entry;
  }
  return nullptr;
}

template <class Entry>
std::vector<Entry*> LayoutSystemBase<Entry>::GetEntries(const std::string& lName) {
  std::vector<Entry*> found;
  for (Entry& entry : layoutEntry) {
    if (entry.layoutName == lName) found.push_back(&entry);
  }
  return found;
}

template <class Entry>
std::vector<Entry*> LayoutSystemBase<Entry>::GetEntries(const Ref<SceneObject>& go) {
  std::vector<Entry*> found;
  for (Entry& entry : layoutEntry) {
    if (BelongsTo(entry.rTarget, go)) found.push_back(&entry);
  }
  return found;
}

// The template's members are defined in this source file, so a system with another entry type
// needs its own line here to link.
template class LayoutSystemBase<QelnLayoutEntry>;
template class LayoutSystemBase<AnimatedLayoutEntry>;

void QelnLayoutEntry::Describe(TypeBuilder<QelnLayoutEntry>& type) {
  type.Name("QelnUiLayoutSystem.LayoutSytemEntry");
  type.Fields(FIELD(layoutName), FIELD(rTarget), FIELD(isActive), FIELD(localPosition), FIELD(localRotation),
              FIELD(localScale), FIELD(anchoredPosition3D), FIELD(anchorMax), FIELD(anchorMin), FIELD(pivot),
              FIELD(sizeDelta));
}

// Needs a target that exists, because it is read at once.
void QelnLayoutEntry::SaveTargetLayout() {
  isActive = rTarget->Owner().IsActiveSelf();
  CopyRect(*rTarget);
}

// An entry whose target is gone is skipped, so the rest of the layout still applies.
void QelnLayoutEntry::LoadTargetLayout() {
  if (!rTarget) return;
  rTarget->Owner().SetActive(isActive);
  RestoreRect(*rTarget);
}

void AnimatedLayoutEntry::Describe(TypeBuilder<AnimatedLayoutEntry>& type) {
  type.Name("AnimatedUiLayoutSystem.LayoutSytemEntry");
  type.Fields(FIELD(layoutName), FIELD(rTarget), FIELD(isActive), FIELD(data));
}

void AnimatedLayoutEntry::SaveTargetLayout() {
  isActive = rTarget->Owner().IsActiveSelf();
  data.CopyRect(*rTarget);
}

void AnimatedLayoutEntry::LoadTargetLayout() {
  if (!rTarget) return;
  rTarget->Owner().SetActive(isActive);
  data.RestoreRect(*rTarget);
}

namespace {

template <class System>
void DescribeLayoutSystem(TypeBuilder<System>& type) {
  type.Fields(FIELD(layoutNames), FIELD(rectTargetsList), FIELD(layoutEntry), FIELD(defaultLayer));
  type.Properties(PROPERTY(CurrentLayer), PROPERTY(CurrentLayerName));
  type.Operations(OPERATION(CleanLayerSystemEntries), OPERATION(FixUiLayoutSystemEntries),
                  OVERLOAD(GetEntries, const std::string&), OVERLOAD(GetEntries, const Ref<SceneObject>&));
}

}  // namespace

void QelnUiLayoutSystem::Describe(TypeBuilder<QelnUiLayoutSystem>& type) { DescribeLayoutSystem(type); }

void QelnUiLayoutSystem::Apply(int id) {
  for (QelnLayoutEntry* entry : EntriesOf(id)) entry->LoadTargetLayout();
}

void AnimatedUiLayoutSystem::Describe(TypeBuilder<AnimatedUiLayoutSystem>& type) {
  type.Fields(FIELD(animateTransition), FIELD(transitionTime));
  DescribeLayoutSystem(type);
}

// The handle tells how the last transition went: empty when none is pending, since a finished one
// clears it, and started but not running when it was cut short. Clearing it here makes the
// catch-up happen once.
void AnimatedUiLayoutSystem::OnEnabled() {
  LayoutSystemBase::OnEnabled();
  // Stopped by the disable: its targets stand between two layouts, and those to be hidden are still shown.
  if (currentAnimationCoroutine_.WasStarted() && !currentAnimationCoroutine_.IsRunning()) {
    currentAnimationCoroutine_ = {};
    SetLayoutImmediate();
  }
}

void AnimatedUiLayoutSystem::Apply(int /*id*/) {
  // An older transition has to stop first, or two routines would write to the same targets in the
  // same frames.
  currentAnimationCoroutine_.Stop();
  currentAnimationCoroutine_ = {};
  // A component that is not active runs no routine: the layout would never be applied.
  if (!animateTransition || !IsActiveAndEnabled()) {
    SetLayoutImmediate();
  } else {
    // With a `transitionTime` of 0 the routine ends inside `Start`, and this assignment then
    // overwrites the handle it had cleared. Left that way, the next enable would take it for a
    // transition cut short.
    currentAnimationCoroutine_ = Start(Transition());
    if (!currentAnimationCoroutine_.IsRunning()) currentAnimationCoroutine_ = {};  // Over in its first step.
  }
}

void AnimatedUiLayoutSystem::SetLayoutImmediate() {
  for (AnimatedLayoutEntry* entry : EntriesOf(mCurrentLayer)) entry->LoadTargetLayout();
}

Routine AnimatedUiLayoutSystem::Transition() {
  // Copies, so that nothing here points into the list of entries while frames go by.
  struct Move {
    Ref<Rectangle> target;
    LayoutSytemRectData from, to;
  };
  std::vector<Move> moves;
  for (AnimatedLayoutEntry* entry : EntriesOf(mCurrentLayer)) {
    if (!entry->rTarget) continue;
    // The starting state is read from the target as it stands, so a switch made halfway through
    // another continues from there without a jump.
    moves.push_back({entry->rTarget, LayoutSytemRectData(*entry->rTarget), entry->data});
    entry->rTarget->Owner().SetActive(true);
  }
  float elapsed = 0;
  // With a time of 0.5 and frames of 0.125 the fractions are 0, 0.25, 0.5 and 0.75. The loop ends
  // before writing 1, and the call after it sets the exact final state and hides the targets saved
  // as inactive.
  while (elapsed < transitionTime) {
    for (const Move& move : moves) {
      // A target can be destroyed while the routine waits between frames.
      if (move.target) LayoutSytemRectData::Lerp(*move.target, move.from, move.to, elapsed / transitionTime);
    }
    co_await NextFrame();
    elapsed += Clock().Delta();
  }
  SetLayoutImmediate();
  currentAnimationCoroutine_ = {};
}

}  // namespace veltora
