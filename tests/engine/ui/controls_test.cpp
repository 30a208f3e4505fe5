/*
 * Drives the interface controls as a user would and checks what they report. A test builds its
 * scene from Box strings, ties Note to the signals it cares about, sends clicks, drags, keys or
 * wheel turns through user, and compares Journal with the expected words in order. Reading Journal
 * empties it, so a later comparison covers what came since. Boxes count from their parent's lower
 * left corner with y going up, so a screen position is the sum of the nested offsets. Changes that
 * need time get steps of the app before they are checked.
 */
#include "engine/text/unicode.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/control_scene.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/color_picker.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/controls/scroll_snap.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/pointer_trigger.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {
namespace {

using ControlsTest = ControlScene;

const std::string kButton = R"("Image": {}, "Button": {})";

TEST_F(ControlsTest, AClickBubblesToTheButtonAfterItsTriggerAndNeedsItsReleaseThere) {
  Show({Box("Save", {100, 100, 200, 50}, kButton + R"(, "PointerTrigger": {})", Box("Icon", {0, 0, 50, 50}))});
  Note(app.Find<Button>("Save")->onClick, "button");
  Note(app.Find<PointerTrigger>("Save")->onClick, "trigger");
  user.Click("Icon");
  EXPECT_EQ(Journal(), "trigger button ");
  EXPECT_TRUE(app.Find<Button>("Save")->IsSelected());
  // The release lands 200 pixels higher, off the 50 pixel tall button, so neither the trigger nor
  // the button counts a click.
  user.Drag("Save", {0, 200});
  EXPECT_EQ(Journal(), "");
  user.Tap("Save");
  EXPECT_EQ(Journal(), "trigger button ");
  // This stops the button alone: the trigger on the same object goes on reporting clicks.
  app.Find<Button>("Save")->SetInteractable(false);
  user.Click("Save");
  EXPECT_EQ(Journal(), "trigger ");
}

TEST_F(ControlsTest, AButtonHeldWhenTheWindowLosesTheFocusIsNotClicked) {
  Show({Box("Save", {100, 100, 200, 50}, kButton)});
  Note(app.Find<Button>("Save")->onClick, "save");
  user.Hover("Save");
  user.MouseDown();
  // The focus goes between press and release. The press must be forgotten, or the release over the
  // same button would complete a click; the full click afterwards shows that the button is not
  // left stuck.
  user.Send(FocusLost{});
  user.Hover("Save");
  user.MouseUp();
  EXPECT_EQ(Journal(), "");
  user.Click("Save");
  EXPECT_EQ(Journal(), "save ");

  // A finger too, whose lift, if it comes at all, comes after the focus went.
  const Vec2 on = user.Locate("Save");
  user.Send(FingerChanged{5, TouchPhase::Began, on});
  user.Send(FocusLost{});
  user.Send(FingerChanged{5, TouchPhase::Ended, on});
  EXPECT_EQ(Journal(), "");
  user.Tap("Save");
  EXPECT_EQ(Journal(), "save ");
}

TEST_F(ControlsTest, ACoveredButtonTakesNeitherClicksNorKeys) {
  Show({Box("Save", {100, 100, 200, 50}, kButton), Box("Backdrop", {0, 0, 1280, 720}),
        Box("Close", {600, 400, 100, 50}, kButton)});
  Note(app.Find<Button>("Save")->onClick, "save");
  Note(app.Find<Button>("Close")->onClick, "close");
  // Selecting from code works on a covered button, so Enter has a target here and must still do
  // nothing.
  app.Find<Button>("Save")->Select();
  user.Press(Key::Enter);
  user.Click(Vec2(200, 125));
  // Clicking by name refuses an object that something else covers, where the click by position
  // above simply lands on the backdrop.
  EXPECT_THROW(user.Click("Save"), Error);
  // Tab passes over the covered Save and goes to Close, which is drawn above the backdrop and so
  // takes the Enter.
  user.Press(Key::Tab);
  user.Press(Key::Enter);
  EXPECT_EQ(Journal(), "close ");
}

TEST_F(ControlsTest, TabPassesOverAControlFadedOutToNothing) {
  Show({Box("Labels", {0, 0, 400, 100}, R"("CanvasGroup": {"alpha": 0})", Box("Label", {0, 0, 200, 50}, kButton)),
        Box("Save", {100, 300, 200, 50}, kButton)});
  // With the label's group at alpha 0, Save is the one stop left, and Tab comes round to it again
  // and again.
  for (int i = 0; i < 3; ++i) {
    user.Press(Key::Tab);
    ASSERT_TRUE(Selection().Selected());
    EXPECT_EQ(Selection().Selected()->name, "Save");
  }
  app.Find<CanvasGroup>("Labels")->SetAlpha(0.4f);
  user.Press(Key::Tab);
  ASSERT_TRUE(Selection().Selected());
  EXPECT_EQ(Selection().Selected()->name, "Label");
}

TEST_F(ControlsTest, TheRingOfTheKeyboardHidesBehindAVeilAndComesBackWithIt) {
  Show({Box("Save", {100, 100, 100, 50}, R"("Image": {}, "Button": {"focusFrame": "./Ring"})",
            Box("Ring", {-4, -4, 108, 58})),
        Box("Veil", {0, 0, 1920, 1080})});
  const Ref<SceneObject> veil = app.Find("Veil"), ring = app.Find("Save/Ring");
  veil->SetActive(false);
  // The second argument marks the selection as made by keyboard. The selection is not touched
  // again below, so the ring has to follow the veil by itself, one step after each change.
  Selection().Select(app.Find("Save"), true);
  app.Step();
  EXPECT_TRUE(ring->IsActiveSelf());
  veil->SetActive(true);
  app.Step();
  EXPECT_FALSE(ring->IsActiveSelf());
  veil->SetActive(false);
  app.Step();
  EXPECT_TRUE(ring->IsActiveSelf());
}

TEST_F(ControlsTest, TheKeyboardGoesOnInItsGroupWhenItsControlIsDisabledHiddenOrDestroyed) {
  const auto row = [](const std::string& name, float y, const std::string& components = "") {
    return Box(name, {0, y, 400, 50}, components,
               List({Box("A", {0, 0, 100, 50}, kButton), Box("B", {100, 0, 100, 50}, kButton),
                     Box("C", {200, 0, 100, 50}, kButton)}));
  };
  Show({row("Menu", 600), row("Form", 300, R"("CanvasGroup": {})"), Box("Other", {500, 0, 100, 50}, kButton)});
  // Takes two steps first, so that the selection can move off a control that went away, then names
  // where it is. The suffix tells whether the move kept the mark of a selection made by keyboard.
  const auto keyboardOn = [&] {
    app.Step(2);
    const Ref<SceneObject>& selected = Selection().Selected();
    if (!selected) return std::string("nothing");
    return selected->ObjectPath() + (Selection().WasMadeByKeyboard() ? "" : " by pointer");
  };
  const auto control = [&](const char* path) { return app.Find<Button>(path); };
  user.Press(Key::Tab);
  user.Press(Key::Tab);
  ASSERT_EQ(keyboardOn(), "Screen/Menu/B");
  user.Press(Key::Tab);
  app.Find("Menu/C")->SetActive(false);  // none after it: the group's first
  EXPECT_EQ(keyboardOn(), "Screen/Menu/A");
  // C is still hidden, so this goes from A to B. B is then destroyed and C shown before the next
  // step, which lets C count as the one that follows.
  user.Press(Key::Tab);
  app.Find("Menu/B")->Destroy();  // the one that takes its place
  app.Find("Menu/C")->SetActive(true);
  EXPECT_EQ(keyboardOn(), "Screen/Menu/C");
  app.Find("Menu")->Destroy();  // the group that takes its place
  EXPECT_EQ(keyboardOn(), "Screen/Form/A");
  EXPECT_TRUE(control("Form/A")->IsSelected());

  // Nothing leaves a canvas group whose controls all stop taking part, as a dialog's do while it fades out.
  app.Find<CanvasGroup>("Form")->interactable = false;
  EXPECT_EQ(keyboardOn(), "Screen/Form/A");
  app.Find<CanvasGroup>("Form")->interactable = true;
  // A control chosen by pointer that goes away takes the selection with it.
  user.Click("Form/B");
  app.Find("Form/B")->SetActive(false);
  // Unlike the cases above, no neighbour inherits the selection, because a click had made it.
  EXPECT_EQ(keyboardOn(), "nothing");
}

TEST_F(ControlsTest, TabFollowsTheOrderOfReadingWhateverTheOrderOfDrawing) {
  // Drawn from the back: a grid of cards that scrolls below the bar, a rail with a card beside it, the arrow that
  // climbs a level, and the bar with its shadow over the grid.
  Show({Box("Grid", {0, 200, 1280, 360}, "",
            List({Box("Second", {240, 180, 200, 140}, kButton), Box("First", {20, 178, 200, 140}, kButton),
                  Box("Third", {20, 10, 200, 140}, kButton)})),
        Box("Rail", {20, 20, 60, 170}, "",
            List({Box("Up", {6, 100, 48, 48}, kButton), Box("Down", {6, 10, 48, 48}, kButton)})),
        Box("Card", {100, 20, 300, 150}, "", Box("Ok", {20, 20, 100, 40}, kButton)),
        Box("Back", {20, 580, 48, 48}, kButton),
        Box("Bar", {0, 640, 1280, 80}, "", Box("Menu", {1200, 16, 48, 48}, kButton))});
  const std::vector<std::string> order = {"Bar/Menu",   "Back",    "Grid/First", "Grid/Second",
                                          "Grid/Third", "Rail/Up", "Rail/Down",  "Card/Ok"};
  // ObjectPath starts at the scene's root, so the loop puts Screen/ before the names in the order.
  // Second stands two pixels higher than First and still comes after it, as both belong to one
  // row. Likewise Ok, whose top at 80 is above Down's at 78, waits until the rail is done.
  const auto keyboardOn = [] { return Selection().Selected() ? Selection().Selected()->ObjectPath() : "nothing"; };
  for (const bool backwards : {false, true}) {
    // With nothing selected, the first Shift+Tab goes to the last control and the first Tab to the
    // first, so both rounds cover the whole list without a start of their own.
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (backwards) {
        user.Press({Key::LeftShift, Key::Tab});
      } else {
        user.Press(Key::Tab);
      }
      EXPECT_EQ(keyboardOn(), "Screen/" + order[backwards ? order.size() - 1 - i : i]) << i;
    }
    // Clears the selection so that the forward round starts from nothing, not from where the
    // backward one ended.
    Selection().Select(nullptr);
  }
  // A panel that opens gives the keyboard to what is read first in it.
  EXPECT_TRUE(Selection().SelectFirstWithin(*app.Find("Screen")));
  EXPECT_EQ(keyboardOn(), "Screen/Bar/Menu");
}

