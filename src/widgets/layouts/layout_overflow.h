#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

namespace veltora {

class Rectangle;

/// Tests on interface rectangles in world space; rotation is ignored.
namespace RectTransformExtensions {
/// From the lower left corner, with the sizes scaled by the world scale.
Rect WorldRect(const Rectangle& rectangle);
/// Strictly: rectangles that only share an edge do not overlap. With `allowInverse`, negative sizes are turned round.
bool Overlaps(const Rectangle& a, const Rectangle& b, bool allowInverse = false);
/// Strictly larger on all four sides.
bool IsContainingRect(const Rectangle& containerRect, const Rectangle& targetRect);
std::string ToText(const Rect& rect);
}  // namespace RectTransformExtensions

class VeltoraLayoutOverflow;

/// One overflow container, made from the template of a `VeltoraLayoutOverflow`. It passes on the children that do
/// not fit into the next container, made when needed, but always keeps its first child, which has nowhere better to go.
class VeltoraLayoutOverflowItem final : public Component {
 public:
  Ref<Rectangle> contentParent;
  Ref<VeltoraLayoutOverflow> LayoutOverflowParent;
  Ref<VeltoraLayoutOverflowItem> linkOverflow;

  void Process();
  static void Describe(TypeBuilder<VeltoraLayoutOverflowItem>& type);

 private:
  void OnEnabled() override { Process(); }
  void OnChildrenChanged() override;
  Routine Pass();

  RoutineHandle currentCoroutine_;
};

/// Keeps a laid-out container from overflowing: after each layout of `targetContentParent`, the children that do not
/// fit inside it move into overflow containers made from `templateModel` under `templateSpawnParent`. Disabling it
/// brings them back, in the order they left, and destroys the overflow containers.
class VeltoraLayoutOverflow final : public Component {
 public:
  Ref<Rectangle> targetContentParent;
  Ref<SceneObject> templateModel;
  Ref<Rectangle> templateSpawnParent;
  Ref<Rectangle> templateContentParent;  ///< Inside the template: what receives the children.

  /// Checks every child again, from the next frame.
  void Process();
  const std::vector<Ref<VeltoraLayoutOverflowItem>>& OverflowItems() const { return instanciateList_; }
  /// Makes one more overflow container, the last of the chain.
  Ref<VeltoraLayoutOverflowItem> GetNewOverflowItem();

  static void Describe(TypeBuilder<VeltoraLayoutOverflow>& type);

 private:
  friend class VeltoraLayoutOverflowItem;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnChildrenChanged() override;
  void PrepareTemplate();

  std::vector<Ref<VeltoraLayoutOverflowItem>> instanciateList_;
  std::vector<Ref<Rectangle>> movedChild_;
  bool isInit_ = false;
  bool canProcess_ = false;
  RoutineHandle currentCoroutine_;
};

}  // namespace veltora
