#include "engine/input/devices/window_input.h"

#include <SDL.h>

#include <array>
#include <utility>

#include "engine/input/devices/input.h"
#include "engine/input/devices/system_events.h"
#include "engine/render/screen/screen.h"
#include "engine/render/screen/window.h"

namespace veltora {
namespace {

struct OwnClipboard {
  std::string text;
};

/// What each key in its place reported when it went down.
struct PressedKeys {
  std::array<Key, SDL_NUM_SCANCODES> keys{};
};

struct KeyRun {
  SDL_Keycode code;
  Key key;
  int length = 1;
};

// clang-format off
constexpr KeyRun kKeys[] = {
    {SDLK_a, Key::A, 26}, {SDLK_0, Key::Digit0, 10}, {SDLK_F1, Key::F1, 12}, {SDLK_KP_1, Key::Keypad1, 10},
    {SDLK_KP_PLUS, Key::KeypadPlus}, {SDLK_KP_MINUS, Key::KeypadMinus}, {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
    {SDLK_KP_DIVIDE, Key::KeypadDivide}, {SDLK_KP_PERIOD, Key::KeypadPeriod}, {SDLK_KP_ENTER, Key::KeypadEnter},
    {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Enter}, {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape},
    {SDLK_TAB, Key::Tab}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_DELETE, Key::Delete}, {SDLK_INSERT, Key::Insert},
    {SDLK_LEFT, Key::LeftArrow}, {SDLK_RIGHT, Key::RightArrow}, {SDLK_UP, Key::UpArrow}, {SDLK_DOWN, Key::DownArrow},
    {SDLK_HOME, Key::Home}, {SDLK_END, Key::End}, {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_PLUS, Key::Plus}, {SDLK_MINUS, Key::Minus}, {SDLK_EQUALS, Key::Equals}, {SDLK_COMMA, Key::Comma},
    {SDLK_PERIOD, Key::Period}, {SDLK_SLASH, Key::Slash}, {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_SEMICOLON, Key::Semicolon}, {SDLK_QUOTE, Key::Quote}, {SDLK_BACKQUOTE, Key::BackQuote},
    {SDLK_LEFTBRACKET, Key::LeftBracket}, {SDLK_RIGHTBRACKET, Key::RightBracket},
    {SDLK_LSHIFT, Key::LeftShift}, {SDLK_RSHIFT, Key::RightShift}, {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl}, {SDLK_LALT, Key::LeftAlt}, {SDLK_RALT, Key::RightAlt},
    {SDLK_LGUI, Key::LeftCommand}, {SDLK_RGUI, Key::RightCommand},
    {SDLK_PRINTSCREEN, Key::PrintScreen}, {SDLK_PAUSE, Key::Pause}, {SDLK_APPLICATION, Key::Menu},
};
// clang-format on

Key Shifted(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

/// The letter or digit that a US keyboard prints on the key in this place.
Key PlaceOf(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) return Shifted(Key::A, place - SDL_SCANCODE_A);
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) return Shifted(Key::Digit1, place - SDL_SCANCODE_1);
  return place == SDL_SCANCODE_0 ? Key::Digit0 : Key::None;
}

/// What the keys of the numeric pad do while Num Lock is off, from 1 to 9, then 0.
constexpr Key kPadMoves[] = {Key::End,        Key::DownArrow, Key::PageDown, Key::LeftArrow, Key::None,
                             Key::RightArrow, Key::Home,      Key::UpArrow,  Key::PageUp,    Key::Insert};

Key KeyOf(const SDL_Keysym& symbol) {
  if ((symbol.mod & KMOD_NUM) == 0) {
    if (symbol.sym >= SDLK_KP_1 && symbol.sym <= SDLK_KP_0) return kPadMoves[symbol.sym - SDLK_KP_1];
    if (symbol.sym == SDLK_KP_PERIOD) return Key::Delete;
  }
  for (const KeyRun& run : kKeys) {
    if (symbol.sym >= run.code && symbol.sym < run.code + run.length) return Shifted(run.key, symbol.sym - run.code);
  }
  // A layout without Latin letters keeps its shortcuts where the Latin one has them.
  return PlaceOf(symbol.scancode);
}

std::optional<MouseButton> ButtonOf(Uint8 button) {
  constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right, MouseButton::Back,
                                      MouseButton::Forward};
  if (button < SDL_BUTTON_LEFT || button > SDL_BUTTON_X2) return {};
  return kButtons[button - SDL_BUTTON_LEFT];
}

