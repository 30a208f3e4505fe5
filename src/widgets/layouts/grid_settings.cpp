#include "widgets/layouts/grid_settings.h"

#include "engine/core/boundary.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/controls/scroll_view.h"

namespace veltora {
namespace {

/// Switches the grid, and the scroll view around it, off for one frame, so that both start again from its settings.
Routine Reset(Ref<GridGroup> grid) {
  const Ref<ScrollView> scroll = grid->Owner().GetInParents<ScrollView>();
  if (scroll) scroll->SetEnabled(false);
  grid->SetEnabled(false);
  // Also when a disable stops the routine, or both would stay off for good.
  const OnExit enableAgain([&] {
    if (grid) grid->SetEnabled(true);
    if (scroll) scroll->SetEnabled(true);
  });
  co_await NextFrame();
}

}  // namespace

void CustomGridLayoutSetting::Describe(TypeBuilder<CustomGridLayoutSetting>& type) {
  type.Fields(FIELD(overrideCorner), FIELD(startCorner), FIELD(overrideAxis), FIELD(startAxis), FIELD(overrideCellSize),
              FIELD(cellSize), FIELD(overrideSpacing), FIELD(spacing), FIELD(overrideConstraint), FIELD(constraint),
              FIELD(overrideConstraintCount), FIELD(constraintCount), FIELD(ApplySettingOnEnable), FIELD(gridTarget));
  type.Operations(OPERATION(ApplySettings));
}

void CustomGridLayoutSetting::OnEnabled() {
  if (ApplySettingOnEnable) ApplySettings();
}

void CustomGridLayoutSetting::ApplySettings() {
  if (!gridTarget) gridTarget = Get<GridGroup>();
  if (!gridTarget) {
    LogError("No target CustomGridLayoutSetting");
    return;
  }
  GridGroup& grid = *gridTarget;
  if (overrideCorner) grid.startCorner = startCorner;
  if (overrideAxis) grid.startAxis = startAxis;
  if (overrideCellSize) grid.cellSize = cellSize;
  if (overrideSpacing) grid.spacing = spacing;
  if (overrideConstraint) grid.constraint = constraint;
  if (overrideConstraintCount) grid.constraintCount = constraintCount;
  grid.MarkDirty();
  Start(Reset(gridTarget));
}

void RelativeGridLayoutCellSetting::Settings::Describe(TypeBuilder<Settings>& type) {
  type.Name("RelativeGridLayoutCellSetting.Settings");
  type.Fields(FIELD(padding), FIELD(startCorner), FIELD(startAxis), FIELD(spacing), FIELD(relativeCellSize),
              FIELD(constantCellSize), FIELD(constraint), FIELD(constraintCount), FIELD(onSettingsApplied));
}

Vec2 RelativeGridLayoutCellSetting::Settings::GetCellSize(const Rectangle& rectModel) const {
  return rectModel.Size() * relativeCellSize + constantCellSize;
}

void RelativeGridLayoutCellSetting::Settings::ApplySettings(GridGroup& gridTarget, const Rectangle& rectModel) {
  gridTarget.padding = padding;
  gridTarget.startCorner = startCorner;
  gridTarget.startAxis = startAxis;
  gridTarget.cellSize = GetCellSize(rectModel);
  gridTarget.spacing = spacing;
  gridTarget.constraint = constraint;
  gridTarget.constraintCount = constraintCount;
  gridTarget.MarkDirty();
  onSettingsApplied.Raise();
}

void RelativeGridLayoutCellSetting::Describe(TypeBuilder<RelativeGridLayoutCellSetting>& type) {
  type.Fields(FIELD(portraitScreenSettings), FIELD(landscapeScreenSettings), FIELD(ApplySettingOnEnable),
              FIELD(gridTarget), FIELD(rectModel));
  type.Operations(OPERATION(ApplySettings));
}

void RelativeGridLayoutCellSetting::OnEnabled() {
  if (ApplySettingOnEnable) ApplySettings();
}

void RelativeGridLayoutCellSetting::OnRectangleResized() {
  if (IsActiveAndEnabled()) ApplySettings();
}

void RelativeGridLayoutCellSetting::ApplySettings() {
  if (!gridTarget) gridTarget = Get<GridGroup>();
  if (!gridTarget) {
    LogError("No target Grid RelativeGridLayoutCellSetting");
    return;
  }
  if (!rectModel) rectModel = Get<Rectangle>();
  if (!rectModel) {
    LogError("No target Rect RelativeGridLayoutCellSetting");
    return;
  }
  const Screen& screen = Slot<Screen>();
  bool portrait = screen.Width() < screen.Height();
  if (portrait) {
    const Vec2 cell = portraitScreenSettings.GetCellSize(*rectModel);
    portrait = cell.y <= 2 * cell.x;
  }
  (portrait ? portraitScreenSettings : landscapeScreenSettings).ApplySettings(*gridTarget, *rectModel);
}

}  // namespace veltora
