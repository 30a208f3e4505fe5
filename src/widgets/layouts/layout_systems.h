#pragma once

#include <map>

#include "engine/scene/component.h"
#include "widgets/layouts/rect_data.h"

namespace veltora {

/// Switches a group of rectangles between named layouts. For each pair of a layout and a target there is one entry
/// with the target's saved state; choosing a layout, by number (`CurrentLayer`) or by name (`CurrentLayerName`),
/// gives every target its state for that layout. Entries are matched to layouts by name and to targets by identity;
/// the map from layouts to entries is built once, so entries added later are not seen. Enabling applies no layout.
template <class Entry>
class LayoutSystemBase : public Component {
 public:
  std::vector<std::string> layoutNames;
  std::vector<Ref<Rectangle>> rectTargetsList;
  std::vector<Entry> layoutEntry;
  int defaultLayer = 0;  ///< Authored, and kept for content; no layout is applied at start.

  int CurrentLayer() const { return mCurrentLayer; }
  /// Does nothing for the current number.
  void SetCurrentLayer(int layer) {
    if (layer != mCurrentLayer) SetLayout(layer);
  }
  /// Empty when there are no names.
  std::string CurrentLayerName() const;
  /// The first layout of that name, also when it is the current one.
  void SetCurrentLayerName(std::string name);

  /// Drops entries whose layout or target is not listed.
  void CleanLayerSystemEntries();
  /// Leaves exactly one entry for each pair of a layout and a target: the first of duplicates, and a new one for a
  /// missing pair, whose state is not saved yet. Switches made after the map was built do not use the new ones.
  void FixUiLayoutSystemEntries();
  Entry* GetEntry(const std::string& lName, const Ref<SceneObject>& go);
  std::vector<Entry*> GetEntries(const std::string& lName);
  std::vector<Entry*> GetEntries(const Ref<SceneObject>& go);

 protected:
  void Init();
  virtual void Apply(int id) = 0;
  /// The entries of a layout as the map knows them; the list may have changed since, and only those still there count.
  std::vector<Entry*> EntriesOf(int id) {
    std::vector<Entry*> entries;
    for (const std::size_t index : cacheLayoutDict_[id]) {
      if (index < layoutEntry.size()) entries.push_back(&layoutEntry[index]);
    }
    return entries;
  }

  void OnEnabled() override { Init(); }

  int mCurrentLayer = 0;

 private:
  void SetLayout(int id);
  /// Drops the entries not marked to keep; the map forgets them and finds the others at their new places.
  void KeepEntries(const std::vector<bool>& keep);

  std::map<int, std::vector<std::size_t>> cacheLayoutDict_;  ///< Places in `layoutEntry`, which may move in memory.
  bool isInit_ = false;
};

struct QelnLayoutEntry : LayoutSytemRectData {
  std::string layoutName;
  Ref<Rectangle> rTarget;
  bool isActive = false;

  void SaveTargetLayout();
  void LoadTargetLayout();
  static void Describe(TypeBuilder<QelnLayoutEntry>& type);
};

struct AnimatedLayoutEntry {
  std::string layoutName;
  Ref<Rectangle> rTarget;
  bool isActive = false;
  LayoutSytemRectData data;

  void SaveTargetLayout();
  void LoadTargetLayout();
  static void Describe(TypeBuilder<AnimatedLayoutEntry>& type);
};

/// Switches layouts at once.
class QelnUiLayoutSystem final : public LayoutSystemBase<QelnLayoutEntry> {
 public:
  using LayoutSytemEntry = QelnLayoutEntry;
  static void Describe(TypeBuilder<QelnUiLayoutSystem>& type);

 private:
  void Apply(int id) override;
};

/// Switches layouts at once, or with `animateTransition` over `transitionTime` seconds from wherever the targets are;
/// during a transition every target of the layout is active, and those saved as inactive go at its end. While the
/// component is not active a switch applies at once, and a transition cut short by a disable ends at the next enable.
class AnimatedUiLayoutSystem final : public LayoutSystemBase<AnimatedLayoutEntry> {
 public:
  using LayoutSytemEntry = AnimatedLayoutEntry;

  bool animateTransition = false;
  float transitionTime = 0.5f;

  static void Describe(TypeBuilder<AnimatedUiLayoutSystem>& type);

 private:
  void OnEnabled() override;
  void Apply(int id) override;
  void SetLayoutImmediate();
  Routine Transition();

  RoutineHandle currentAnimationCoroutine_;
};

}  // namespace veltora
