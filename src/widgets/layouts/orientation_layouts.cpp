/*
 * Rebuilds layout groups to suit the way the screen is turned. Both components listen to the
 * orientation manager while enabled, and the menu also reacts to changes of its own size. In
 * either case the old group is destroyed immediately, before its replacement is added, so the two
 * do not share the object.
 */
#include "widgets/layouts/orientation_layouts.h"

#include "engine/core/type_builder.h"
#include "engine/ui/layout/layout_element.h"
#include "kit/services/helpers.h"
#include "widgets/screen/orientation.h"

namespace veltora {
namespace {

// Without an orientation manager the screen counts as portrait.
bool ScreenIsLandscape() {
  const Ref<VeltoraOrientationManager> orientation = VeltoraOrientationManager::Instance();
  return orientation && IsLandscape(orientation->CurrentOrientation());
}

}  // namespace

bool IsLandscape(ScreenOrientation orientation) {
  return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

void MainMenuSquaredLayout::Describe(TypeBuilder<MainMenuSquaredLayout>& type) {
  type.Fields(FIELD(commandTransform), FIELD(commandAspectRatio));
}

void MainMenuSquaredLayout::OnEnabled() {
  // Takes up a group already on the object; enabling does not build one by itself.
  if (!layoutInstance_) layoutInstance_ = Get<LinearGroup>();
  if (const Ref<VeltoraOrientationManager> orientation = VeltoraOrientationManager::Instance()) {
    Listen(orientation->onOrientationChange, &MainMenuSquaredLayout::OnOrientationChange);
  }
}

void MainMenuSquaredLayout::OnRectangleResized() { OnChange(ScreenIsLandscape()); }

void MainMenuSquaredLayout::OnOrientationChange(ScreenOrientation newOrientation) {
  OnChange(IsLandscape(newOrientation));
}

// Reads the sizes asked for on this axis and writes them back with a new preferred size, so the
// others are kept.
void MainMenuSquaredLayout::SetPreferred(int axis, float size) {
  if (!commandTransform) return;
  LayoutSizes sizes = commandTransform->AskedSizes(axis);
  sizes.preferred = size;
  commandTransform->SetSizes(axis, sizes);
}

void MainMenuSquaredLayout::OnChange(bool isHorizontal) {
  if (const Ref<LinearGroup> group = Get<LinearGroup>()) group->DestroyNow();
  const Vec2 size = Require<Rectangle>().Size();
  const Ref<LinearGroup> group =
      isHorizontal ? Ref<LinearGroup>(Owner().Add<RowGroup>()) : Ref<LinearGroup>(Owner().Add<ColumnGroup>());
  // The command area's length runs along the group, in proportion to the group's other side; across, it has no say.
  const int along = isHorizontal ? kHorizontal : kVertical;
  // At a ratio of 0.5, a landscape menu of 800 by 400 gives a command area 200 wide, and a
  // portrait one of 400 by 800 gives one 200 tall.
  SetPreferred(along, size[1 - along] * commandAspectRatio);
  // Clears the preferred size that the other orientation may have left on this axis.
  SetPreferred(1 - along, LayoutSource::kNoOpinion);
  group->controlWidth = group->controlHeight = true;
  group->expandWidth = group->expandHeight = true;
  group->MarkDirty();
  layoutInstance_ = group;
}

void LayoutGroupSwitcher::Describe(TypeBuilder<LayoutGroupSwitcher>& type) {
  type.Fields(FIELD(target), FIELD(landscapeModel), FIELD(portraitModel));
  type.Operations(OPERATION(LoadLandscape), OPERATION(LoadPortrait));
}

void LayoutGroupSwitcher::OnEnabled() {
  if (const Ref<VeltoraOrientationManager> orientation = VeltoraOrientationManager::Instance()) {
    Listen(orientation->onOrientationChange, &LayoutGroupSwitcher::Process);
  }
  // The event reports changes, so the present orientation has to be applied here.
  Process();
}

void LayoutGroupSwitcher::Process() { Load(ScreenIsLandscape() ? landscapeModel : portraitModel); }

void LayoutGroupSwitcher::Load(const Ref<LayoutGroup>& model) {
  // Checked before anything is destroyed: with no model for this orientation the target keeps the
  // group it has.
  if (!target || !model) return;
  if (const Ref<LayoutGroup> group = target->Get<LayoutGroup>()) group->DestroyNow();
  // A model kept switched off, so that it lays out nothing where it stands, still gives the target a group that works.
  Helpers::CopyComponent(*model, *target)->SetEnabled(true);
}

}  // namespace veltora