TEST_F(ControlsTest, TabReadsAScrolledListWhereItShowsNotWhereItsRowsHaveScrolledTo) {
  // The first card has scrolled up out of the window, past the bar and the top of the screen.
  Show({Box("Window", {0, 0, 1280, 560}, R"("Image": {}, "RectMask": {},
                 "ScrollView": {"content": "./Page", "horizontal": false})",
            Box("Page", {0, 0, 1280, 1000}, "",
                List({Box("First", {20, 850, 200, 140}, kButton), Box("Second", {20, 400, 200, 140}, kButton)}))),
        Box("Bar", {0, 640, 1280, 80}, "", Box("Menu", {1200, 16, 48, 48}, kButton))});
  // By position alone First, at 850 to 990, would come before Menu at 656 to 704. It is read as
  // part of its window, which ends at 560, and so comes after the bar.
  for (const char* name : {"Bar/Menu", "Window/Page/First", "Window/Page/Second"}) {
    user.Press(Key::Tab);
    EXPECT_EQ(Selection().Selected() ? Selection().Selected()->ObjectPath() : "nothing", std::string("Screen/") + name);
  }
}

TEST_F(ControlsTest, TabReadsCardsSideBySideWhereTheyStandThoughTheFirstHasItsControlsLowerDown) {
  // A picture fills the top of the first card, above its only control; the card beside it starts with its controls.
  // Each card draws its face behind them.
  Show({Box("Picture", {20, 100, 300, 500}, "",
            List({Box("Face", {0, 0, 300, 500}), Box("Show", {20, 20, 200, 40}, kButton)})),
        Box("Choices", {340, 300, 300, 300}, "",
            List({Box("Face", {0, 0, 300, 300}), Box("Sun", {20, 240, 200, 40}, kButton)})),
        Box("Count", {660, 500, 300, 100}, "",
            List({Box("Face", {0, 0, 300, 100}), Box("Click", {20, 40, 100, 40}, kButton)}))});
  // The three cards share a top edge at 600, so they are read from left to right. By the buttons
  // alone, Show at 120 to 160 would come after Sun and Click, both at 540 to 580.
  for (const char* name : {"Picture/Show", "Choices/Sun", "Count/Click"}) {
    user.Press(Key::Tab);
    EXPECT_EQ(Selection().Selected() ? Selection().Selected()->ObjectPath() : "nothing", std::string("Screen/") + name);
  }
}

