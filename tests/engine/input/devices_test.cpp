#include <SDL.h>

#include "engine/core/geometry.h"
#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/input/devices/axes.h"
#include "engine/input/devices/input.h"
#include "engine/input/devices/window_input.h"
#include "engine/input/gestures/transform_step.h"
#include "engine/render/screen/screen.h"
#include "engine/render/screen/window.h"

namespace veltora {
namespace {

class DevicesTest : public testing::Test {
 protected:
  void Frame(std::initializer_list<InputEvent> events = {}) {
    for (const InputEvent& event : events) input.Post(event);
    input.Advance();
  }

  SlotStore slots;
  InputState& input = Input();
};

TEST_F(DevicesTest, AClickWithinOneFrameIsSeenWhereItWasMade) {
  Frame({MouseMoved{{10, 20}}, MouseButtonChanged{MouseButton::Left, true},
         MouseButtonChanged{MouseButton::Left, false}, MouseMoved{{500, 500}}});
  EXPECT_TRUE(input.WentDown(MouseButton::Left));
  Frame();
  EXPECT_TRUE(input.WentUp(MouseButton::Left));
  EXPECT_EQ(input.MousePosition(), Vec2(10, 20));
  Frame();
  EXPECT_EQ(input.MouseDelta(), Vec2(490, 480));
}

TEST_F(DevicesTest, TheWheelTurnsWhereItWasTurnedAndKeepsUpWithAMouseMovingMeanwhile) {
  Frame({MouseMoved{{10, 20}}, WheelTurned{{0, 1}}, MouseMoved{{50, 60}}});
  EXPECT_EQ(input.MousePosition(), Vec2(10, 20));
  EXPECT_EQ(input.Wheel(), Vec2(0, 1));
  // A press or a release after the wheel waits until the wheel has moved what it turns.
  Frame({WheelTurned{{0, -2}}, MouseButtonChanged{MouseButton::Left, true}});
  EXPECT_EQ(input.MousePosition(), Vec2(50, 60));
  EXPECT_EQ(input.Wheel(), Vec2(0, -2));
  EXPECT_FALSE(input.IsHeld(MouseButton::Left));
  Frame();
  EXPECT_TRUE(input.WentDown(MouseButton::Left));
  Frame({WheelTurned{{0, -1}}, MouseButtonChanged{MouseButton::Left, false}});
  EXPECT_EQ(input.Wheel(), Vec2(0, -1));
  EXPECT_FALSE(input.WentUp(MouseButton::Left));
  Frame();
  EXPECT_TRUE(input.WentUp(MouseButton::Left));

  // A free wheel spun by a hand that moves a mouse reporting a thousand times a second: each frame brings sixteen of
  // each, taken turn about. Nothing is lost, and nothing is left more than a frame behind.
  float turned = 0;
  for (int frame = 0; frame < 30; ++frame) {
    for (int i = 0; i < 16; ++i) {
      input.Post(MouseMoved{{51.0f + frame * 16 + i, 60}});
      input.Post(WheelTurned{{0, 0.25f}});
    }
    Frame();
    turned += input.Wheel().y;
  }
  Frame();
  turned += input.Wheel().y;
  EXPECT_FALSE(input.HasQueuedEvents());
  EXPECT_EQ(turned, 30 * 16 * 0.25f);
  EXPECT_EQ(input.MousePosition(), Vec2(50 + 30 * 16, 60));
}

TEST_F(DevicesTest, AWheelThatNeverStopsHoldsAPressAndItsReleaseBackAFrameEachAtMost) {
  for (const bool down : {true, false}) {
    Frame({WheelTurned{{0, 1}}, MouseButtonChanged{MouseButton::Left, down}, WheelTurned{{0, 1}}});
    EXPECT_EQ(input.IsHeld(MouseButton::Left), !down);
    Frame({WheelTurned{{0, 1}}});
    EXPECT_EQ(down ? input.WentDown(MouseButton::Left) : input.WentUp(MouseButton::Left), true);
    EXPECT_EQ(input.Wheel(), Vec2(0, 2));
  }
  Frame();
  EXPECT_FALSE(input.HasQueuedEvents());
}

TEST_F(DevicesTest, TypingIsNotOvertakenByTheClickThatFollowsIt) {
  Frame({TextTyped{"a"}, TextTyped{"é"}, MouseButtonChanged{MouseButton::Left, true}});
  EXPECT_EQ(input.Keystrokes().size(), 2u);
  EXPECT_FALSE(input.IsHeld(MouseButton::Left));
  Frame();
  EXPECT_TRUE(input.WentDown(MouseButton::Left));
}

TEST_F(DevicesTest, AQuickShortcutIsHeldForOneFrameAndLosingFocusReleasesKeys) {
  Frame({KeyChanged{Key::LeftControl, true}});
  Frame({KeyChanged{Key::S, true}, KeyChanged{Key::S, false}, KeyChanged{Key::LeftControl, false}});
  EXPECT_TRUE(input.IsHeld(Key::LeftControl) && input.IsHeld(Key::S) && input.WentDown(Key::S));
  EXPECT_TRUE(input.Keystrokes().at(0).control);
  Frame({KeyChanged{Key::LeftAlt, true}});
  EXPECT_FALSE(input.IsHeld(Key::S));
  Frame({FocusLost{}});
  EXPECT_FALSE(input.IsHeld(Key::LeftAlt));
}

TEST_F(DevicesTest, WalkingKeysGoByPlaceAndShortcutsByLetter) {
  // On AZERTY the key in W's place prints Z, the one in A's place Q, and the one in Z's place W.
  const auto press = [&](SDL_Scancode place, SDL_Keycode printed, bool down = true) {
    Frame({KeyChangeOf({.scancode = place, .sym = printed}, down)});
    AdvanceAxes(1);
  };
  press(SDL_SCANCODE_W, SDLK_z);
  press(SDL_SCANCODE_A, SDLK_q);
  EXPECT_TRUE(input.IsHeld(Key::Z) && input.IsHeld(Key::Q));
  EXPECT_FALSE(input.IsHeld(Key::W) || input.IsHeld(Key::A));
  EXPECT_EQ(InputAxis("Vertical"), 1);
  EXPECT_EQ(InputAxis("Horizontal"), -1);
  press(SDL_SCANCODE_W, SDLK_z, false);
  press(SDL_SCANCODE_A, SDLK_q, false);
  press(SDL_SCANCODE_Z, SDLK_w);
  EXPECT_TRUE(input.IsHeld(Key::W));
  EXPECT_EQ(InputAxis("Vertical"), 0);
  EXPECT_EQ(InputAxis("Horizontal"), 0);
  Frame({FocusLost{}});
  EXPECT_FALSE(input.IsHeldAt(Key::Z));
}

TEST_F(DevicesTest, ThePadTypesWithNumLockAndMovesTheCaretWithout) {
  struct Case {
    SDL_Keycode pad;
    Key locked, unlocked;
  };
  for (const auto [pad, locked, unlocked] :
       {Case{SDLK_KP_4, Key::Keypad4, Key::LeftArrow}, Case{SDLK_KP_7, Key::Keypad7, Key::Home},
        Case{SDLK_KP_0, Key::Keypad0, Key::Insert}, Case{SDLK_KP_PERIOD, Key::KeypadPeriod, Key::Delete},
        Case{SDLK_KP_ENTER, Key::KeypadEnter, Key::KeypadEnter},
        Case{SDLK_KP_PLUS, Key::KeypadPlus, Key::KeypadPlus}}) {
    EXPECT_EQ(KeyChangeOf({.sym = pad, .mod = KMOD_NUM}, true).key, locked) << pad;
    EXPECT_EQ(KeyChangeOf({.sym = pad, .mod = KMOD_NONE}, true).key, unlocked) << pad;
  }
  // Num Lock switched on while the pad's 4 moves the caret left: letting go of it lets go of the arrow.
  Frame({KeyChangeOf({.scancode = SDL_SCANCODE_KP_4, .sym = SDLK_KP_4}, true)});
  Frame({KeyChangeOf({.scancode = SDL_SCANCODE_KP_4, .sym = SDLK_KP_4, .mod = KMOD_NUM}, false)});
  Frame();
  EXPECT_FALSE(input.IsHeld(Key::LeftArrow));
}

TEST_F(DevicesTest, AFingerBeginsAndEndsInDifferentFramesAndFreesItsId) {
  Frame({FingerChanged{70, TouchPhase::Began, {1, 1}}, FingerChanged{71, TouchPhase::Began, {9, 9}},
         FingerChanged{70, TouchPhase::Ended, {1, 1}}});
  EXPECT_EQ(input.Touches().at(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(input.Touches().at(0).phase, TouchPhase::Ended);
  Frame({FingerChanged{72, TouchPhase::Began, {5, 5}}});
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.Touches()[0].id, 1);
  EXPECT_EQ(input.Touches()[1].id, 0);
}

TEST_F(DevicesTest, AltDragStandsInForTwoFingers) {
  Frame({MouseMoved{{300, 200}}, KeyChanged{Key::LeftAlt, true}});
  Frame({MouseButtonChanged{MouseButton::Left, true}});
  EXPECT_FALSE(input.IsHeld(MouseButton::Left));
  Frame({MouseMoved{{330, 200}}});
  EXPECT_EQ(input.Touches().at(0).delta, Vec2(30, 0));
  EXPECT_EQ(input.Touches().at(1).delta, Vec2(-30, 0));
  Frame({KeyChanged{Key::LeftShift, true}, MouseMoved{{330, 210}}});
  EXPECT_EQ(input.Touches().at(1).delta, Vec2(0, 10));
  Frame({MouseButtonChanged{MouseButton::Left, false}});
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(DevicesTest, LosingTheFocusCancelsWhatIsHeldOnceTheLastStretchIsMade) {
  // A plain drag: its last step is made with the button held, then the button goes up without a click.
  Frame({MouseMoved{{300, 200}}, MouseButtonChanged{MouseButton::Left, true}});
  Frame({MouseMoved{{340, 200}}, FocusLost{}, MouseMoved{{500, 500}}});
  EXPECT_TRUE(input.IsHeld(MouseButton::Left));
  EXPECT_EQ(input.MouseDelta(), Vec2(40, 0));
  Frame();
  EXPECT_TRUE(input.WentUp(MouseButton::Left) && input.WasCancelled(MouseButton::Left));
  EXPECT_EQ(input.MousePosition(), Vec2(340, 200));
  Frame();
  EXPECT_FALSE(input.IsHeld(MouseButton::Left) || input.WentUp(MouseButton::Left));
  EXPECT_EQ(input.MouseDelta(), Vec2(160, 300));

  // Alt held for a drag of two fingers, and Alt with Tab as the way away: the fingers lift as cancelled.
  Frame({KeyChanged{Key::LeftAlt, true}});
  Frame({MouseButtonChanged{MouseButton::Left, true}});
  Frame({MouseMoved{{530, 500}}, KeyChanged{Key::Tab, true}, FocusLost{}});
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Moved);
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Cancelled);
  EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Cancelled);
  Frame({MouseMoved{{560, 520}}});
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_FALSE(input.IsHeld(Key::LeftAlt));

