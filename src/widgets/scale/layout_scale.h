#pragma once

#include <utility>

#include "data/variables/variables.h"
#include "engine/scene/component.h"
#include "engine/ui/layout/groups.h"

namespace veltora {

class LabelBase;
class LayoutElement;

/// Multiplies the authored sizes of a layout component on its object by a shared scale, and lays the interface out
/// again whenever that scale changes. The authored values are remembered once, when the component is created; later
/// changes that other code makes to them are overwritten at the next refresh. Without `scale` nothing changes.
class LayoutScale : public Component {
 public:
  Ref<FloatVariable> scale;

  /// 1 without a variable.
  float Scale() const { return scale ? scale->Value() : 1; }
  /// Hears `scale` and refreshes. Called again, it neither hears twice nor takes the sizes it scaled as authored.
  virtual void Init();
  /// Lays out the nearest rectangle at once.
  virtual void RefreshScale();

  static void Describe(TypeBuilder<LayoutScale>& type);

 protected:
  void OnCreated() override { Init(); }
  void OnDestroyed() override;
  /// True the first time only: the authored values are to be remembered then.
  bool RememberOnce() { return !std::exchange(remembered_, true); }

 private:
  bool remembered_ = false;
  Ref<FloatVariable> heard_;
};

/// The paddings and spacing of a row or column group.
class LinearGroupScale : public LayoutScale {
 public:
  void RefreshScale() override;

  static void Describe(TypeBuilder<LinearGroupScale>& type);

 protected:
  void Remember(const Ref<LinearGroup>& group);

 private:
  Ref<LinearGroup> group_;
  Padding padding_;
  float spacing_ = 0;
};

class VeltoraHorizontalLayoutScale final : public LinearGroupScale {
 public:
  Ref<RowGroup> horizontalLayoutGroup;
  void Init() override;
  static void Describe(TypeBuilder<VeltoraHorizontalLayoutScale>& type);
};

class VeltoraVerticalLayoutScale final : public LinearGroupScale {
 public:
  Ref<ColumnGroup> verticalLayout;
  void Init() override;
  static void Describe(TypeBuilder<VeltoraVerticalLayoutScale>& type);
};

class VeltoraFlowLayoutScale final : public LayoutScale {
 public:
  Ref<FlowGroup> flowLayoutGroup;
  void Init() override;
  void RefreshScale() override;
  static void Describe(TypeBuilder<VeltoraFlowLayoutScale>& type);

 private:
  Padding padding_;
  Vec2 spacing_;
};

class VeltoraGridLayoutScale final : public LayoutScale {
 public:
  Ref<GridGroup> gridLayout;
  void Init() override;
  void RefreshScale() override;
  static void Describe(TypeBuilder<VeltoraGridLayoutScale>& type);

 private:
  Padding padding_;
  Vec2 spacing_;
  Vec2 cellSize_;
};

class VeltoraLayoutElementScale final : public LayoutScale {
 public:
  Ref<LayoutElement> layoutElement;
  void Init() override;
  void RefreshScale() override;
  static void Describe(TypeBuilder<VeltoraLayoutElementScale>& type);

 private:
  float minWidth_ = 0, minHeight_ = 0, preferredWidth_ = 0, preferredHeight_ = 0;
};

class VeltoraLabelScale final : public LayoutScale {
 public:
  Ref<LabelBase> label;
  void Init() override;
  void RefreshScale() override;
  static void Describe(TypeBuilder<VeltoraLabelScale>& type);

 private:
  float size_ = 0;
};

}  // namespace veltora
