/*
 * Turns the state of the devices into pointers and drives the gestures with them once a frame.
 * Advance drops what ended last frame, saves the old state, reads mouse and fingers, hit-tests the
 * pointers that changed, and only then tells the gestures of moves, presses and releases. A press
 * hands its pointer to the gestures found from the hit object upwards, and Award can later take it
 * from those of other objects. Pointers are shared by address, hence the std::list, whose elements
 * stay put while others come and go.
 */
#include "engine/input/pointers/gesture_recognizer.h"

#include "engine/core/boundary.h"
#include "engine/input/devices/input.h"
#include "engine/input/gestures/gesture.h"
#include "engine/input/pointers/touch_layers.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

// Each button owns three bits. A press of button 1 gives (1 | 2) << 3 = 24, which is SecondHeld |
// SecondDown.
ButtonState StateOf(int button, bool held, bool down, bool up) {
  return static_cast<ButtonState>(((held ? 1 : 0) | (down ? 2 : 0) | (up ? 4 : 0)) << (3 * button));
}

}  // namespace

GestureRecognizer& Recognizer() { return Slot<GestureRecognizer>(); }

// A centimetre is about 0.3937 inches, so at 254 dots per inch it comes to about 100 pixels.
float CentimetresToPixels(float centimetres) { return centimetres * 0.39370078f * Slot<Screen>().DotsPerInch(); }

PointerList GestureRecognizer::Pointers() const {
  PointerList list;
  for (const Tracked& pointer : pointers_) list.push_back(&pointer);
  return list;
}

void GestureRecognizer::AddLayer(const Ref<TouchLayer>& layer, int position) {
  // Removing first keeps a layer from being listed twice, so `position` counts in the list without
  // it.
  RemoveLayer(layer);
  if (!layer) return;
  const bool atEnd = position < 0 || position > static_cast<int>(layers_.size());
  layers_.insert(atEnd ? layers_.end() : layers_.begin() + position, layer);
}

void GestureRecognizer::RemoveLayer(const Ref<TouchLayer>& layer) {
  std::erase_if(layers_, [&](const Ref<TouchLayer>& listed) { return !listed || listed == layer; });
}

PointerHit GestureRecognizer::HitTest(const Pointer& pointer) const {
  const bool interfaceListed = std::ranges::any_of(layers_, [](const Ref<TouchLayer>& layer) {
    return layer && layer->IsActiveAndEnabled() && layer->GetKind() == TouchLayer::Kind::Interface;
  });
  const auto& hitInterface = Slot<HitTests>().interface;
  if (PointerHit hit; !interfaceListed && hitInterface && hitInterface(pointer.position, hit)) return hit;

  // Goes through a copy, so a layer may change the list during its test. The hit is new for each
  // layer because a layer that misses may already have written to it, as CameraTouchLayer does
  // with its camera.
  for (const Ref<TouchLayer>& layer : std::vector(layers_)) {
    PointerHit hit{.layer = layer};
    bool found = false;
    if (layer) Guarded(layer.Get(), [&] { found = layer->Hit(pointer, hit); });
    if (found) return hit;
  }
  return {};
}

template <class Action>
void GestureRecognizer::ForEachGesture(Action action) {
  for (const Ref<Gesture>& gesture : std::vector(gestures_)) {
    // The count is checked at each gesture's turn, since an earlier one may have won its pointers
    // through Award.
    if (gesture && gesture->PointerCount() > 0) Guarded(gesture.Get(), [&] { action(*gesture); });
  }
}

void GestureRecognizer::Advance() {
  // A lifted finger stays listed for the rest of its last frame and goes here, before new touches
  // are read.
  pointers_.remove_if([](const Tracked& pointer) { return pointer.kind == PointerKind::Touch && !pointer.pressed; });
  std::erase_if(gestures_, [](const Ref<Gesture>& gesture) { return !gesture || gesture->PointerCount() == 0; });
  for (Tracked& pointer : pointers_) {
    pointer.previousPosition = pointer.position;
    pointer.wasPressed = pointer.pressed;
  }
  ReadMouse();
  ReadFingers();

  PointerList updated;
  for (Tracked& pointer : pointers_) {
    if (!pointer.updated) continue;
    pointer.hit = HitTest(pointer);
    updated.push_back(&pointer);
  }

  // Moves come before presses and releases: a lifted pointer's last movement still counts, and a
  // new one is not followed before it has been taken.
  ForEachGesture([](Gesture& gesture) { gesture.Follow(); });
  for (Tracked& pointer : pointers_) {
    if (pointer.pressed && !pointer.wasPressed) Press(pointer);
    if (!pointer.pressed && pointer.wasPressed) {
      ForEachGesture([&](Gesture& gesture) { pointer.cancelled ? gesture.Lose(pointer) : gesture.Release(pointer); });
    }
  }
  if (!updated.empty()) pointersUpdated.Raise(updated);
}