  // Back in the window: a stray release of the button held before does nothing, and the next click is a plain one.
  Frame({MouseButtonChanged{MouseButton::Left, false}});
  EXPECT_FALSE(input.WentUp(MouseButton::Left));
  Frame({MouseButtonChanged{MouseButton::Left, true}});
  EXPECT_TRUE(input.WentDown(MouseButton::Left));
  EXPECT_EQ(input.TouchCount(), 0);
  Frame({MouseButtonChanged{MouseButton::Left, false}});
  EXPECT_TRUE(input.WentUp(MouseButton::Left) && !input.WasCancelled(MouseButton::Left));
}

TEST_F(DevicesTest, LosingTheFocusCancelsFingersOnTheScreenOnceTheirLastStretchIsMade) {
  Frame({FingerChanged{70, TouchPhase::Began, {100, 100}}, FingerChanged{71, TouchPhase::Began, {300, 100}}});
  Frame({FingerChanged{70, TouchPhase::Moved, {120, 100}}, FocusLost{},
         FingerChanged{71, TouchPhase::Ended, {300, 100}}});
  EXPECT_EQ(input.Touches().at(0).delta, Vec2(20, 0));
  EXPECT_EQ(input.Touches().at(1).phase, TouchPhase::Stationary);
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Cancelled);
  EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Cancelled);
  // A lift reported after the cancel finds nothing to lift.
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
  Frame({FingerChanged{72, TouchPhase::Began, {5, 5}}});
  EXPECT_EQ(input.Touches().at(0).id, 0);
}

