/*
 * Turns a test's wishes, such as clicking a named button, into queued input events and steps
 * frames until they are handled. An aim first becomes a screen point: Locate gathers candidates by
 * name or caption, drops the hidden ones and scrolls if need be. The mouse gestures hover over
 * that point before they press, since button events carry no position; the finger gestures share
 * one routine that follows a path. An element that cannot be pressed raises an error that names
 * it.
 */
#include "support/test_user.h"

#include "engine/core/clock.h"
#include "engine/input/devices/input.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scenes.h"
#include "engine/text/unicode.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/events/delivery.h"
#include "engine/ui/events/pointer_dispatch.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/text/label.h"
#include "support/pixels.h"

namespace veltora {
namespace {

constexpr int kMoveSteps = 8;
constexpr float kRestSeconds = 0.45f;  ///< Enough to lose all speed, and for the next click not to be a double one.

/// Whether the last name of `path` is the object's, and the earlier ones are among its parents', in order.
bool Matches(const SceneObject& object, std::string_view path) {
  if (object.name == path) return true;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || object.name != path.substr(slash + 1)) return false;
  // Parents between the names may be left out: "Form/Save" also finds a Save in a row inside Form.
  // A parent that fits its name but not the rest of the path does not end the search.
  for (Ref<SceneObject> parent = object.Parent(); parent; parent = parent->Parent()) {
    if (Matches(*parent, path.substr(0, slash))) return true;
  }
  return false;
}

/// A label stands for the control that it is the caption of.
Ref<SceneObject> ControlOf(LabelBase& label) {
  const Ref<SceneObject> control = NearestWith<ClickHandler, PointerDownHandler>(label.Owner());
  return control ? control : Ref<SceneObject>(label.Owner());
}

std::vector<Ref<SceneObject>> Candidates(const Aim& aim) {
  if (aim.object) return {aim.object};
  // Named elements come before captions, and Locate takes the first that can be pressed.
  std::vector<Ref<SceneObject>> found;
  for (const Ref<Rectangle>& rectangle : FindAll<Rectangle>()) {
    if (Matches(rectangle->Owner(), aim.text)) found.emplace_back(rectangle->Owner());
  }
  for (const Ref<LabelBase>& label : FindAll<LabelBase>()) {
    if (label->IsActiveAndEnabled() && label->Text() == aim.text) found.push_back(ControlOf(*label));
  }
  return found;
}

bool IsVisible(const SceneObject& object) { return object.IsActiveInHierarchy() && InheritedOpacity(object) > 0.01f; }

/// A part that takes no pointers itself is pressed through the control that holds it.
std::optional<Vec2> PointOn(const Ref<SceneObject>& object) {
  if (const std::optional<Vec2> point = PressablePointOf(*object)) return point;
  const std::optional<Rect> box = ScreenBoxOf(*object);
  PointerHit hit;
  // The centre must hit something that holds the object. Parts inside a scroll view are refused
  // here.
  if (box && HitInterface(box->Center(), hit) && !IsCovered(*object) && object->IsWithin(*hit.target) &&
      !ScrollViewHolding(*object)) {
    return box->Center();
  }
  return {};
}

}  // namespace

Vec2 TestUser::Locate(const Aim& aim) {
  if (aim.position) return *aim.position;
  Settle();
  // Taken before the scrolling below steps frames, which can remove the object.
  const std::string name = aim.object ? aim.object->ObjectPath() : aim.text;
  std::vector<Ref<SceneObject>> candidates = Candidates(aim);
  std::erase_if(candidates, [](const Ref<SceneObject>& object) { return !IsVisible(*object); });
  if (candidates.empty()) throw Error("\"{}\" is missing or hidden", name);

  // An element that can be pressed now wins over an earlier one that would need scrolling.
  for (const Ref<SceneObject>& object : candidates) {
    if (const std::optional<Vec2> point = PointOn(object)) return *point;
  }
  for (const Ref<SceneObject>& object : candidates) {
    // A frame stepped for an earlier candidate may have removed this one, hence the test here and
    // again after the step.
    if (!object || !IsWithinReach(*object)) continue;
    ScrollIntoView(*object);
    app_.Step();
    if (const std::optional<Vec2> point = object ? PointOn(object) : std::nullopt) return *point;
  }
  const std::optional<Rect> box = candidates.front() ? ScreenBoxOf(*candidates.front()) : std::nullopt;
  if (PointerHit hit; box && HitInterface(box->Center(), hit)) {
    throw Error("\"{}\" is covered by {}", name, hit.target->ObjectPath());
  }
  throw Error("\"{}\" is off the screen or takes no pointers", name);
}

bool TestUser::CanReach(const Aim& aim) const {
  // Brings the layout up to date without stepping a frame or scrolling, unlike Locate.
  UpdateLayout();
  return std::ranges::any_of(Candidates(aim), [](const Ref<SceneObject>& object) {
    return IsVisible(*object) && (PointOn(object) || IsWithinReach(*object));
  });
}

bool TestUser::Sees(const std::string& text) const {
  UpdateLayout();
  return std::ranges::any_of(FindAll<LabelBase>(), [&](const Ref<LabelBase>& label) {
    // Part of the text is enough here, whereas an aim needs the whole caption.
    if (!label->IsActiveAndEnabled() || label->Text().find(text) == std::string::npos) return false;
    const std::optional<Rect> box = ScreenBoxOf(label->Owner());
    // Being partly on the screen counts, and an element lying on top is not noticed.
    return IsVisible(label->Owner()) && box && box->Overlaps(Rect::FromCorners({}, Slot<Screen>().Size()));
  });
}

