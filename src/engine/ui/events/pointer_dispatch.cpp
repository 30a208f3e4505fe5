#include "engine/ui/events/pointer_dispatch.h"

#include "engine/core/clock.h"
#include "engine/input/gestures/transform_gestures.h"
#include "engine/input/input_loop.h"
#include "engine/input/pointers/touch_layers.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/hit_test.h"
#include "engine/ui/events/delivery.h"
#include "engine/ui/events/selection.h"

namespace veltora {
namespace {

constexpr float kDragThresholdInCentimetres = 0.2f;

/// The nearest object whose handlers all want the event, else the nearest that has any.
template <class Handler>
Ref<SceneObject> ChooseTaker(const Ref<SceneObject>& origin, bool (Handler::*wants)(const PointerEvent&) const,
                             const PointerEvent& event) {
  Ref<SceneObject> nearest = NearestWith<Handler>(origin);
  for (Ref<SceneObject> object = nearest; object; object = NearestWith<Handler>(object->Parent())) {
    const auto agrees = [&](const Ref<Handler>& handler) { return ((*handler).*wants)(event); };
    if (std::ranges::all_of(HandlersOn<Handler>(object), agrees)) return object;
  }
  return nearest;
}

PointerHit HitAt(Vec2 position) {
  PointerHit hit;
  HitInterface(position, hit);
  return hit;
}

}  // namespace

bool HitInterface(Vec2 position, PointerHit& hit) {
  const std::optional<GraphicHit> top = TopGraphicAt(position);
  if (!top) return false;
  hit.target = top->graphic->Owner();
  hit.camera = top->camera;
  hit.onInterface = true;
  return true;
}

PointerDispatch::PointerDispatch() {
  Slot<InputLoop>().onDevicesRead.Add(this, &PointerDispatch::Advance);
  Slot<HitTests>().interface = HitInterface;
}

void PointerDispatch::Advance() {
  FollowMouse();
  // Before the fingers are followed, so that fingers that pinch drag nothing in the same frame.
  FollowPinch();
  for (const Touch& touch : Input().Touches()) FollowFinger(touch);
  Selection().Advance();
}

PointerHit PointerDispatch::MouseHit() {
  const InputState& input = Input();
  if (!input.HasMouse()) {
    mouseRest_.reset();
    return {};
  }
  // Walking every canvas for a pointer that rests over a still screen would cost a frame's work for nothing. A
  // press, a release or the wheel always looks again, as does any change that could be drawn.
  bool acts = input.Wheel() != Vec2();
  for (const MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    acts = acts || input.WentDown(button) || input.WentUp(button);
  }
  const MouseRest rest{input.MousePosition(), PictureChangeCount(), InterfaceChangeCount(), ScreensDrawn(),
                       Slot<Screen>().Size()};
  if (!acts && mouseRest_ == rest) return mouseHit_;
  mouseRest_ = rest;
  mouseHit_ = HitAt(input.MousePosition());
  return mouseHit_;
}

void PointerDispatch::FollowMouse() {
  const InputState& input = Input();
  const PointerHit hit = MouseHit();
  for (const MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    const int id = -1 - static_cast<int>(button);
    Channel& channel = channels_[id];
    channel.event.pointerId = id;
    channel.event.button = button;
    MoveTo(channel, input.MousePosition(), input.MouseDelta(), hit);
    if (button == MouseButton::Left) Hover(channel, hit.target);
    Drag(channel);
    if (input.WentDown(button)) Press(channel);
    if (input.WentUp(button)) Release(channel, input.WasCancelled(button));
  }
  if (input.Wheel() != Vec2()) {
    const PointerEvent event{
        .position = input.MousePosition(), .scrollDelta = input.Wheel(), .over = hit.target, .camera = hit.camera};
    Deliver(ChooseTaker(hit.target, &ScrollHandler::WantsScroll, event), &ScrollHandler::OnScroll, event);
  }
}

void PointerDispatch::FollowFinger(const Touch& touch) {
  Channel& channel = channels_[touch.id];
  channel.event.pointerId = touch.id;
  MoveTo(channel, touch.position, touch.delta, HitAt(touch.position));
  Hover(channel, channel.event.over);
  Drag(channel);
  if (touch.phase == TouchPhase::Began) Press(channel);
  if (touch.IsOver()) {
    Release(channel, touch.phase == TouchPhase::Cancelled);
    Hover(channel, nullptr);
  }
}

void PointerDispatch::FollowPinch() {
  const std::vector<Touch>& touches = Input().Touches();
  const bool pair = touches.size() == 2 && channels_[touches[0].id].down && channels_[touches[1].id].down;
  if (!pair) {
    for (auto& [id, channel] : channels_) channel.pinching = false;
    return;
  }
  Channel& first = channels_[touches[0].id];
  Channel& second = channels_[touches[1].id];
  const Ref<SceneObject> object = NearestWith<PinchHandler>(first.origin);
  if (!object || object != NearestWith<PinchHandler>(second.origin)) return;

  const Vec2 span = touches[1].position - touches[0].position;
  const float before = glm::length(span - touches[1].delta + touches[0].delta);
  const float after = glm::length(span);
  // Fingers that slide together without spreading pinch too: what lies between them follows them.
  const Vec2 moved = (touches[0].delta + touches[1].delta) * 0.5f;
  if (before < 1 || after < 1 || (before == after && moved == Vec2())) return;
  first.clickable = second.clickable = nullptr;
  if (!HandlersOn<TransformGestureBase>(object).empty()) return;
  // The fingers zoom now, until one of them lifts: a list that one of them dragged would carry the picture away
  // from under them.
  for (Channel* channel : {&first, &second}) {
    channel->pinching = true;
    if (std::exchange(channel->event.dragging, false)) {
      Deliver(channel->dragged, &EndDragHandler::OnEndDrag, channel->event);
    }
  }
  Deliver(object, &PinchHandler::OnPinch,
          PinchEvent{touches[0].position + span * 0.5f, moved, after / before, first.pressCamera});
}

void PointerDispatch::MoveTo(Channel& channel, Vec2 position, Vec2 delta, const PointerHit& hit) {
  channel.event.position = position;
  channel.event.delta = delta;
  channel.event.over = hit.target;
  channel.event.camera = channel.down ? channel.pressCamera : hit.camera;
}

void PointerDispatch::Hover(Channel& channel, const Ref<SceneObject>& object) {
  std::vector<Ref<SceneObject>> chain;
  for (Ref<SceneObject> link = object; link; link = link->Parent()) chain.push_back(link);
  const std::vector<Ref<SceneObject>> before = std::exchange(channel.entered, chain);
  for (const Ref<SceneObject>& left : before) {
    if (std::ranges::count(chain, left) == 0) Deliver(left, &PointerExitHandler::OnPointerExit, channel.event);
  }
  for (const Ref<SceneObject>& link : chain) {
    if (std::ranges::count(before, link) == 0) Deliver(link, &PointerEnterHandler::OnPointerEnter, channel.event);
  }
}

void PointerDispatch::Press(Channel& channel) {
  PointerEvent& event = channel.event;
  channel.down = true;
  channel.origin = event.over;
  channel.pressCamera = event.camera;
  channel.clickable = NearestWith<ClickHandler>(event.over);
  // Two fingers on one button press it once: the one that came first clicks it.
  const bool heldAlready = std::ranges::any_of(channels_, [&](const auto& entry) {
    const auto& [id, other] = entry;
    return event.IsTouch() && id >= 0 && &other != &channel && other.down && other.clickable == channel.clickable;
  });
  if (heldAlready) channel.clickable = nullptr;
  channel.pressed = NearestWith<PointerDownHandler, PointerUpHandler>(event.over);
  channel.dragged = NearestWith<DragHandler>(event.over);
  if (!channel.dragged) channel.dragged = NearestWith<BeginDragHandler, EndDragHandler>(event.over);

  const double now = Clock().UnscaledTime();
  const bool again = lastPress_.object == channel.clickable && now - lastPress_.time < kDoubleClickSeconds &&
                     glm::distance(lastPress_.position, event.position) < CentimetresToPixels(0.3f);
  lastPress_ = {channel.clickable, event.position, now, again ? lastPress_.count + 1 : 1};
  event.clickCount = lastPress_.count;
  event.pressPosition = event.position;
  event.delta = {};

  if (event.IsLeft()) Selection().SelectByPress(event.over);
  Deliver(channel.pressed, &PointerDownHandler::OnPointerDown, event);
  Deliver(channel.dragged, &DragHandler::OnDragPossible, event);
}

void PointerDispatch::Drag(Channel& channel) {
  const PointerEvent& event = channel.event;
  if (!channel.down || channel.pinching || !channel.dragged || event.delta == Vec2()) return;
  if (!event.dragging) {
    const bool atOnce = std::ranges::any_of(HandlersOn<DragHandler>(channel.dragged),
                                            [](const auto& handler) { return handler->DragsAtOnce(); });
    const float travelled = glm::distance(event.position, event.pressPosition);
    if (!atOnce && travelled < CentimetresToPixels(kDragThresholdInCentimetres)) return;
    BeginDrag(channel);
  }
  Deliver(channel.dragged, &DragHandler::OnDrag, event);
}

void PointerDispatch::BeginDrag(Channel& channel) {
  PointerEvent& event = channel.event;
  if (const auto taker = ChooseTaker(channel.dragged, &DragHandler::WantsDrag, event)) channel.dragged = taker;
  event.dragging = true;
  if (channel.clickable != channel.dragged) channel.clickable = nullptr;
  if (channel.pressed != channel.dragged) {
    Deliver(std::exchange(channel.pressed, nullptr), &PointerUpHandler::OnPointerUp, event);
  }
  // The drag begins where the pointer was a frame ago, so that a quick flick loses none of its way.
  PointerEvent start = event;
  start.position -= event.delta;
  Deliver(channel.dragged, &BeginDragHandler::OnBeginDrag, start);
}

void PointerDispatch::Release(Channel& channel, bool cancelled) {
  channel.pinching = false;
  if (!std::exchange(channel.down, false)) return;
  PointerEvent& event = channel.event;
  const bool clicks = !cancelled && channel.clickable == NearestWith<ClickHandler>(event.over);
  Deliver(channel.pressed, &PointerUpHandler::OnPointerUp, event);
  if (clicks) Deliver(channel.clickable, &ClickHandler::OnClick, event);
  if (event.dragging) Deliver(channel.dragged, &EndDragHandler::OnEndDrag, event);
  event.dragging = false;
}

}  // namespace veltora