TEST_F(DevicesTest, ATouchpadsPinchIsTwoFingersAboutThePointerThatLiftWithoutATap) {
  Slot<Screen>().SetSize({1000, 800});
  const auto positions = [&] {
    std::vector<Vec2> at;
    for (const Touch& touch : input.Touches()) at.push_back(glm::round(touch.position));
    return at;
  };
  Frame({MouseMoved{{300, 200}}, PadPinched{0.01f, 0}});
  EXPECT_EQ(input.TouchCount(), 0) << "Fingers that scroll waver a little";
  Frame({PadPinched{0.015f, 0}, PadPinched{0.1f, 0}});
  EXPECT_THAT(positions(), testing::ElementsAre(Vec2(360, 200), Vec2(240, 200)));
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
  Frame();
  // A tenth of the pad is a tenth of half the screen's height, for each finger.
  EXPECT_THAT(positions(), testing::ElementsAre(Vec2(400, 200), Vec2(200, 200)));
  Frame({PadPinched{0, glm::half_pi<float>()}, MouseMoved{{500, 500}}});
  EXPECT_THAT(positions(), testing::ElementsAre(Vec2(300, 300), Vec2(300, 100)));
  Frame({PadReleased{}});
  EXPECT_EQ(input.Touches().at(0).phase, TouchPhase::Cancelled);
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);

  // A press ends a pinch whose end was not reported, and counts in the frame after.
  Frame({PadPinched{0.05f, 0}});
  Frame({MouseButtonChanged{MouseButton::Left, true}});
  EXPECT_EQ(input.Touches().at(1).phase, TouchPhase::Cancelled);
  EXPECT_FALSE(input.IsHeld(MouseButton::Left));
  Frame();
  EXPECT_TRUE(input.WentDown(MouseButton::Left));
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST(WindowFocusTest, AFullScreenStaysOnTheScreenWhenAnotherWindowTakesTheFocus) {
  SlotStore slots;
  Slot<Window>().RequireContext();
  // The system library minimises a full screen window as its focus goes, unless told not to; it asks at that moment.
  EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, SDL_TRUE));
}