TEST_F(ControlsTest, AControlThatComesAsTheOneWithTheKeyboardGoesTakesItsPlace) {
  // The last step's Next gives way to the button that orders what was configured.
  Show({Box("Done", {0, 300, 400, 100}, "", Box("Order", {100, 20, 200, 50}, kButton)),
        Box("Steps", {0, 0, 400, 50}, "",
            List({Box("Back", {0, 0, 100, 50}, kButton), Box("Next", {100, 0, 100, 50}, kButton)}))});
  app.Find("Done")->SetActive(false);
  app.Step();
  Selection().Select(app.Find("Steps/Next"), true);
  app.Step();
  // Both changes are made before the next step, so the selection finds Next gone and Order new at
  // the same time. It then prefers the newcomer to Back, the neighbour of Next.
  app.Find("Steps/Next")->SetActive(false);
  app.Find("Done")->SetActive(true);
  app.Step(2);
  EXPECT_EQ(Selection().Selected(), app.Find("Done/Order"));
  EXPECT_TRUE(Selection().WasMadeByKeyboard());
  // Where nothing comes in its place, its neighbour has it, as before.
  app.Find("Done")->SetActive(false);
  // Next is still hidden, so Back is the one control left to take the keyboard.
  app.Step(2);
  EXPECT_EQ(Selection().Selected(), app.Find("Steps/Back"));
}

