#pragma once

#include "engine/core/picture_changes.h"
#include "engine/ui/canvas/rectangle.h"

namespace veltora {

/// Fades or disables everything below it at once. At opacity 0 it still takes pointers.
class CanvasGroup final : public RectanglePart {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float Alpha() const { return alpha; }
  void SetAlpha(float value) {
    const float before = std::exchange(alpha, Clamp01(value));
    if (before != alpha) MarkInterfaceChanged();
  }

  static void Describe(TypeBuilder<CanvasGroup>& type);
};

/// What the groups on and above an object amount to.
struct GroupEffect {
  float opacity = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  static GroupEffect At(const SceneObject* object);
  void Apply(const CanvasGroup& group);
};

inline bool GroupsAllowInteraction(const SceneObject& object) { return GroupEffect::At(&object).interactable; }
inline float InheritedOpacity(const SceneObject& object) { return GroupEffect::At(&object).opacity; }

}  // namespace veltora