TEST(WindowModeTest, AWindowSetLargerThanItsDisplayIsShrunkAndMovedOntoIt) {
  SlotStore slots;
  Slot<Window>().Open("Modes");
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  const Int2 low(usable.x, usable.y), high = low + Int2(usable.w, usable.h);
  const auto onDisplay = [&] {
    Int2 corner, size;
    SDL_GetWindowPosition(window, &corner.x, &corner.y);
    SDL_GetWindowSize(window, &size.x, &size.y);
    return glm::all(glm::greaterThanEqual(corner, low)) && glm::all(glm::lessThanEqual(corner + size, high));
  };
  // A mode of a larger monitor, asked for a window that lies partly off the display already.
  SDL_SetWindowPosition(window, low.x + usable.w / 2, low.y + usable.h / 2);
  Slot<Screen>().Platform().SetMode({usable.w * 3, usable.h * 2}, false);
  EXPECT_TRUE(onDisplay());
  Slot<Window>().PumpEvents();
  EXPECT_TRUE(glm::all(glm::lessThanEqual(Slot<Screen>().Size(), Int2(usable.w, usable.h))));
  // However large the mode, the window takes the whole of the usable area, not the least size that it may have.
  const auto whole = [&] {
    Int2 size;
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
  };
  const Int2 fitted = whole();
  constexpr int kLargest = std::numeric_limits<int>::max();
  Slot<Screen>().Platform().SetMode({kLargest, kLargest}, false);
  EXPECT_TRUE(onDisplay());
  EXPECT_EQ(whole(), fitted);
  // What fits stays where it is.
  const Int2 fits = glm::min(kSmallestWindow + 50, Int2(usable.w, usable.h));
  SDL_SetWindowPosition(window, low.x + 10, low.y + 20);
  Slot<Screen>().Platform().SetMode({fits.x, fits.y}, false);
  Int2 corner, size;
  SDL_GetWindowPosition(window, &corner.x, &corner.y);
  SDL_GetWindowSize(window, &size.x, &size.y);
  EXPECT_EQ(corner, low + Int2(10, 20));
  EXPECT_EQ(size, fits);
}