void GestureRecognizer::ReadMouse() {
  const InputState& input = Input();
  if (pointers_.empty() || pointers_.front().kind != PointerKind::Mouse) {
    if (!input.HasMouse()) return;
    // Starting at the current position keeps the mouse's first frame from looking like a leap from
    // the origin.
    pointers_.emplace_front().previousPosition = input.MousePosition();
  }
  Tracked& mouse = pointers_.front();
  const ButtonState before = std::exchange(mouse.buttons, ButtonState::Nothing);
  mouse.pressed = mouse.cancelled = false;
  for (int i = 0; i < kMouseButtonCount; ++i) {
    const auto button = static_cast<MouseButton>(i);
    mouse.buttons = mouse.buttons | StateOf(i, input.IsHeld(button), input.WentDown(button), input.WentUp(button));
    // The side buttons go back and forth, as they do over the interface: they press on nothing in the scene.
    if (button == MouseButton::Back || button == MouseButton::Forward) continue;
    // The buttons share one pressed state, so a second button going down while the first is held
    // is no new press.
    mouse.pressed |= input.IsHeld(button);
    mouse.cancelled |= input.WasCancelled(button);
  }
  mouse.updated = mouse.position != input.MousePosition() || mouse.buttons != before || input.Wheel() != Vec2();
  mouse.position = input.MousePosition();
  mouse.scrollDelta = input.Wheel();
}

void GestureRecognizer::ReadFingers() {
  for (const Touch& touch : Input().Touches()) {
    const auto known = std::ranges::find(pointers_, touch.id, &Pointer::id);
    // New fingers go to the back, which keeps the mouse in front, where ReadMouse looks for it.
    Tracked& finger = known != pointers_.end() ? *known : pointers_.emplace_back();
    const bool landed = touch.phase == TouchPhase::Began;
    finger.id = touch.id;
    finger.kind = PointerKind::Touch;
    finger.position = touch.position;
    if (landed) finger.previousPosition = touch.position;
    finger.pressed = !touch.IsOver();
    finger.cancelled = touch.phase == TouchPhase::Cancelled;
    finger.buttons = StateOf(0, finger.pressed, landed, !finger.pressed);
    finger.updated = touch.phase != TouchPhase::Stationary;
  }
}

void GestureRecognizer::Press(Tracked& pointer) {
  pointer.pressHit = pointer.hit;
  // The way to the place of the press is no part of the gesture.
  pointer.previousPosition = pointer.position;
  // Walking from the hit object to the root lists the inner gestures of a press before the outer
  // ones, and ForEachGesture keeps that order. A miss has no target and reaches no gesture.
  for (Ref<SceneObject> object = pointer.hit.target; object; object = object->Parent()) {
    for (const Ref<Gesture>& gesture : object->GetAll<Gesture>()) {
      if (!gesture->IsActiveAndEnabled()) continue;
      // A gesture that already holds another finger is listed only once, or it would follow twice
      // a frame.
      if (std::ranges::find(gestures_, gesture) == gestures_.end()) gestures_.push_back(gesture);
      gesture->Take(pointer);
    }
  }
}

void GestureRecognizer::Award(const Gesture& winner) {
  // Owners are compared rather than gestures, which lets the winner's neighbours on the same
  // object keep their pointers.
  for (const Pointer* pointer : PointerList(winner.ActivePointers())) {
    ForEachGesture([&](Gesture& gesture) {
      if (&gesture.Owner() != &winner.Owner()) gesture.Lose(*pointer);
    });
  }
}

}  // namespace veltora
