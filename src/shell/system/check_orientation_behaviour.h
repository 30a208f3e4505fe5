#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Raises a hook when the screen turns between portrait and landscape.
class CheckOrientationBehaviour final : public Component {
 public:
  enum class OrientationState { Unknown, Vertical, Horizontal };

  bool forceApplyOnEnable = true;
  /// The fewest units of its canvas across that a screen held wide needs to count as landscape: a narrower one counts
  /// as portrait, so that what would not fit side by side stands as on a tall screen. 0 counts every wide screen.
  float narrowestLandscape = 0;
  /// Leaves the screen's shape out: whatever its height, one at least `narrowestLandscape` units across counts as
  /// landscape and a narrower one as portrait, so that a tall screen can tell a phone from a tablet.
  bool widthOnly = false;
  /// The fewest units of its canvas up and down that a wide screen needs to count as landscape: a lower one, as a
  /// phone's held sideways, counts as portrait, so that what would not fit in its height stands as on a narrow
  /// screen. 0 counts every height.
  float lowestLandscape = 0;
  EventHook<> onVerticalState;
  EventHook<> onHorizontalState;

  OrientationState State() const { return state_; }
  void SetState(OrientationState state);
  /// Raises the hook of the present orientation, changed or not.
  void ForceApply();
  bool IsHorizontal() const;

  static void Describe(TypeBuilder<CheckOrientationBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override { FollowScreen(); }
  void FollowScreen() { SetState(IsHorizontal() ? OrientationState::Horizontal : OrientationState::Vertical); }

  OrientationState state_ = OrientationState::Unknown;
};

}  // namespace veltora
