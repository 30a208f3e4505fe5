/*
 * Sends simulated mouse, finger, wheel and key input to a screen with a panel on its left and a
 * full-screen touch layer for the scene, and checks which gesture answers. The fixture writes a
 * word to a journal for each gesture event and sums up the movement, rotation and scale reported,
 * so a test compares the journal with an expected sequence. Input that the interface takes must
 * leave the scene's gesture silent.
 */
#include "engine/input/gestures/press_gestures.h"
#include "engine/input/gestures/transform_gestures.h"
#include "engine/input/pointers/touch_layers.h"
#include "engine/ui/control_scene.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {
namespace {

class GesturesTest : public ControlScene {
 protected:
  GesturesTest() {
    Show(
        {Box("Panel", {0, 0, 200, 720}, R"("Image": {}, "LongPressGesture": {})")},
        R"({"name": "View", "components": {"FullScreenTouchLayer": {}, "ScreenTransformGesture": {}, "TapGesture": {}}})");
    gesture = app.Find<ScreenTransformGesture>("View");
    Note(gesture->onStarted, "started");
    Note(gesture->onCompleted, "completed");
    Note(app.Find<TapGesture>("View")->onTapped, "tap");
    Note(app.Find<LongPressGesture>("Panel")->onLongPressed, "long");
    // Each event reports the change since the one before, so shifts and turns are added and scales
    // multiplied.
    gesture->onTransformed.Add(gesture.Get(), [this] {
      moved += gesture->ScreenPosition() - gesture->PreviousScreenPosition();
      turned += gesture->DeltaRotation();
      scaled *= gesture->DeltaScale();
    });
  }

  const Vec2 middle{640, 360};
  Ref<ScreenTransformGesture> gesture;
  Vec2 moved;
  float turned = 0, scaled = 1;
};

TEST_F(GesturesTest, ADragOverAPanelDoesNotReachTheScene) {
  user.Drag("Panel", {400, 0});
  EXPECT_EQ(Journal(), "");
  // Ends at x = 80, over the panel, yet the drag stays with the scene, where it began. The exact
  // sum shows that no starting distance is lost.
  user.Drag(middle, {-560, 0}, MouseButton::Right);
  EXPECT_EQ(Journal(), "started completed ");
  EXPECT_EQ(moved, Vec2(-560, 0));
}

TEST_F(GesturesTest, TapsLongPressesAndPinchesAreToldApart) {
  user.Tap(middle);
  user.Click("Panel");
  user.Hold("Panel", 2);
  user.Pinch(middle, 2, 45);
  EXPECT_EQ(Journal(), "tap long started completed ");
  EXPECT_NEAR(scaled, 2, 1e-3);
  EXPECT_NEAR(turned, 45, 1e-2);
}

TEST_F(GesturesTest, TheMousesSideButtonsNeitherTapNorDragTheScene) {
  for (const MouseButton button : {MouseButton::Back, MouseButton::Forward}) {
    user.Click(middle, button);
    user.Drag(middle, {300, 0}, button);
  }
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(moved, Vec2());
  user.Click(middle, MouseButton::Middle);
  EXPECT_EQ(Journal(), "tap ");
}

TEST_F(GesturesTest, ALandingFingerMakesNoJumpAndCancellingCompletes) {
  user.Send(FingerChanged{1, TouchPhase::Began, middle});
  user.Send(FingerChanged{1, TouchPhase::Moved, middle + Vec2(20, 0)});
  user.Send(FingerChanged{2, TouchPhase::Began, middle + Vec2(400, 0)});
  user.Send(FingerChanged{1, TouchPhase::Moved, middle + Vec2(40, 0)});
  // The first 20 pixels count in full. With two fingers down, their midpoint moves by half of the
  // next 20, which gives 30; the landing itself adds nothing.
  EXPECT_EQ(moved, Vec2(30, 0));
  gesture->Cancel();
  user.Send(FingerChanged{1, TouchPhase::Moved, middle});
  EXPECT_EQ(Journal(), "started completed ");
}

TEST_F(GesturesTest, TheFirstLayerOwnsThePointerAndAScrollAloneUpdatesIt) {
  const Ref<InterfaceTouchLayer> interface = app.Find("Screen")->Add<InterfaceTouchLayer>();
  user.Hover("Panel");
  std::string scrolledOver;
  Recognizer().pointersUpdated.Add(gesture.Get(), [&](const PointerList& pointers) {
    if (pointers.at(0)->scrollDelta.y == 1) scrolledOver += pointers[0]->hit.target->name;
  });
  user.Send(WheelTurned{{0, 1}});
  // Placed again at -1, the interface layer comes after the full-screen one, so the same still
  // pointer now hits View.
  Recognizer().AddLayer(interface, -1);
  user.Send(WheelTurned{{0, 1}});
  EXPECT_EQ(scrolledOver, "PanelView");
}

TEST_F(GesturesTest, ACameraLayerHandsAColliderItsDragInWorldUnits) {
  app.Load(R"([{"name": "Eye", "position": [0, 0, -5],
                "components": {"Camera": {"fieldOfView": 90}, "CameraTouchLayer": {}}},
               {"name": "Box", "components": {"TransformGesture": {}}}])");
  const Ref<SceneObject> box = app.Find("Box");
  // Rays within about 8 degrees of straight ahead hit the box. A start 300 pixels aside is some 40
  // degrees off, so it misses and falls to the scene's gesture.
  Slot<HitTests>().colliders = [&](const Ray& ray, float, std::uint32_t) {
    return ray.direction.z > 0.99f ? box : nullptr;
  };
  const Ref<TransformGesture> onBox = box->Get<TransformGesture>();
  onBox->onTransformed.Add(box.Get(), [&] { box->Translate(onBox->DeltaPosition()); });
  // Five units away, the 720 pixels of the screen's height span ten units.
  user.Drag(middle, {144, -72});
  // 72 pixels make one unit, so (144, -72) becomes (2, -1).
  EXPECT_LT(glm::distance(box->Position(), Vec3(2, -1, 0)), 1e-3);
  EXPECT_EQ(Journal(), "");
  user.Drag(middle + Vec2(300, 0), {100, 0});
  EXPECT_EQ(Journal(), "started completed ");
}

struct Magnifier final : Component, PinchHandler {
  void OnPinch(const PinchEvent& event) override { scale *= event.scale; }
  float scale = 1;
};

TEST_F(GesturesTest, AMouseWithAltStandsInForAPinchOnTheInterface) {
  const Ref<Magnifier> magnifier = app.Find("Panel")->Add<Magnifier>();
  user.Pinch("Panel", 1.5f);
  EXPECT_NEAR(magnifier->scale, 1.5, 1e-3);
  user.Send(KeyChanged{Key::LeftAlt, true});
  user.Drag(Vec2(180, 360), {40, 0});
  // The factor has to rise further from about 1.5, which shows that a plain drag acts as a pinch
  // while Alt is down.
  EXPECT_GT(magnifier->scale, 1.6);
  EXPECT_EQ(Journal(), "");
}

}  // namespace
}  // namespace veltora
