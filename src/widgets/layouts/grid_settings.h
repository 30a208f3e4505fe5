#pragma once

#include "engine/ui/layout/groups.h"

namespace veltora {

/// Overrides chosen settings of a grid, by default the one on its object, and makes the grid and the scroll view
/// above it lay out afresh by switching them off for a frame.
class CustomGridLayoutSetting final : public Component {
 public:
  bool overrideCorner = false;
  GridGroup::Corner startCorner = GridGroup::Corner::UpperLeft;
  bool overrideAxis = false;
  GridGroup::Axis startAxis = GridGroup::Axis::Horizontal;
  bool overrideCellSize = false;
  Vec2 cellSize{100, 100};
  bool overrideSpacing = false;
  Vec2 spacing{0, 0};
  bool overrideConstraint = false;
  GridGroup::Constraint constraint = GridGroup::Constraint::Flexible;
  bool overrideConstraintCount = false;
  int constraintCount = 2;
  bool ApplySettingOnEnable = true;
  Ref<GridGroup> gridTarget;

  void ApplySettings();
  static void Describe(TypeBuilder<CustomGridLayoutSetting>& type);

 private:
  void OnEnabled() override;
};

/// Gives a grid cells sized relative to a rectangle, with one set of settings for a landscape screen and one for a
/// portrait one. A portrait screen whose cells would be more than twice as tall as wide takes the landscape settings.
class RelativeGridLayoutCellSetting final : public Component {
 public:
  struct Settings {
    Padding padding;
    GridGroup::Corner startCorner = GridGroup::Corner::UpperLeft;
    GridGroup::Axis startAxis = GridGroup::Axis::Horizontal;
    Vec2 spacing{0, 0};
    Vec2 relativeCellSize{0.5f, 0.5f};
    Vec2 constantCellSize{0, 0};
    GridGroup::Constraint constraint = GridGroup::Constraint::Flexible;
    int constraintCount = 2;
    EventHook<> onSettingsApplied;

    Vec2 GetCellSize(const Rectangle& rectModel) const;
    void ApplySettings(GridGroup& gridTarget, const Rectangle& rectModel);
    static void Describe(TypeBuilder<Settings>& type);
  };

  Settings portraitScreenSettings;
  Settings landscapeScreenSettings;
  bool ApplySettingOnEnable = true;
  Ref<GridGroup> gridTarget;
  Ref<Rectangle> rectModel;  ///< By default its own rectangle.

  void ApplySettings();
  static void Describe(TypeBuilder<RelativeGridLayoutCellSetting>& type);

 private:
  void OnEnabled() override;
  void OnRectangleResized() override;
};

}  // namespace veltora
