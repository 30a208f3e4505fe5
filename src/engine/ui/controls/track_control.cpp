#include "engine/ui/controls/track_control.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

void TrackControl::Describe(TypeBuilder<TrackControl>& type) {
  type.Base<Selectable>();
  type.Fields(FIELD(handleRect), FIELD(direction), FIELD(onValueChanged));
}

void TrackControl::OnEnabled() {
  if (!targetGraphic && handleRect) targetGraphic = handleRect->Get<Graphic>();
  Selectable::OnEnabled();
  PlaceParts();
}

void TrackControl::OnLateFrame() {
  Selectable::OnLateFrame();
  PlaceParts();
}

Ref<Rectangle> TrackControl::Track() const {
  return handleRect ? Ref<Rectangle>(handleRect->ParentRectangle()) : Get<Rectangle>();
}

void TrackControl::Span(const Ref<Rectangle>& part, float from, float to) const {
  if (!part) return;
  Vec2 min(0), max(1);
  min[Axis()] = IsReversed() ? 1 - to : from;
  max[Axis()] = IsReversed() ? 1 - from : to;
  part->SetAnchorMin(min);
  part->SetAnchorMax(max);
}

std::optional<float> TrackControl::PositionOf(const PointerEvent& event) const {
  const Ref<Rectangle> track = Track();
  const std::optional<Vec2> point = track ? LocalPointOf(*track, event) : std::nullopt;
  if (!point || track->LocalRect().Size()[Axis()] <= 0) return {};
  const float fraction = (*point - track->LocalRect().Min())[Axis()] / track->LocalRect().Size()[Axis()];
  return IsReversed() ? 1 - fraction : fraction;
}

void TrackControl::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  const std::optional<float> position = PositionOf(event);
  if (!Obeys(event) || !position) return;
  const std::optional<Vec2> onHandle = handleRect ? LocalPointOf(*handleRect, event) : std::nullopt;
  const bool taken = onHandle && handleRect->LocalRect().Contains(*onHandle);
  grip_ = taken ? *position - HandlePosition() : 0;
  if (!taken) MoveHandleTo(*position);
}

void TrackControl::OnDrag(const PointerEvent& event) {
  const std::optional<float> position = PositionOf(event);
  if (Obeys(event) && position) MoveHandleTo(*position - grip_);
}

bool TrackControl::OnKeystroke(const Keystroke& stroke) {
  const Key more = Axis() == 0 ? Key::RightArrow : Key::UpArrow;
  const Key less = Axis() == 0 ? Key::LeftArrow : Key::DownArrow;
  if (!IsInteractable() || (stroke.key != more && stroke.key != less)) return false;
  StepBy((stroke.key == more) != IsReversed() ? 1 : -1);
  return true;
}

}  // namespace veltora