TEST_F(ControlsTest, ASecondEnterPressesNoButtonBesideOneThatItsPressDisabled) {
  const std::string toggle = R"("Image": {}, "Toggle": {})";
  Show({Box("Form", {0, 0, 400, 50}, "",
            List({Box("Cancel", {0, 0, 100, 50}, kButton), Box("Send", {100, 0, 100, 50}, kButton)})),
        Box("Step", {0, 300, 400, 50}, "",
            List({Box("Pick", {0, 0, 100, 50}, toggle), Box("Back", {100, 0, 100, 50}, kButton),
                  Box("Next", {200, 0, 100, 50}, kButton)}))});
  // Each press is written down first and then disables its own button, except Back's, which leaves
  // it pressable. A second Enter that reached a neighbour would therefore show up in the journal.
  for (const char* name : {"Cancel", "Send", "Back", "Next"}) {
    Button& button = *app.Find<Button>(name);
    Note(button.onClick, name);
    const bool staysPressable = std::string(name) == "Back";
    button.onClick.Add(&button, [&button, staysPressable] { button.SetInteractable(staysPressable); });
  }
  Note(app.Find<Toggle>("Pick")->onValueChanged, "pick");
  // Tabs until the named control has the keyboard, ten times at most so that a wrong order cannot
  // loop for ever. The steps after the first Enter give the selection time to move before the
  // second.
  const auto pressTwice = [&](const char* name) {
    for (int i = 0; i < 10 && Selection().Selected() != app.Find(name); ++i) user.Press(Key::Tab);
    user.Press(Key::Enter);
    app.Step(2);
    user.Press(Key::Enter);
    app.Step(2);
  };
  // Only buttons beside it: the keyboard waits on it, and has it again once it can be pressed.
  pressTwice("Send");
  EXPECT_EQ(Journal(), "Send ");
  EXPECT_EQ(Selection().Selected(), app.Find("Send"));
  // No Tab comes in between: the keyboard never left Send, so enabling it is enough for Enter to
  // work again.
  app.Find<Button>("Send")->SetInteractable(true);
  user.Press(Key::Enter);
  EXPECT_EQ(Journal(), "Send ");
  // A choice beside it takes the keyboard, and leaves Enter alone.
  pressTwice("Next");
  // The second Enter fell on the toggle Pick, which Enter does not flip, so no pick is written.
  EXPECT_EQ(Journal(), "Next ");
  EXPECT_EQ(Selection().Selected(), app.Find("Pick"));
  EXPECT_TRUE(Selection().WasMadeByKeyboard());
}

TEST_F(ControlsTest, AGroupKeepsOneToggleOnAmongInactiveOnesToo) {
  const std::string toggle = R"("Image": {}, "Toggle": {"group": "#Group"})";
  Show({Box("Group", {0, 0, 400, 100}, R"("ToggleGroup": {})",
            List({Box("A", {0, 0, 100, 100}, toggle), Box("B", {200, 0, 100, 100}, toggle)}))});
  Note(app.Find<Toggle>("A")->onValueChanged, "a");
  Note(app.Find<Toggle>("B")->onValueChanged, "b");
  user.Click("A");
  // A second click would switch A off and leave the group with none on, so nothing changes and
  // nothing is written.
  user.Click("A");
  EXPECT_EQ(Journal(), "a=true ");
  app.Find("Group")->SetActive(false);
  app.Find<Toggle>("B")->SetIsOn(true);
  // The toggles keep each other in check while their group is inactive, and the one going off
  // reports before the one going on.
  EXPECT_EQ(Journal(), "a=false b=true ");
}

TEST_F(ControlsTest, AToggleGivenItsGroupBackIsSwitchedOffByTheOthersAgain) {
  const std::string toggle = R"("Image": {}, "Toggle": {"group": "#Group"})";
  Show({Box("Group", {0, 0, 400, 100}, R"("ToggleGroup": {})",
            List({Box("A", {0, 0, 100, 100}, toggle), Box("B", {200, 0, 100, 100}, toggle)}))});
  Toggle& a = *app.Find<Toggle>("A");
  Toggle& b = *app.Find<Toggle>("B");
  // An empty reference takes A out of the group, so B can go on below without touching it.
  a.SetGroup({});
  b.SetIsOn(true);  // The group lets go of A, which has left it.
  a.SetGroup(app.Find<ToggleGroup>("Group"));
  Note(a.onValueChanged, "a");
  Note(b.onValueChanged, "b");
  a.SetIsOn(true);
  b.SetIsOn(true);
  // B is on when the notes begin, so switching A on first turns B off. The second pair is the one
  // that fails if the group does not know A again.
  EXPECT_EQ(Journal(), "b=false a=true a=false b=true ");
}

