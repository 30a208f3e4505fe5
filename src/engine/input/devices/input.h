#pragma once

#include <algorithm>
#include <bitset>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/devices/input_event.h"

namespace veltora {

struct Touch {
  int id = 0;  ///< From 0; stays the same while the finger is down.
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
  Vec2 delta;  ///< Since the previous frame.

  bool IsOver() const { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }
};

/// A key press (or repeat), or else a piece of typed text.
struct Keystroke {
  Key key = Key::None;
  std::string text;
  bool shift = false;
  bool control = false;  ///< Control or command.
};

/// Mouse, fingers and keys as they stand in this frame.
///
/// However slow the frame rate, a press and its release fall in different frames, each at the place where it happened.
/// A left drag that starts with Alt or Control held stands in for two fingers: they pinch and twist about a point
/// beside the press, or move together while Shift is held too. A touchpad's pinch is two fingers about the pointer.
/// Losing the focus lets go of everything held: buttons, fingers and the fingers that stand in for them are cancelled.
/// The mouse's back button is also the Escape key, which goes back wherever there is a way back.
class InputState {
 public:
  Vec2 MousePosition() const { return mousePosition_; }
  Vec2 MouseDelta() const { return mouseDelta_; }
  Vec2 Wheel() const { return wheel_; }
  /// False on a device without a mouse, and while the mouse is outside the window.
  bool HasMouse() const { return hasMouse_; }
  bool IsHeld(MouseButton button) const { return buttons_.test(Index(button)); }
  bool WentDown(MouseButton button) const { return IsHeld(button) && !previousButtons_.test(Index(button)); }
  bool WentUp(MouseButton button) const { return !IsHeld(button) && previousButtons_.test(Index(button)); }
  /// In the frame in which the button went up: the window lost the focus while it was held, so its release, if any, was
  /// never seen. It ends a drag but clicks nothing.
  bool WasCancelled(MouseButton button) const { return WentUp(button) && cancelledButtons_.test(Index(button)); }

  /// A key that is pressed and released within one frame counts as held for that frame.
  bool IsHeld(Key key) const { return keysHeld_.test(Index(key)); }
  bool WentDown(Key key) const { return keysPressed_.test(Index(key)); }
  /// The same for the key in this place on a US keyboard, whatever the user's layout prints on it: W walks forward
  /// where an AZERTY keyboard has Z.
  bool IsHeldAt(Key place) const { return placesHeld_.test(Index(place)); }
  bool IsShiftHeld() const { return IsHeld(Key::LeftShift) || IsHeld(Key::RightShift); }
  /// In the order in which they were made.
  const std::vector<Keystroke>& Keystrokes() const { return keystrokes_; }
  const std::string& Composition() const { return composition_; }

  /// While a text field takes what is typed, its keys are its own: they steer no axis. Each field that begins to take
  /// them ends once.
  void BeginTyping() { ++typists_; }
  void EndTyping() { typists_ = std::max(typists_ - 1, 0); }
  bool IsTyping() const { return typists_ > 0; }

  /// In the order in which they landed. A finger is still listed in the frame in which it lifts.
  const std::vector<Touch>& Touches() const { return touches_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }

  /// Queues an event for the next frame.
  void Post(InputEvent event) { queue_.push_back(std::move(event)); }
  bool HasQueuedEvents() const { return !queue_.empty(); }
  /// Begins a frame; the frame loop calls it.
  void Advance();

 private:
  struct FingerPair {
    Vec2 centre;
    /// For a touchpad's pinch, from the centre to the first finger; otherwise the first finger is the mouse's.
    std::optional<Vec2> reach;
  };

  static std::size_t Index(MouseButton button) { return static_cast<std::size_t>(button) % kMouseButtonCount; }
  static std::size_t Index(Key key) { return key < Key::Count && key > Key::None ? static_cast<std::size_t>(key) : 0; }

  // Each returns false when the event has to wait for the next frame.
  bool Apply(const MouseMoved& event);
  bool Apply(const MouseLeftWindow& event);
  bool Apply(const MouseButtonChanged& event);
  bool Apply(const WheelTurned& event);
  bool Apply(const FingerChanged& event);
  bool Apply(const KeyChanged& event);
  bool Apply(const TextTyped& event);
  bool Apply(const TextComposed& event);
  bool Apply(const FocusLost& event);
  bool Apply(const PadPinched& event);
  bool Apply(const PadReleased& event);

  void ForgetFrame();
  void UpdateFinger(const FingerChanged& event);
  void UpdateFingerPair(TouchPhase phase);
  /// Whether a finger of the pair landed in this frame, or a former pair's is still listed, so that it must wait.
  bool FingerPairBusy() const;
  /// Lifts a touchpad's pinch; false when it has to wait for the next frame.
  bool EndPadPinch();
  /// Lifts either kind of finger pair without a tap; false when it has to wait for the next frame.
  bool CancelFingerPair();
  /// Whether no finger on the screen landed or moved in this frame: the landing, and the last stretch of a drag, keep a
  /// frame of their own before a cancel.
  bool CanCancelFingers() const;
  bool IsDown(Key left, Key right) const { return keysDown_.test(Index(left)) || keysDown_.test(Index(right)); }

  using Keys = std::bitset<static_cast<std::size_t>(Key::Count)>;

  std::deque<InputEvent> queue_;
  std::size_t late_ = 0;  ///< How many of the first events in the queue have waited since an earlier frame.
  Vec2 mousePosition_, mouseDelta_, wheel_;
  bool hasMouse_ = false;
  int typists_ = 0;
  bool mouseClicked_ = false;
  std::bitset<kMouseButtonCount> buttons_, previousButtons_, cancelledButtons_;
  Keys keysDown_, keysHeld_, keysPressed_, placesDown_, placesHeld_;
  std::vector<Keystroke> keystrokes_;
  std::string composition_;
  std::vector<Touch> touches_;
  std::vector<std::int64_t> fingers_;  ///< The device's name for each touch.
  std::optional<FingerPair> fingerPair_;
  Vec2 padPending_;  ///< A touchpad's spread and turn not yet given to its fingers.
};

InputState& Input();

}  // namespace veltora
