#include "engine/input/devices/input.h"

#include <algorithm>

#include "engine/core/slots.h"
#include "engine/render/screen/screen.h"

namespace veltora {
namespace {

constexpr std::int64_t kMouseFinger = -1001;
constexpr std::int64_t kMirroredFinger = -1002;
constexpr float kFingerPairRadius = 60;
/// How far a touchpad's fingers spread, as a share of the pad, or turn, in radians, before they count as a pinch.
constexpr float kPadPinchStart = 0.02f;
constexpr float kPadTwistStart = 0.05f;

/// One of the two fingers that the mouse or a touchpad stands in for, rather than one on the screen.
bool StandsIn(std::int64_t finger) { return finger == kMouseFinger || finger == kMirroredFinger; }

}  // namespace

InputState& Input() { return Slot<InputState>(); }

void InputState::Advance() {
  ForgetFrame();
  while (!queue_.empty() && std::visit([this](const auto& event) { return Apply(event); }, queue_.front())) {
    queue_.pop_front();
    if (late_ > 0) --late_;
  }
  late_ = queue_.size();
  keysHeld_ |= keysDown_;
  placesHeld_ |= placesDown_;
}

void InputState::ForgetFrame() {
  mouseDelta_ = wheel_ = {};
  mouseClicked_ = false;
  previousButtons_ = buttons_;
  cancelledButtons_.reset();
  keysHeld_.reset();
  placesHeld_.reset();
  keysPressed_.reset();
  keystrokes_.clear();
  for (int i = TouchCount() - 1; i >= 0; --i) {
    if (touches_[i].IsOver()) {
      touches_.erase(touches_.begin() + i);
      fingers_.erase(fingers_.begin() + i);
    } else {
      touches_[i].phase = TouchPhase::Stationary;
      touches_[i].delta = {};
    }
  }
}

bool InputState::Apply(const MouseMoved& event) {
  if (hasMouse_ && event.position == mousePosition_) return true;
  // The wheel turns where the pointer was, so a move after it waits for the next frame; but a wheel spun while the
  // mouse moves would then leave ever more behind, so what already waited a frame moves with the wheel.
  if (mouseClicked_ || (wheel_ != Vec2() && late_ == 0)) return false;
  const Vec2 step = hasMouse_ ? event.position - mousePosition_ : Vec2();
  mouseDelta_ += step;
  mousePosition_ = event.position;
  hasMouse_ = true;
  if (fingerPair_ && !fingerPair_->reach) {
    if (IsDown(Key::LeftShift, Key::RightShift)) fingerPair_->centre += step;
    UpdateFingerPair(TouchPhase::Moved);
  }
  return true;
}

bool InputState::Apply(const MouseLeftWindow&) {
  if (mouseClicked_) return false;
  if (buttons_.none()) hasMouse_ = false;
  return true;
}

bool InputState::Apply(const MouseButtonChanged& event) {
  // The last stretch of a drag gets a frame of its own, so that it is made with the button still held.
  const bool endsMovement = !event.down && mouseDelta_ != Vec2();
  // A click after the wheel is made on what the wheel brought under the pointer.
  if (mouseClicked_ || endsMovement || wheel_ != Vec2() || !keystrokes_.empty()) return false;
  // A button ends a touchpad's pinch whose fingers the system did not report lifting, and counts from the next frame.
  if (fingerPair_ && fingerPair_->reach) {
    EndPadPinch();
    return false;
  }
  mouseClicked_ = hasMouse_ = true;

  const bool left = event.button == MouseButton::Left;
  if (left && fingerPair_) {
    if (event.down) return true;
    UpdateFingerPair(TouchPhase::Ended);
    fingerPair_.reset();
  } else if (left && event.down &&
             (IsDown(Key::LeftAlt, Key::RightAlt) || IsDown(Key::LeftControl, Key::RightControl))) {
    fingerPair_ = FingerPair{mousePosition_ - Vec2(kFingerPairRadius, 0)};
    UpdateFingerPair(TouchPhase::Began);
  } else {
    buttons_.set(Index(event.button), event.down);
    // The mouse's back button goes the way back, as the back key of a phone does, which the system reports as Escape.
    if (event.button == MouseButton::Back) Apply(KeyChanged{Key::Escape, event.down});
  }
  return true;
}

bool InputState::Apply(const WheelTurned& event) {
  wheel_ += event.notches;
  hasMouse_ = true;
  return true;
}

bool InputState::Apply(const FingerChanged& event) {
  const auto known = std::ranges::find(fingers_, event.finger);
  if (known == fingers_.end()) {
    if (!keystrokes_.empty()) return false;
  } else {
    const Touch& touch = touches_[known - fingers_.begin()];
    const bool endsMovement = event.phase == TouchPhase::Ended && touch.phase == TouchPhase::Moved;
    if (touch.phase == TouchPhase::Began || touch.IsOver() || endsMovement) return false;
  }
  UpdateFinger(event);
  return true;
}

void InputState::UpdateFinger(const FingerChanged& event) {
  const auto known = std::ranges::find(fingers_, event.finger);
  if (known != fingers_.end()) {
    Touch& touch = touches_[known - fingers_.begin()];
    touch.delta += event.position - touch.position;
    touch.position = event.position;
    touch.phase = event.phase == TouchPhase::Began ? TouchPhase::Moved : event.phase;
  } else if (event.phase == TouchPhase::Began) {
    int id = 0;
    while (std::ranges::find(touches_, id, &Touch::id) != touches_.end()) ++id;
    touches_.push_back({.id = id, .position = event.position});
    fingers_.push_back(event.finger);
  }
}

void InputState::UpdateFingerPair(TouchPhase phase) {
  if (!fingerPair_) return;
  const Vec2 first = fingerPair_->reach ? fingerPair_->centre + *fingerPair_->reach : mousePosition_;
  UpdateFinger({kMouseFinger, phase, first});
  UpdateFinger({kMirroredFinger, phase, fingerPair_->centre * 2.0f - first});
}

bool InputState::FingerPairBusy() const {
  for (const std::int64_t finger : {kMouseFinger, kMirroredFinger}) {
    const auto known = std::ranges::find(fingers_, finger);
    if (known == fingers_.end()) continue;
    const TouchPhase phase = touches_[known - fingers_.begin()].phase;
    if (phase == TouchPhase::Began || !fingerPair_ || touches_[known - fingers_.begin()].IsOver()) return true;
  }
  return false;
}

bool InputState::Apply(const PadPinched& event) {
  if (fingerPair_ && !fingerPair_->reach) return true;
  if (FingerPairBusy()) return false;
  padPending_ += Vec2(event.spread, event.turn);
  if (!fingerPair_) {
    // Two fingers that scroll waver a little too; only a clear pinch or twist puts fingers on the screen.
    if (std::abs(padPending_.x) < kPadPinchStart && std::abs(padPending_.y) < kPadTwistStart) return true;
    fingerPair_ = FingerPair{mousePosition_, Vec2(kFingerPairRadius, 0)};
    UpdateFingerPair(TouchPhase::Began);
    hasMouse_ = true;
    padPending_ = {};
    return true;
  }
  // Fingers spread across the whole pad spread across the screen's shorter side.
  const Vec2 screen(Slot<Screen>().Size());
  Vec2& reach = *fingerPair_->reach;
  const float radius = std::max(glm::length(reach) + padPending_.x * std::min(screen.x, screen.y) / 2, 1.0f);
  const float angle = std::atan2(reach.y, reach.x) + padPending_.y;
  reach = radius * Vec2(std::cos(angle), std::sin(angle));
  padPending_ = {};
  UpdateFingerPair(TouchPhase::Moved);
  return true;
}

bool InputState::Apply(const PadReleased&) {
  padPending_ = {};
  return EndPadPinch();
}

bool InputState::EndPadPinch() {
  if (!fingerPair_ || !fingerPair_->reach) return true;
  // Not a tap on whatever lies under the fingers: they were never on the screen.
  return CancelFingerPair();
}

bool InputState::CancelFingerPair() {
  if (!fingerPair_) return true;
  if (FingerPairBusy()) return false;
  UpdateFingerPair(TouchPhase::Cancelled);
  fingerPair_.reset();
  return true;
}

bool InputState::CanCancelFingers() const {
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    const TouchPhase phase = touches_[i].phase;
    if (!StandsIn(fingers_[i]) && (phase == TouchPhase::Began || phase == TouchPhase::Moved)) return false;
  }
  return true;
}