TEST_F(ControlsTest, ASelectedToggleFlipsOnSpaceAndLeavesEnterToTheDialog) {
  Show({Box("Tick", {0, 0, 100, 100}, R"("Image": {}, "Toggle": {})")});
  Note(app.Find<Toggle>("Tick")->onValueChanged, "tick");
  user.Click("Tick");
  user.Press(Key::Enter);
  user.Press(Key::KeypadEnter);
  user.Press(Key::Space);
  // The click gives true and Space gives false. Had either Enter flipped the toggle, there would
  // be more words here.
  EXPECT_EQ(Journal(), "tick=true tick=false ");
}

TEST_F(ControlsTest, ASliderFollowsPointerAndKeysAndReportsClampedChangesOnly) {
  Show({Box("Level", {100, 100, 400, 20},
            R"("Image": {}, "Slider": {"maxValue": 4, "wholeNumbers": true, "handleRect": "./Handle"})",
            Box("Handle", {-10, 0, 20, 0}))});
  Slider& slider = *app.Find<Slider>("Level");
  Note(slider.onValueChanged, "value");
  user.Click(Vec2(390, 110));
  user.Drag("Handle", {-100, 0});
  user.Press(Key::LeftArrow);
  slider.SetValue(9);
  slider.SetValue(7);
  slider.SetMaxValue(2);
  // The slider spans 100 to 500 for values 0 to 4. The click at 390 is 2.9, rounded to 3; 100
  // pixels back make 2, and the arrow key 1. Setting 9 is held to 4, setting 7 gives 4 again and
  // is not reported, and the lower maximum brings it down to 2.
  EXPECT_EQ(Journal(), "value=3 value=2 value=1 value=4 value=2 ");
}

TEST_F(ControlsTest, TheTintFollowsThePointerTheKeyboardAndTheGroupAbove) {
  Show({Box("Form", {0, 0, 400, 400}, R"("CanvasGroup": {})", Box("Save", {100, 100, 200, 50}, kButton))});
  const StateColors colors;
  // Lets 0.2 seconds pass before reading, so that a tint that changes gradually has time to
  // arrive.
  const auto tint = [&] {
    app.StepSeconds(0.2);
    return ToHtml(app.Find<Graphic>("Save")->Tint());
  };
  user.Hover("Save");
  EXPECT_EQ(tint(), ToHtml(colors.highlighted));
  user.MouseDown();
  EXPECT_EQ(tint(), ToHtml(colors.pressed));
  user.MouseUp();
  // The click has left Save selected, yet once the pointer is gone the tint is the normal one. The
  // selected colour appears when Tab makes the selection.
  user.Send(MouseLeftWindow{});
  EXPECT_EQ(tint(), ToHtml(colors.normal));
  user.Press(Key::Tab);
  EXPECT_EQ(tint(), ToHtml(colors.selected));
  app.Find<CanvasGroup>("Form")->interactable = false;
  EXPECT_EQ(tint(), ToHtml(colors.disabled));
}

TEST_F(ControlsTest, ASliderFollowsThePointerOnScaledCameraAndWorldCanvases) {
  // Each shows a unit as two pixels, with the slider in the middle of the screen.
  const std::string canvases[] = {
      R"("Canvas": {}, "CanvasScaler": {"scaleFactor": 2})",
      R"("Canvas": {"mode": "Camera", "camera": "#Eye"}, "CanvasScaler": {"scaleFactor": 2})",
      R"("Canvas": {"mode": "World", "camera": "#Eye"})"};
  // For the world canvas the camera stands 180 units away with a 90 degree view, so it sees 2 ×
  // 180 = 360 units of height, which fill 720 pixels.
  for (const std::string& canvas : canvases) {
    const Ref<Scene> scene = app.Load(R"([
        {"name": "Eye", "position": [0, 0, -180], "components": {"Camera": {"fieldOfView": 90}}},
        {"name": "Screen", "children": [{"name": "Level", "components": {
           "Rectangle": {"pin": "MiddleCenter", "size": [200, 20]}, "Image": {}, "Slider": {}}}],
         "components": {)" + canvas + "}}]");
    // The slider's 200 units are 400 pixels wide. The drag starts in its middle, at 0.5, and 100
    // pixels add a quarter.
    user.Drag("Level", {100, 0});
    EXPECT_NEAR(app.Find<Slider>("Level")->Value(), 0.75, 1e-3) << canvas;
    // The next round loads objects of the same names, so this scene has to go before Find looks
    // for them again.
    Scenes().Unload(scene);
    app.Step();
  }
}