void PostMousePosition(Uint32 mouse, int x, int y) {
  if (mouse != SDL_TOUCH_MOUSEID) Input().Post(MouseMoved{Slot<Window>().ToScreen(Vec2(x, y))});
}

void PostPress(Uint8 button) {
  if (const auto known = ButtonOf(button)) Input().Post(MouseButtonChanged{*known, true});
}

/// A button let go in another window stays held as far as SDL knows: it takes the next press for a repeat and drops it,
/// and reports only the release. The window system's own report of each press comes just before SDL's, in the order
/// in which they were made; a press that SDL does not report before the system's next event, or before the button's
/// release, was dropped, and is made here where it was made. However far behind its events the program is, no click
/// goes.
class DroppedPresses {
 public:
  /// Whether the system's own events come at all. Where they do not, `UnseenReleases` stands in.
  bool SeesSystemEvents() const { return arrive_; }

  /// Before each event.
  void Follow(const SDL_Event& event) {
    ReceiveSystemEvents();
    if (const std::optional<SystemEvent> system = ReadSystemEvent(event)) {
      arrive_ = true;
      MakeWaiting();
      if (system->pressed != 0) waiting_ = system;
      return;
    }
    if (!waiting_ || (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP)) return;
    if (event.button.button != waiting_->pressed || event.button.which == SDL_TOUCH_MOUSEID) return;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      waiting_.reset();
    } else {
      MakeWaiting();
    }
  }

 private:
  void MakeWaiting() {
    if (!waiting_) return;
    PostMousePosition(0, waiting_->x, waiting_->y);
    PostPress(waiting_->pressed);
    waiting_.reset();
  }

  bool arrive_ = false;
  std::optional<SystemEvent> waiting_;  ///< A press that SDL has yet to report.
};

/// Without the system's own events: the pointer's real buttons tell what happened while the focus was away, as long as
/// the program reads them before the next press is made.
class UnseenReleases {
 public:
  /// The system tells the real state of these three alone.
  static constexpr Uint32 kKnown = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK;

  void FocusLost() { suspected_ = SDL_GetMouseState(nullptr, nullptr) & kKnown; }

  /// When the pointer or the focus comes back: a button held as the focus went, that the system still counts held
  /// although it is up, was let go elsewhere.
  void Returned() {
    if (suspected_ == 0) return;
    const Uint32 believed = SDL_GetMouseState(nullptr, nullptr);
    const Uint32 real = SDL_GetGlobalMouseState(nullptr, nullptr);
    stale_ |= suspected_ & believed & ~real;
    suspected_ &= believed & real;
  }

  /// Before each event of the mouse: a button that was let go elsewhere and is down again was pressed where the
  /// system dropped the press.
  void Check() {
    if (stale_ == 0) return;
    const Uint32 pressed = stale_ & SDL_GetGlobalMouseState(nullptr, nullptr);
    stale_ &= ~pressed;
    for (Uint8 button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_RIGHT; ++button) {
      if ((pressed & SDL_BUTTON(button)) != 0) PostPress(button);
    }
  }

  /// A release that the system reports of a button whose press it dropped.
  void Released(Uint8 button) {
    if ((stale_ & SDL_BUTTON(button)) == 0) return;
    stale_ &= ~SDL_BUTTON(button);
    PostPress(button);
  }

 private:
  Uint32 suspected_ = 0;  ///< Held when the focus went.
  Uint32 stale_ = 0;      ///< Found up while the system still counts them held.
};

bool IsOnTheScreen(SDL_TouchID device) {
  return SDL_GetTouchDeviceType(device) == SDL_TOUCH_DEVICE_DIRECT && device != SDL_MOUSE_TOUCHID;
}

void PostFinger(const SDL_TouchFingerEvent& finger, TouchPhase phase) {
  // A touchpad reports its fingers too, but they are not on the screen: only their pinch counts, about the pointer.
  if (!IsOnTheScreen(finger.touchId)) {
    if (phase == TouchPhase::Ended && finger.touchId != SDL_MOUSE_TOUCHID) Input().Post(PadReleased{});
    return;
  }
  Input().Post(FingerChanged{finger.fingerId, phase, Vec2(finger.x, 1 - finger.y) * Vec2(Slot<Screen>().Size())});
}

