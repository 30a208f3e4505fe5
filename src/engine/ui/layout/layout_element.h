#pragma once

#include "engine/ui/layout/layout.h"

namespace veltora {

/// Overrides the sizes that its object asks for. A negative size is left to the other components.
class LayoutElement final : public RectanglePart, public LayoutSource {
 public:
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore);
  LayoutSizes AskedSizes(int axis) override;
  void SetSizes(int axis, LayoutSizes sizes);
  /// Minimum and preferred at once, with no flexibility, on each axis that is not negative.
  void SetFixedSize(Vec2 size);
  int LayoutPriority() const override { return priority_; }

  static void Describe(TypeBuilder<LayoutElement>& type);

 private:
  void OnEnabled() override { MarkLayoutDirty(Owner()); }
  void OnDisabled() override { MarkLayoutDirty(Owner()); }
  void OnFieldsChanged() override;

  bool ignoreLayout_ = false;
  float minWidth_ = kNoOpinion, preferredWidth_ = kNoOpinion, flexibleWidth_ = kNoOpinion;
  float minHeight_ = kNoOpinion, preferredHeight_ = kNoOpinion, flexibleHeight_ = kNoOpinion;
  int priority_ = 1;
};

}  // namespace veltora
