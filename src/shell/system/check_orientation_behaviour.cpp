#include "shell/system/check_orientation_behaviour.h"

#include "engine/core/type_builder.h"
#include "engine/render/screen/screen.h"

namespace veltora {

void CheckOrientationBehaviour::Describe(TypeBuilder<CheckOrientationBehaviour>& type) {
  type.Fields(FIELD(forceApplyOnEnable), FIELD(onVerticalState), FIELD(onHorizontalState), FIELD_AS("m_State", state_));
  type.Properties(PROPERTY(State));
  type.Operations(OPERATION(ForceApply));
}

void CheckOrientationBehaviour::OnEnabled() {
  if (forceApplyOnEnable) ForceApply();
}

void CheckOrientationBehaviour::SetState(OrientationState state) {
  if (std::exchange(state_, state) == state) return;
  if (state == OrientationState::Vertical) onVerticalState.Raise();
  if (state == OrientationState::Horizontal) onHorizontalState.Raise();
}

void CheckOrientationBehaviour::ForceApply() {
  state_ = OrientationState::Unknown;
  FollowScreen();
}

bool CheckOrientationBehaviour::IsHorizontal() const {
  const ScreenOrientation orientation = Slot<Screen>().Orientation();
  return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

}  // namespace veltora