TEST_F(ControlsTest, AControlMayBeDestroyedByItsOwnEvent) {
  const auto doomed = [](const std::string& type) {
    return Box(type, {100, 100, 200, 50}, fmt::format(R"("Image": {{}}, "{}": {{}})", type));
  };
  Show({doomed("Button"), doomed("Toggle"), doomed("Slider"), doomed("InputField")});
  // The handler holds a reference, so the object's memory outlasts DestroyNow while its own signal
  // is still being raised.
  const auto destroyOn = [&](auto& hook, const std::string& name) {
    const Ref<SceneObject> object = app.Find(name);
    hook.Add(object.Get(), [object] { object->DestroyNow(); });
  };
  destroyOn(app.Find<Button>("Button")->onClick, "Button");
  destroyOn(app.Find<Toggle>("Toggle")->onValueChanged, "Toggle");
  destroyOn(app.Find<Slider>("Slider")->onValueChanged, "Slider");
  destroyOn(app.Find<InputField>("InputField")->onValueChanged, "InputField");
  // The four controls lie on the same spot, the later ones in front, so they are used from the
  // last to the first and each one uncovers the next. The field goes at the first letter, and the
  // rest of the text must do no harm.
  user.Fill("InputField", "gone after one letter");
  user.Drag("Slider", {50, 0});
  user.Click("Toggle");
  user.Click("Button");
  // With no control left, Tab has to cope with a selection that has nowhere to go.
  user.Press(Key::Tab);
  EXPECT_EQ(app.Find("Screen")->ChildCount(), 0);
}

class ScrollingTest : public ControlScene {
 protected:
  /// A 300 pixel window on a page of 1000, at its foot; on the page lies a strip that scrolls sideways.
  ScrollingTest() {
    const std::string strip =
        Box("Strip", {0, 0, 300, 100}, R"("Image": {}, "ScrollView": {"content": "./Cards", "vertical": false})",
            Box("Cards", {0, 0, 900, 100}, kButton));
    // The window covers 100 to 400 across and 300 to 600 up. The strip fills the lowest 100 pixels
    // of it, so a drag that starts there meets both scroll views.
    Show({Box("Window", {100, 300, 300, 300},
              R"("Image": {}, "RectMask": {},
                 "ScrollView": {"content": "./Page", "horizontal": false, "verticalScrollbar": "#Bar"})",
              Box("Page", {0, 0, 300, 1000}, "", List({strip, Box("Top", {0, 950, 300, 50}, kButton)}))),
          Box("Bar", {400, 300, 20, 300},
              R"("Image": {}, "Scrollbar": {"direction": "BottomToTop", "handleRect": "./Grip"})", Box("Grip", {}))});
  }
  // Anchors and pivot lie at the lower left, so this is the offset from the parent's corner: 0
  // with the page at its foot, and 300 - 1000 = -700 at its top.
  Vec2 Position(const std::string& name) { return app.Find<Rectangle>(name)->AnchoredPosition(); }
};

TEST_F(ScrollingTest, NestedViewsShareDragsByDirectionAndADragIsNoClick) {
  Note(app.Find<Button>("Cards")->onClick, "card");
  user.Drag(Vec2(300, 350), {-120, 8});
  EXPECT_EQ(Position("Cards"), Vec2(-120, 0));
  // This drag starts on the strip too, but is mostly vertical, so the strip passes it to the page
  // and the cards stay where they were.
  user.Drag(Vec2(300, 380), {8, -80});
  EXPECT_EQ(Position("Page"), Vec2(0, -80));
  EXPECT_EQ(Position("Cards"), Vec2(-120, 0));
  EXPECT_EQ(Journal(), "");
}

TEST_F(ScrollingTest, AFlickGlidesAndAPullSpringsBack) {
  // The page is already at its foot, so an upward flick pulls it past its limit, and it has to
  // come back to 0.
  user.Flick(Vec2(250, 550), {0, 100});
  EXPECT_GT(Position("Page").y, 20);
  app.StepSeconds(2);
  EXPECT_NEAR(Position("Page").y, 0, 0.02);
  user.Flick(Vec2(250, 550), {0, -100});
  app.StepSeconds(1);
  // The finger moved 100 pixels; the rest is the glide after it was lifted.
  EXPECT_LT(Position("Page").y, -200);
}

TEST_F(ScrollingTest, WheelAndBarMoveThePageAndTheUserScrollsToWhatIsClipped) {
  user.Wheel(Vec2(250, 550), 2);
  // Two notches move the page 60 pixels each, towards its top.
  EXPECT_EQ(Position("Page").y, -120);
  EXPECT_FLOAT_EQ(app.Find<Scrollbar>("Bar")->Size(), 0.3f);
  // The grip takes 0.3 of the 300 pixel bar and has 210 to travel. Moving it 105 is half of that,
  // so the page goes half of its 700: -120 - 350 = -470.
  user.Drag("Grip", {0, 105});
  EXPECT_NEAR(Position("Page").y, -470, 0.1);
  Note(app.Find<Button>("Top")->onClick, "top");
  // At -470 the window shows 470 to 770 of the page, while Top lies at 950 to 1000. Clicking by
  // name therefore scrolls first, as a user would.
  user.Click("Top");
  EXPECT_EQ(Journal(), "top ");
  EXPECT_NEAR(app.Find<Scrollbar>("Bar")->Value(), 1, 1e-4);
}

