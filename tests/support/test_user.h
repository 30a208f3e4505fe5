#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/devices/input_event.h"
#include "engine/scene/scene_object.h"
#include "support/test_app.h"

namespace veltora {

/// What a person aims at: a screen position, an object, or a text. A text finds the active interface element of that
/// name ("Save", or with parents' names, "Form/Save"), or else a label that reads so; of several, one within reach.
struct Aim {
  Aim(Vec2 position) : position(position) {}
  Aim(const char* text) : text(text) {}
  Aim(std::string text) : text(std::move(text)) {}
  Aim(Ref<SceneObject> object) : object(std::move(object)) {}

  std::optional<Vec2> position;
  std::string text;
  Ref<SceneObject> object;
};

/// Acts on the application through the same events that a window sends, and steps frames as it goes.
///
/// An element is scrolled into view first. One that is missing, hidden or covered makes the action throw, which fails
/// the test with the reason. A bare position is pressed whatever lies there.
class TestUser {
 public:
  explicit TestUser(TestApp& app) : app_(app) {}

  /// Where the user would press.
  Vec2 Locate(const Aim& aim);
  /// Whether it exists and could be pressed, if need be after scrolling.
  bool CanReach(const Aim& aim) const;
  /// Whether an active label on the screen holds `text`.
  bool Sees(const std::string& text) const;

  void Hover(const Aim& aim);
  void Click(const Aim& aim, MouseButton button = MouseButton::Left);
  void DoubleClick(const Aim& aim);
  void Hold(const Aim& aim, float seconds);
  /// Comes to rest before letting go, so that nothing glides on.
  void Drag(const Aim& aim, Vec2 by, MouseButton button = MouseButton::Left);
  /// Lets go in full motion.
  void Flick(const Aim& aim, Vec2 by);
  /// Positive notches turn the wheel away from the user.
  void Wheel(const Aim& aim, float notches);
  void MouseDown(MouseButton button = MouseButton::Left) { Send(MouseButtonChanged{button, true}); }
  void MouseUp(MouseButton button = MouseButton::Left) { Send(MouseButtonChanged{button, false}); }

  void Tap(const Aim& aim);
  /// The fingers lie side by side.
  void Swipe(const Aim& aim, Vec2 by, int fingers = 1);
  /// Two fingers, 100 pixels apart, spread by a factor and turn anticlockwise.
  void Pinch(const Aim& aim, float factor, float degrees = 0);

  /// Into whatever is selected.
  void Type(const std::string& text);
  /// Clicks a field and replaces its text.
  void Fill(const Aim& aim, const std::string& text);
  void Press(Key key) { Press({key}); }
  /// Holds the keys down in order, then releases them.
  void Press(std::initializer_list<Key> keys);
  /// Opens a dropdown and clicks the option.
  void Choose(const Aim& dropdown, const std::string& option);

  /// Steps frames until the condition holds; throws when that takes more than 30 real seconds.
  void WaitUntil(const std::function<bool()>& condition);
  void WaitToSee(const std::string& text);
  /// Saves the screen as `name`.png in the build folder's "pictures".
  void Screenshot(const std::string& name);

  /// Posts an event and steps frames until it has been handled.
  void Send(InputEvent event);

 private:
  void Settle();
  void MoveMouse(Vec2 from, Vec2 by);
  void Rest();
  void MoveFingers(int count, const std::function<Vec2(int finger, float progress)>& path, int steps);

  TestApp& app_;
};

}  // namespace veltora