void PostPinch(const SDL_MultiGestureEvent& gesture) {
  // A touch screen's fingers are followed one by one already. The system measures angles downwards.
  if (IsOnTheScreen(gesture.touchId) || gesture.touchId == SDL_MOUSE_TOUCHID || gesture.numFingers < 2) return;
  Input().Post(PadPinched{gesture.dDist, -gesture.dTheta});
}

void Translate(const SDL_Event& event) {
  InputState& input = Input();
  DroppedPresses& dropped = Slot<DroppedPresses>();
  dropped.Follow(event);
  UnseenReleases* const unseen = dropped.SeesSystemEvents() ? nullptr : &Slot<UnseenReleases>();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (unseen) unseen->Check();
      return PostMousePosition(event.motion.which, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (const auto button = ButtonOf(event.button.button); button && event.button.which != SDL_TOUCH_MOUSEID) {
        if (unseen) unseen->Check();
        PostMousePosition(event.button.which, event.button.x, event.button.y);
        if (unseen && event.type == SDL_MOUSEBUTTONUP) unseen->Released(event.button.button);
        input.Post(MouseButtonChanged{*button, event.type == SDL_MOUSEBUTTONDOWN});
      }
      return;
    case SDL_MOUSEWHEEL:
      return input.Post(WheelTurned{{event.wheel.preciseX, event.wheel.preciseY}});
    case SDL_FINGERDOWN:
      return PostFinger(event.tfinger, TouchPhase::Began);
    case SDL_FINGERMOTION:
      return PostFinger(event.tfinger, TouchPhase::Moved);
    case SDL_FINGERUP:
      return PostFinger(event.tfinger, TouchPhase::Ended);
    case SDL_MULTIGESTURE:
      return PostPinch(event.mgesture);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return input.Post(KeyChangeOf(event.key.keysym, event.type == SDL_KEYDOWN));
    case SDL_TEXTINPUT:
      return input.Post(TextTyped{event.text.text});
    case SDL_TEXTEDITING:
      return input.Post(TextComposed{event.edit.text});
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.Post(MouseLeftWindow{});
      if (unseen &&
          (event.window.event == SDL_WINDOWEVENT_ENTER || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
        unseen->Returned();
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (unseen) unseen->FocusLost();
        input.Post(FocusLost{});
      }
      return;
    default:
      return;
  }
}

}  // namespace

KeyChanged KeyChangeOf(const SDL_Keysym& symbol, bool down) {
  KeyChanged change{.key = KeyOf(symbol), .down = down, .place = PlaceOf(symbol.scancode)};
  // A key lets go of what it pressed, though Num Lock or the layout changed while it was held.
  const int place = symbol.scancode;
  if (place <= SDL_SCANCODE_UNKNOWN || place >= SDL_NUM_SCANCODES) return change;
  Key& pressed = Slot<PressedKeys>().keys[place];
  if (down) {
    pressed = change.key;
  } else if (pressed != Key::None) {
    change.key = std::exchange(pressed, Key::None);
  }
  return change;
}

void ConnectWindowInput() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  Slot<Window>().onEvent = Translate;
}

std::string ClipboardText() {
  if (!Slot<Window>().IsShown()) return Slot<OwnClipboard>().text;
  const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
  return text ? text.get() : "";
}

void SetClipboardText(const std::string& text) {
  if (!Slot<Window>().IsShown()) {
    Slot<OwnClipboard>().text = text;
  } else if (SDL_SetClipboardText(text.c_str()) != 0) {
    LogWarning("Cannot write to the clipboard: {}", SDL_GetError());
  }
}

void BeginTextEntry(Rect caret) {
  const Window& window = Slot<Window>();
  if (!window.IsShown()) return;
  const Vec2 corner = window.Scale().ToWindow({caret.x, caret.Max().y});
  const Vec2 size = glm::abs(caret.Size() / window.Scale().PixelsPerPoint());
  const SDL_Rect area{RoundToInt(corner.x), RoundToInt(corner.y), RoundToInt(size.x), RoundToInt(size.y)};
  SDL_SetTextInputRect(&area);
  if (!SDL_IsTextInputActive() || SDL_HasScreenKeyboardSupport()) SDL_StartTextInput();
}

void EndTextEntry() {
  // A desktop keeps reporting text: what is typed right after a click must not be lost while the frame catches up.
  if (Slot<Window>().IsShown() && SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
}

}  // namespace veltora
