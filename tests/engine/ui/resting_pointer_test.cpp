#include "engine/ui/control_scene.h"
#include "engine/ui/events/pointer_events.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {
namespace {

/// Takes the pointer wherever its graphic lies, and counts how often the interface was searched through it.
class Watched final : public Component,
                      public RaycastFilter,
                      public PointerEnterHandler,
                      public PointerExitHandler,
                      public ClickHandler {
 public:
  int searches = 0;
  std::string* journal = nullptr;

  bool LetsPointerThrough(Vec2, const Ref<Camera>&) override {
    ++searches;
    return true;
  }
  void OnPointerEnter(const PointerEvent&) override { Write("enter"); }
  void OnPointerExit(const PointerEvent&) override { Write("exit"); }
  void OnClick(const PointerEvent&) override { Write("click"); }

 private:
  void Write(const std::string& what) {
    if (journal) *journal += what + " " + Owner().name + " ";
  }
};

class RestingPointer : public ControlScene {
 protected:
  RestingPointer() {
    Show({Box("Below", {100, 100, 300, 300}), Box("Above", {100, 100, 300, 300})});
    for (const char* name : {"Below", "Above"}) {
      const Ref<Watched> watched = app.Find(name)->Add<Watched>();
      watched->journal = &journal;
    }
    above = app.Find<Watched>("Above");
    below = app.Find<Watched>("Below");
    user.Hover(Vec2(250, 250));
    app.Step(2);
    journal.clear();
  }

  std::string journal;
  Ref<Watched> above, below;
};

TEST_F(RestingPointer, OverAStillInterfaceIsNotLookedUpAgainInEveryFrame) {
  const int before = above->searches;
  app.Step(60);
  EXPECT_EQ(above->searches, before);
  // Moving on looks again.
  user.Hover(Vec2(260, 250));
  EXPECT_GT(above->searches, before);
}

// Whatever comes, goes or moves under a pointer that stays put, and what a press finds there, holds from the next
// frame on, as if the pointer had moved.
TEST_F(RestingPointer, FindsWhatChangesUnderItInTheNextFrame) {
  app.Find("Above")->SetActive(false);
  app.Step();
  EXPECT_EQ(journal, "enter Below ");
  journal.clear();

  app.Find("Above")->SetActive(true);
  app.Step();
  EXPECT_EQ(journal, "exit Below enter Above ");
  journal.clear();

  app.Find<Rectangle>("Above")->SetAnchoredPosition({500, 100});
  app.Step();
  EXPECT_EQ(journal, "exit Above enter Below ");
  journal.clear();

  // A graphic that stops taking the pointer changes nothing that is drawn; a press looks again all the same.
  below->Owner().Get<Graphic>()->SetRaycastTarget(false);
  app.Find<Rectangle>("Above")->SetAnchoredPosition({100, 100});
  app.Step();
  journal.clear();
  above->Owner().Get<Graphic>()->SetRaycastTarget(false);
  below->Owner().Get<Graphic>()->SetRaycastTarget(true);
  app.Step();
  user.MouseDown();
  user.MouseUp();
  EXPECT_THAT(journal, testing::HasSubstr("click Below"));
  EXPECT_THAT(journal, testing::Not(testing::HasSubstr("click Above")));
}

/// Tells what the mouse does to it, with the number of each press in its series.
class Pressed final : public Component,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public ClickHandler,
                      public ScrollHandler {
 public:
  std::string journal;

  void OnPointerDown(const PointerEvent& event) override { journal += fmt::format("down{} ", event.clickCount); }
  void OnPointerUp(const PointerEvent&) override { journal += "up "; }
  void OnClick(const PointerEvent& event) override { journal += fmt::format("click{} ", event.clickCount); }
  void OnScroll(const PointerEvent&) override { journal += "scroll "; }
};

// The wheel and the buttons come in one batch, as from a program that is a little behind: each is seen in the order
// it was made, a press after the wheel a frame later, and presses across the wheel still make a double click.
TEST_F(RestingPointer, AClickAfterTheWheelInTheSameFrameCountsAndDoubleClicksSpanTheWheel) {
  Pressed& pressed = *app.Find("Above")->Add<Pressed>();
  const auto batch = [&](std::initializer_list<InputEvent> events) {
    for (const InputEvent& event : events) Input().Post(event);
    app.Step(6);
  };
  batch(
      {WheelTurned{{0, 1}}, MouseButtonChanged{MouseButton::Left, true}, MouseButtonChanged{MouseButton::Left, false}});
  EXPECT_EQ(std::exchange(pressed.journal, ""), "scroll down1 up click1 ");

  app.StepSeconds(1);
  batch({MouseButtonChanged{MouseButton::Left, true}, MouseButtonChanged{MouseButton::Left, false},
         WheelTurned{{0, -1}}, MouseButtonChanged{MouseButton::Left, true},
         MouseButtonChanged{MouseButton::Left, false}});
  EXPECT_EQ(pressed.journal, "down1 up click1 scroll down2 up click2 ");
}

}  // namespace
}  // namespace veltora