TEST_F(ControlsTest, AScrollViewCentresAPartAsFarAsItsLimitsAllow) {
  Show({Box(
      "Window", {100, 300, 300, 300}, R"("Image": {}, "RectMask": {},
                 "ScrollView": {"content": "./Page", "horizontal": false, "movementType": "Clamped"})",
      Box("Page", {0, 0, 300, 1000}, "", List({Box("Middle", {0, 500, 300, 40}), Box("Low", {0, 20, 300, 40})})))});
  const Ref<ScrollView> view = app.Find<ScrollView>("Window");
  // The part's middle is at 520 of the page and the window's at 150, so the page moves to -370,
  // within its limits of -700 and 0. Low, with its middle at 40, would need +110 and is held at 0.
  view->Centre(*app.Find<Rectangle>("Window/Page/Middle"));
  EXPECT_EQ(user.Locate("Middle"), Vec2(250, 450));
  view->Centre(*app.Find<Rectangle>("Window/Page/Low"));
  EXPECT_EQ(user.Locate("Low"), Vec2(250, 340)) << "The page stops at its foot";
}

TEST_F(ControlsTest, AScrollSnapRestsOnTheNearestPage) {
  Show({Box("Pager", {400, 100, 400, 100}, R"("Image": {}, "ScrollView": {"content": "./Pages"}, "ScrollSnap": {})",
            Box("Pages", {}, "", List({Box("P0", {}), Box("P1", {}), Box("P2", {})})))});
  Note(app.Find<ScrollSnap>("Pager")->onPageChange, "page");
  // A page is 400 pixels wide, so 150 is less than half and the first page comes back. The 250 of
  // the second drag pass the middle and turn to P1.
  user.Drag(Vec2(600, 150), {-150, 0});
  app.StepSeconds(1);
  user.Drag(Vec2(600, 150), {-250, 0});
  app.StepSeconds(1);
  EXPECT_EQ(user.Locate("P1"), Vec2(600, 150));
  // Past the last page the number is held to it, so this reports page 2.
  app.Find<ScrollSnap>("Pager")->ChangePage(7);
  EXPECT_EQ(Journal(), "page=1 page=2 ");
}

TEST_F(ControlsTest, AScrollSnapTurnsAPageForEachWholeNotchOfTheWheelUpToTheLast) {
  Show({Box("Pager", {400, 100, 400, 100}, R"("Image": {}, "ScrollView": {"content": "./Pages"}, "ScrollSnap": {})",
            Box("Pages", {}, "",
                List({Box("P0", {}), Box("P1", {}), Box("P2", {}), Box("P3", {}), Box("P4", {}), Box("P5", {})})))});
  const ScrollSnap& snap = *app.Find<ScrollSnap>("Pager");
  struct Turn {
    Vec2 notches;
    int page;
  };
  // Down and to the right turn onwards; a fine wheel's small steps add up, but not with those made the other way.
  const Turn turns[] = {{{0, -3}, 3},    {{0, 0.4f}, 3}, {{0, 0.4f}, 3},  {{0, 0.4f}, 2}, {{0, -0.6f}, 2},
                        {{0, -0.6f}, 3}, {{0, -50}, 5},  {{-1.5f, 0}, 4}, {{0, 1.5f}, 2}, {{0, 1e30f}, 0}};
  user.Hover(Vec2(600, 150));
  // Three turns of 0.4 make 1.2, which turns one page. The first -0.6 goes the other way and
  // starts a new sum, so it takes a second to turn back. Left and up count together: -1.5 turns
  // one page and leaves a half, which with the next 1.5 makes two. The huge last value must be
  // limited before it becomes a page count.
  for (const Turn& turn : turns) {
    user.Send(WheelTurned{turn.notches});
    EXPECT_EQ(snap.CurrentPage(), turn.page) << turn.notches.x << "," << turn.notches.y;
  }
  // The page number is checked right after the wheel; the pages themselves get a second to slide
  // into place.
  app.StepSeconds(1);
  EXPECT_EQ(user.Locate("P0"), Vec2(600, 150));
}

/// Dropdowns and what they open: a list of toggles, each with its label.
class DropdownTest : public ControlScene {
 protected:
  // One item serves as the model for the rows. The list is placed 100 pixels below its dropdown,
  // which in these tests stands 20 above the foot of the screen, so left there it would reach down
  // to -80.
  static std::string OpenedList() {
    const std::string item =
        Box("Item", {0, 0, 200, 40}, R"("Image": {}, "Toggle": {})", Box("Text", {0, 0, 200, 40}, R"("Label": {})"));
    return Box("List", {0, -100, 200, 100}, R"("RectMask": {}, "ScrollView": {"content": "./Items"})",
               Box("Items", {0, 0, 200, 40}, "", item));
  }
};