bool InputState::Apply(const KeyChanged& event) {
  const std::size_t index = Index(event.key);
  if (index == 0) return true;
  if (event.down && !keysDown_.test(index)) keysPressed_.set(index);
  keysDown_.set(index, event.down);
  placesDown_.set(Index(event.place == Key::None ? event.key : event.place), event.down);
  if (event.down) {
    keysHeld_ |= keysDown_;
    placesHeld_ |= placesDown_;
    // Some layouts type characters with a key that reports Control and Alt together.
    const bool control = IsDown(Key::LeftControl, Key::RightControl) && !IsDown(Key::LeftAlt, Key::RightAlt);
    keystrokes_.push_back({.key = event.key,
                           .shift = IsDown(Key::LeftShift, Key::RightShift),
                           .control = control || IsDown(Key::LeftCommand, Key::RightCommand)});
  }
  return true;
}

bool InputState::Apply(const TextTyped& event) {
  composition_.clear();
  keystrokes_.push_back({.text = event.text});
  return true;
}

bool InputState::Apply(const TextComposed& event) {
  composition_ = event.text;
  return true;
}

bool InputState::Apply(const FocusLost&) {
  // Releases made in another window are never reported, so whatever is held ends here. It ends without a click or a
  // tap: the pointer was last seen in this window, not where the release was made. A press, and the last stretch of a
  // drag, keep a frame of their own.
  const bool dragging = buttons_.any() || (fingerPair_ && !fingerPair_->reach);
  if (mouseClicked_ || (dragging && mouseDelta_ != Vec2()) || !CanCancelFingers()) return false;
  padPending_ = {};
  if (!CancelFingerPair()) return false;
  // The fingers' lifts may never come either.
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    if (!StandsIn(fingers_[i]) && !touches_[i].IsOver()) {
      touches_[i].phase = TouchPhase::Cancelled;
    }
  }
  cancelledButtons_ = buttons_;
  buttons_.reset();
  // What follows in the queue waits for the next frame, as after any release.
  mouseClicked_ = dragging;
  keysDown_.reset();
  placesDown_.reset();
  composition_.clear();
  return true;
}

}  // namespace veltora