void TestUser::Settle() {
  // Steps at least one frame, then goes on while events are left, including any queued in the
  // meantime.
  do {
    app_.Step();
  } while (Input().HasQueuedEvents());
}

void TestUser::Send(InputEvent event) {
  Input().Post(std::move(event));
  Settle();
}

void TestUser::Rest() { app_.StepSeconds(kRestSeconds); }

void TestUser::Hover(const Aim& aim) { Send(MouseMoved{Locate(aim)}); }

void TestUser::Click(const Aim& aim, MouseButton button) {
  Hover(aim);
  MouseDown(button);
  MouseUp(button);
}

void TestUser::DoubleClick(const Aim& aim) {
  // Lets the time of an earlier click run out, or the first click here could pair with it.
  Rest();
  Click(aim);
  MouseDown();
  MouseUp();
}

void TestUser::Hold(const Aim& aim, float seconds) {
  Hover(aim);
  MouseDown();
  app_.StepSeconds(seconds);
  MouseUp();
}

void TestUser::MoveMouse(Vec2 from, Vec2 by) {
  // Each point is reckoned from the start, so no rounding adds up: 80 pixels go in steps of 10 and
  // end on 80.
  for (int step = 1; step <= kMoveSteps; ++step) Send(MouseMoved{from + by * (static_cast<float>(step) / kMoveSteps)});
}

void TestUser::Drag(const Aim& aim, Vec2 by, MouseButton button) {
  Hover(aim);
  MouseDown(button);
  MoveMouse(Input().MousePosition(), by);
  Rest();
  MouseUp(button);
}

void TestUser::Flick(const Aim& aim, Vec2 by) {
  Hover(aim);
  MouseDown();
  MoveMouse(Input().MousePosition(), by);
  MouseUp();
}

void TestUser::Wheel(const Aim& aim, float notches) {
  Hover(aim);
  Send(WheelTurned{{0, notches}});
}

void TestUser::MoveFingers(int count, const std::function<Vec2(int, float)>& path, int steps) {
  const auto send = [&](TouchPhase phase, float progress) {
    // The fingers are posted together before a frame runs, so that they move as one gesture.
    for (int finger = 0; finger < count; ++finger) Input().Post(FingerChanged{finger, phase, path(finger, progress)});
    Settle();
  };
  send(TouchPhase::Began, 0);
  for (int step = 1; step <= steps; ++step)
    send(TouchPhase::Moved, static_cast<float>(step) / static_cast<float>(steps));
  // A tap has no steps and must not rest, or it would become a long hold.
  if (steps > 0) Rest();
  send(TouchPhase::Ended, 1);
}

void TestUser::Tap(const Aim& aim) {
  MoveFingers(1, [point = Locate(aim)](int, float) { return point; }, 0);
}

void TestUser::Swipe(const Aim& aim, Vec2 by, int fingers) {
  const Vec2 spacing(40, 0);
  // Centres the row on the aim: three fingers start at -40, 0 and 40 pixels from it.
  const Vec2 first = Locate(aim) - spacing * (static_cast<float>(fingers - 1) / 2);
  const auto path = [&](int finger, float progress) {
    return first + spacing * static_cast<float>(finger) + by * progress;
  };
  MoveFingers(fingers, path, kMoveSteps);
}

void TestUser::Pinch(const Aim& aim, float factor, float degrees) {
  const Vec2 centre = Locate(aim);
  const auto path = [&](int finger, float progress) {
    const float angle = degrees * progress * kDegreesToRadians;
    // The fingers stay opposite each other: with a factor of 2, they are 75 pixels from the centre
    // half way and 100 at the end.
    return centre +
           Vec2(std::cos(angle), std::sin(angle)) * Lerp(1.0f, factor, progress) * (finger == 0 ? -50.0f : 50.0f);
  };
  MoveFingers(2, path, kMoveSteps);
}

void TestUser::Type(const std::string& text) {
  for (const char32_t character : DecodeUtf8(text)) Input().Post(TextTyped{EncodeUtf8(character)});
  Settle();
}

void TestUser::Fill(const Aim& aim, const std::string& text) {
  Click(aim);
  Press({Key::LeftControl, Key::A});
  // Typing replaces the selection, but an empty text posts no event, so a key has to delete it.
  text.empty() ? Press(Key::Backspace) : Type(text);
}

void TestUser::Press(std::initializer_list<Key> keys) {
  // Each key is handled before the next goes down, so a modifier is already held when its letter
  // arrives.
  for (const Key key : keys) Send(KeyChanged{key, true});
  for (const Key key : keys) Input().Post(KeyChanged{key, false});
  Settle();
}

void TestUser::Choose(const Aim& dropdown, const std::string& option) {
  Click(dropdown);
  Click(option);
}

void TestUser::WaitUntil(const std::function<bool()>& condition) {
  if (!app_.StepUntil(condition)) throw Error("Waited in vain");
}

void TestUser::WaitToSee(const std::string& text) {
  if (!app_.StepUntil([&] { return Sees(text); })) throw Error("\"{}\" did not appear", text);
}

void TestUser::Screenshot(const std::string& name) { SavePicture(veltora::Screenshot(), name); }

}  // namespace veltora