TEST(WindowModeTest, AWindowIsBroughtBackWithinADesktopThatShrinks) {
  SlotStore slots;
  Slot<Window>().Open("Modes");
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  const Int2 size = kSmallestWindow + 50;
  SDL_SetWindowSize(window, size.x, size.y);
  const auto place = [&] {
    Int2 corner, points;
    SDL_GetWindowPosition(window, &corner.x, &corner.y);
    SDL_GetWindowSize(window, &points.x, &points.y);
    return std::pair(corner, points);
  };
  struct Case {
    Int2 corner, desktop, corner_after, size_after;
  };
  const Case cases[] = {// A television that drops to a smaller mode, under a window that filled its lower right.
                        {{400, 300}, {800, 720}, {800 - size.x, 720 - size.y}, size},
                        // The monitor that the window was on is unplugged.
                        {{2500, 100}, {900, 700}, {900 - size.x, 700 - size.y}, size},
                        // A desktop narrower than the window: it is shrunk to the desktop's width.
                        {{100, 100}, {size.x - 20, size.y + 100}, {0, 100}, {size.x - 20, size.y}},
                        // A window that lies within the desktop stays where it is.
                        {{50, 40}, {2000, 2000}, {50, 40}, size}};
  for (const Case& c : cases) {
    SDL_SetWindowMinimumSize(window, 1, 1);
    SDL_SetWindowSize(window, size.x, size.y);
    SDL_SetWindowPosition(window, c.corner.x, c.corner.y);
    Slot<Window>().NoteDesktopResized(c.desktop);
    EXPECT_EQ(place(), std::pair(c.corner_after, c.size_after)) << c.corner.x << "," << c.corner.y;
  }
  // Once the desktop has grown past the displays as SDL measured them at its start, a mode chosen for a window can
  // take the whole of it.
  SDL_Rect bounds{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  const Int2 grown = Int2(bounds.w, bounds.h) * 2;
  Slot<Window>().NoteDesktopResized(grown);
  Slot<Screen>().Platform().SetMode({grown.x - 100, grown.y - 100}, false);
  EXPECT_EQ(place().second, grown - 100);
}

TEST(WindowScaleTest, AnEventLandsOnTheMiddleOfThePixelsUnderItAtEveryDensity) {
  struct Case {
    Int2 points, pixels;
    Vec2 event, screen;
  };
  const Case cases[] = {
      {{1280, 800}, {1280, 800}, {0, 0}, {0.5f, 799.5f}},   {{1280, 800}, {1280, 800}, {1279, 799}, {1279.5f, 0.5f}},
      {{1280, 800}, {2560, 1600}, {0, 0}, {1, 1599}},       {{1280, 800}, {2560, 1600}, {1279, 799}, {2559, 1}},
      {{1280, 800}, {2560, 1600}, {640, 400}, {1281, 799}}, {{1000, 600}, {1500, 900}, {10, 20}, {15.75f, 869.25f}}};
  for (const Case& c : cases) {
    const WindowScale scale{c.points, c.pixels};
    const Vec2 screen = scale.ToScreen(c.event);
    EXPECT_EQ(screen, c.screen) << c.event.x << "," << c.event.y << " at " << c.pixels.x;
    // Every point of the window lies on its drawing, its top row and right column too.
    EXPECT_TRUE(Rect::FromCorners({}, Vec2(c.pixels)).Contains(screen)) << c.event.x << "," << c.event.y;
    EXPECT_EQ(scale.ToWindow(screen), c.event + 0.5f);
  }
}

TEST_F(DevicesTest, KeyAxesEaseInAndUnknownAxesAreErrors) {
  Frame({KeyChanged{Key::A, true}, WheelTurned{{0, 2}}});
  AdvanceAxes(0.1f);
  EXPECT_FLOAT_EQ(InputAxis("Horizontal"), -0.3f);
  EXPECT_FLOAT_EQ(InputAxis("Mouse ScrollWheel"), 0.2f);
  AdvanceAxes(1);
  EXPECT_EQ(InputAxis("Horizontal"), -1);
  EXPECT_THROW(InputAxis("Sideways"), Error);
}

TEST(TransformStepTest, TwoFingersMoveTurnAndSpread) {
  const Stroke quarterTurn[] = {{{-10, 0}, {5, -20}}, {{10, 0}, {5, 20}}};
  const TransformStep step = MeasureStep(quarterTurn, 1);
  EXPECT_EQ(step.to - step.from, Vec2(5, 0));
  EXPECT_FLOAT_EQ(step.rotation, 90);
  EXPECT_FLOAT_EQ(step.scale, 2);

  const Stroke together[] = {{{0, 0}, {-30, 0}}, {{0, 0}, {30, 0}}};
  EXPECT_EQ(MeasureStep(together, 1).scale, 1);
}

}  // namespace
}  // namespace veltora
