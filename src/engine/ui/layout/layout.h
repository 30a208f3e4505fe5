#pragma once

#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/arrangement.h"

// Layout runs in four passes: horizontal sizes are gathered and set, then vertical ones, so a height may depend on a
// width.
namespace veltora {

/// A component that says how large its object wants to be.
class LayoutSource {
 public:
  static constexpr float kNoOpinion = -1;

  virtual LayoutSizes AskedSizes(int axis) = 0;
  /// Among sources with an opinion the highest priority wins, then the largest size.
  virtual int LayoutPriority() const { return 0; }

 protected:
  ~LayoutSource() = default;
};

/// A component that sets rectangles: its own, or those of its children. It runs only after something has changed.
class LayoutController : public RectanglePart {
 public:
  /// Called for children before parents.
  virtual void Measure(int /*axis*/) {}
  /// Called for parents before children, and for an object's own rectangle before its children's.
  virtual void Arrange(int axis) = 0;
  virtual bool ArrangesChildren() const { return false; }
  /// False for a group that places its children whatever they ask for.
  virtual bool ReadsAskedSizes() const { return true; }
  /// Whether it goes by the sizes that its own object asks for.
  virtual bool ReadsOwnSizes(int /*axis*/) const { return !ArrangesChildren(); }
  /// True when a group knows that laying it out again would change nothing, although a child has changed.
  virtual bool StillSuits(const SceneObject& /*child*/) const { return false; }

  void MarkDirty() const;

 protected:
  void OnEnabled() override { MarkDirty(); }
  void OnDisabled() override { MarkDirty(); }
  void OnRectangleResized() override;
  void OnFieldsChanged() override;
};

/// What the enabled sources of an object ask for together. The preferred size is never below the minimum.
LayoutSizes AskedSizesOf(const SceneObject& object, int axis);

/// Whether the group above the object, or a fitter on it, goes by the sizes that it asks for.
bool AreSizesRead(const SceneObject& object, int axis);

/// The layout that the object takes part in runs again before the frame is drawn.
void MarkLayoutDirty(SceneObject& object);
/// The sizes that the object asks for have changed. The groups above it run again only as far up as that matters.
void MarkSizesDirty(SceneObject& object);
/// Lays the object out now, with all the groups directly below it.
void RebuildLayout(SceneObject& object);
/// Does now what is otherwise done before drawing: fits the canvases and runs every dirty layout.
void UpdateLayout();

/// The work that `UpdateLayout` has waiting.
class LayoutQueue : public Object {
 public:
  LayoutQueue();
  void NoteDirty(SceneObject& root) { dirty_.insert(root); }
  void NoteChanged(SceneObject& object) { changed_.insert(object); }
  void NoteResized(Rectangle& rectangle) { resized_.emplace_back(rectangle); }
  void Run();

 private:
  void SpreadChanges();
  void AnnounceSizes();

  std::set<Ref<SceneObject>> dirty_;    ///< The tops of whole layouts.
  std::set<Ref<SceneObject>> changed_;  ///< Parts whose change may or may not concern the group above.
  std::vector<Ref<Rectangle>> resized_;
  bool running_ = false;
};

}  // namespace veltora