TEST_F(DropdownTest, ChoosesByClickAndKeysAndClosesBeside) {
  const std::string list = OpenedList();
  Show({Box("Country", {100, 20, 200, 40}, R"("Image": {}, "Dropdown": {"listTemplate": "./List",
                "options": ["Austria", "Belgium", "Chile", "Denmark", "Égypte"]})",
            list),
        Box("Save", {600, 400, 100, 50}, kButton)});
  Note(app.Find<Dropdown>("Country")->onValueChanged, "value");
  Note(app.Find<Button>("Save")->onClick, "save");
  user.Choose("Country", "Denmark");
  // Choosing leaves the dropdown selected, so Enter opens it again, the typed letter goes to
  // Égypte and the next Enter takes it.
  user.Press(Key::Enter);
  user.Type("é");
  user.Press(Key::Enter);
  user.Click("Country");
  // This is the middle of Save, yet the click does no more than close the list: no save is in the
  // journal.
  user.Click(Vec2(650, 425));
  EXPECT_EQ(Journal(), "value=3 value=4 ");
  EXPECT_FALSE(app.Find<Dropdown>("Country")->IsOpen());
}

TEST_F(DropdownTest, AListClosedByAKeyShowsTheKeyboardBackOnItsDropdownAndOneClosedByAClickDoesNot) {
  const std::string list = OpenedList();
  Show({Box("Country", {100, 20, 200, 40}, R"("Image": {}, "Dropdown": {"listTemplate": "./List",
                "options": ["Austria", "Belgium", "Chile"]})",
            list)});
  const Ref<SceneObject> country = app.Find("Country");
  // Escape leaves without choosing and Enter takes the row that is current; both must give the
  // keyboard back in the same way.
  for (const Key closing : {Key::Escape, Key::Enter}) {
    Selection().Select(country, true);
    user.Press(Key::Space);
    ASSERT_TRUE(app.Find<Dropdown>("Country")->IsOpen());
    user.Press(closing);
    EXPECT_FALSE(app.Find<Dropdown>("Country")->IsOpen());
    EXPECT_EQ(Selection().Selected(), country);
    EXPECT_TRUE(Selection().WasMadeByKeyboard()) << (closing == Key::Escape ? "Escape" : "Enter");
  }
  user.Choose("Country", "Chile");
  EXPECT_EQ(Selection().Selected(), country);
  // The dropdown is selected as before, but the choice was made by pointer, so it carries no
  // keyboard mark.
  EXPECT_FALSE(Selection().WasMadeByKeyboard());
}

TEST_F(DropdownTest, FindsATypedNameWhateverItsCaseAndHowItsAccentIsTyped) {
  const std::string list = OpenedList();
  Show({Box("Street", {100, 20, 200, 40}, R"("Image": {}, "Dropdown": {"listTemplate": "./List",
                "options": ["Strand", "Stra\u00DFe", "E\u0301cole", "\u00C9tang"]})",
            list)});
  Note(app.Find<Dropdown>("Street")->onValueChanged, "value");
  for (const std::string typed : {"STRASS", "\u00C9co", "e\u0301t"}) {
    user.Click("Street");
    // Sends one code point at a time, so the e and the accent that follows it arrive as two
    // separate inputs. The search has to join them before it compares.
    for (std::size_t offset = 0; offset < typed.size();) {
      const std::size_t start = offset;
      NextCodePoint(typed, offset);
      user.Type(typed.substr(start, offset - start));
    }
    user.Press(Key::Enter);
    // Two seconds pass between the words, so that each is typed as a search of its own.
    app.StepSeconds(2);
  }
  // STRA fits both Strand and Straße, and the S after it decides for the second. The other two
  // words write their accent the opposite way from the option they must find.
  EXPECT_EQ(Journal(), "value=1 value=2 value=3 ");
}

TEST_F(ControlsTest, AColourPickerKeepsItsHueThroughBlack) {
  Show({Box("Picker", {100, 100, 300, 300}, R"("ColorPicker": {})",
            List({Box("Shade", {0, 100, 300, 200}, R"("ColorPickerArea": {})"),
                  Box("Hue", {0, 0, 300, 30}, R"("ColorPickerArea": {"channel": "Hue"})")}))});
  // 200 of the 300 pixels of the hue strip are two thirds of the circle, which is blue.
  user.Click(Vec2(300, 115));
  // The drag ends below the area and is held to its lower edge, where the colour is black. Black
  // has no hue of its own, so the picker must keep the hue apart from the colour.
  user.Drag("Shade", {0, -150});
  EXPECT_EQ(ToHtml(app.Find<ColorPicker>("Picker")->Value()), "#000000FF");
  // Ends beyond the upper right corner, held to full saturation and brightness; a hue lost at
  // black would give another colour than pure blue here.
  user.Drag("Shade", {200, 150});
  EXPECT_EQ(ToHtml(app.Find<ColorPicker>("Picker")->Value()), "#0000FFFF");
}

}  // namespace
}  // namespace veltora
