#include "engine/input/devices/input.h"
#include "engine/system/invocation.h"
#include "engine/text/culture.h"
#include "engine/ui/controls/input_field.h"
#include "kit/dispatch/command_args_dispatch.h"
#include "kit/dispatch/keyboad_press_behaviour.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(DispatchTest, CommandLineOptionsReachTheirHooks) {
  TestApp app;
  Slot<Invocation>().arguments = {"veltora", "-kiosk", "-level", "3"};
  app.Load(R"([{"name": "Menu"}, {"name": "Help", "active": false}, {"name": "Options", "components": {
      "CommandArgsDispatch": {
        "commandFlags": [{"flag": "-kiosk", "stateEventInv": {"target": "#Menu", "call": "SetActive"}},
                         {"flag": "-quiet", "stateEventFalse": {"target": "#Help", "call": "SetActive", "with": true}}],
        "commandInt": [{"flag": "-level", "stateEvent": {"target": "#Menu", "call": "layer"}},
                       {"flag": "-floor", "defaultValue": 7, "stateEvent": {"target": "#Help", "call": "layer"}}]}}}])");
  EXPECT_FALSE(app.Find("Menu")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Help")->IsActiveSelf());
  EXPECT_EQ(app.Find("Menu")->layer, 3);
  EXPECT_EQ(app.Find("Help")->layer, 7);
}

TEST(DispatchTest, FlagsComeFirstThenIntegersThenFloats) {
  TestApp app;
  SetCurrentCulture("fr-FR");
  Slot<Invocation>().arguments = {"veltora", "-scale", "2.5", "-level", "x", "-kiosk"};
  const Ref<CommandArgsDispatch> dispatch = SceneObject::Create("Options")->Add<CommandArgsDispatch>();
  dispatch->commandFloats = {{"-scale", 1}, {"-zoom", 0.5f}};
  dispatch->commandInt = {{"-level", 4}};
  dispatch->commandFlags = {{"-kiosk"}, {"-quiet"}};
  std::string heard;
  const Object owner;
  for (auto& item : dispatch->commandFloats)
    item.stateEvent.Add(&owner, [&](float v) { heard += fmt::format("{} ", v); });
  dispatch->commandInt[0].stateEvent.Add(&owner, [&](int v) { heard += fmt::format("{} ", v); });
  dispatch->commandFlags[0].stateEventTrue.Add(&owner, [&] { heard += "kiosk "; });
  // An absent flag: its value, its negation, then the hook for false.
  auto& quiet = dispatch->commandFlags[1];
  quiet.stateEvent.Add(&owner, [&](bool v) { heard += fmt::format("quiet={} ", v); });
  quiet.stateEventInv.Add(&owner, [&](bool v) { heard += fmt::format("loud={} ", v); });
  quiet.stateEventTrue.Add(&owner, [&] { heard += "quiet "; });
  quiet.stateEventFalse.Add(&owner, [&] { heard += "not-quiet "; });
  dispatch->Dispatch();
  EXPECT_EQ(heard, "kiosk quiet=false loud=true not-quiet 4 2.5 0.5 ");
}

TEST(DispatchTest, AHookThatChangesTheOptionsEndsTheWalkOfTheirListOnly) {
  TestApp app;
  Slot<Invocation>().arguments = {"veltora", "-kiosk", "-level", "3", "-scale", "2"};
  const Ref<CommandArgsDispatch> dispatch = SceneObject::Create("Options")->Add<CommandArgsDispatch>();
  dispatch->commandFlags = {{"-kiosk"}, {"-quiet"}};
  dispatch->commandInt = {{"-level"}};
  dispatch->commandFloats = {{"-scale"}, {"-zoom"}};
  std::string heard;
  const Object owner;
  bool grow = true;
  dispatch->commandFlags[0].stateEvent.Add(&owner, [&](bool) {
    heard += "kiosk ";
    // Far more than the list can hold without moving.
    if (std::exchange(grow, false)) dispatch->commandFlags.resize(64);
  });
  dispatch->commandFlags[0].stateEventTrue.Add(&owner, [&] { heard += "true "; });
  dispatch->commandFlags[1].stateEventFalse.Add(&owner, [&] { heard += "quiet "; });
  dispatch->commandInt[0].stateEvent.Add(&owner, [&](int level) { heard += fmt::format("{} ", level); });
  dispatch->commandFloats[0].stateEvent.Add(&owner, [&](float scale) {
    heard += fmt::format("{} ", scale);
    dispatch->commandFloats.clear();
  });
  dispatch->Dispatch();
  EXPECT_EQ(heard, "kiosk 3 2 ");
  heard.clear();
  dispatch->Dispatch();
  EXPECT_EQ(heard, "kiosk true quiet 3 ");
}

TEST(DispatchTest, AKeyCombinationCountsForOneFrameOrWhileHeld) {
  TestApp app;
  app.Load(R"([{"name": "Keys", "components": {"KeyboadPressBehaviour": {"keyItems": [
      {"keys": ["LeftControl", "P"]}, {"keys": ["LeftControl", "P"], "checkFramePress": false}]}}}])");
  const auto& items = app.Find<KeyboadPressBehaviour>("Keys")->keyItems;
  const auto after = [&](KeyChanged change) {
    Input().Post(change);
    app.Step();
    return std::pair(items[0].State(), items[1].State());
  };
  EXPECT_EQ(after({Key::P, true}), std::pair(false, false));
  EXPECT_EQ(after({Key::LeftControl, true}), std::pair(true, true));
  EXPECT_EQ(after({Key::Q, true}), std::pair(false, true));
  EXPECT_EQ(after({Key::P, false}), std::pair(false, false));
}

TEST(DispatchTest, AKeyThatAFieldUsesIsNoShortcut) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Name", "components": {"Image": {}, "InputField": {"textLabel": "./Text"}},
       "children": [{"name": "Text", "components": {"Label": {}}}]}]},
    {"name": "Keys", "components": {"KeyboadPressBehaviour": {"keyItems": [{"keys": ["LeftArrow"]}]}}}])");
  const auto& item = app.Find<KeyboadPressBehaviour>("Keys")->keyItems[0];
  const auto pressed = [&] {
    Input().Post(KeyChanged{Key::LeftArrow, true});
    Input().Post(KeyChanged{Key::LeftArrow, false});
    app.Step();
    const bool state = item.State();
    app.Step();
    return state;
  };
  app.Find<InputField>("Name")->BeginEdit();
  app.Step();
  EXPECT_FALSE(pressed());
  app.Find<InputField>("Name")->EndEdit();
  EXPECT_TRUE(pressed());
}

TEST(DispatchTest, AHeldKeyThatAFieldUsesStaysNoShortcutBetweenItsRepeats) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Name", "components": {"Image": {}, "InputField": {"textLabel": "./Text"}},
       "children": [{"name": "Text", "components": {"Label": {}}}]}]},
    {"name": "Keys", "components": {"KeyboadPressBehaviour": {"keyItems": [
      {"keys": ["LeftArrow"], "checkFramePress": false}, {"keys": ["LeftControl", "S"]}]}}}])");
  auto& item = app.Find<KeyboadPressBehaviour>("Keys")->keyItems[0];
  const auto& save = app.Find<KeyboadPressBehaviour>("Keys")->keyItems[1];
  int changes = 0;
  const Object owner;
  item.onKeysPressed.Add(&owner, [&](bool) { ++changes; });
  app.Find<InputField>("Name")->BeginEdit();
  Input().Post(KeyChanged{Key::LeftControl, true});
  app.Step();
  // The key repeats every other frame while it is held.
  for (int frame = 0; frame < 6; ++frame) {
    if (frame % 2 == 0) Input().Post(KeyChanged{Key::LeftArrow, true});
    app.Step();
  }
  EXPECT_EQ(changes, 0);
  Input().Post(KeyChanged{Key::LeftArrow, false});
  app.Step();
  app.Find<InputField>("Name")->EndEdit();
  Input().Post(KeyChanged{Key::LeftArrow, true});
  app.Step(2);
  EXPECT_TRUE(item.State());
  EXPECT_EQ(changes, 1);
  // Control went down in the field, but S after it is a shortcut again.
  Input().Post(KeyChanged{Key::S, true});
  app.Step();
  EXPECT_TRUE(save.State());
}

TEST(DispatchTest, AnEmptyCombinationNeedsNoFreshKeyAndADisabledWatchKeepsItsStates) {
  TestApp app;
  app.Load(R"([{"name": "Keys", "components": {"KeyboadPressBehaviour": {"keyItems": [
      {"keys": []}, {"keys": [], "checkFramePress": false}, {"keys": ["S"], "checkFramePress": false}]}}}])");
  const auto watch = app.Find<KeyboadPressBehaviour>("Keys");
  std::string heard;
  Object listener;
  auto& held = watch->keyItems[2];
  held.onKeysPressEvent.Add(&listener, [&] { heard += "down "; });
  held.onKeysReleaseEvent.Add(&listener, [&] { heard += "up "; });
  held.onKeysPressed.Add(&listener, [&](bool pressed) { heard += pressed ? "true " : "false "; });
  app.Step(2);
  EXPECT_FALSE(watch->keyItems[0].State());
  EXPECT_TRUE(watch->keyItems[1].State());

  Input().Post(KeyChanged{Key::S, true});
  app.Step();
  watch->SetEnabled(false);
  Input().Post(KeyChanged{Key::S, false});
  app.Step(2);
  EXPECT_EQ(heard, "down true ");
  EXPECT_TRUE(held.State());
  watch->SetEnabled(true);
  app.Step();
  EXPECT_EQ(heard, "down true up false ");
}

TEST(DispatchTest, AHookThatChangesTheCombinationsOrStopsTheWatchEndsTheFramesWalk) {
  TestApp app;
  app.Load(R"([{"name": "Keys", "components": {"KeyboadPressBehaviour": {"keyItems": [
      {"keys": ["S"], "checkFramePress": false}, {"keys": ["S"], "checkFramePress": false}]}}}])");
  const auto watch = app.Find<KeyboadPressBehaviour>("Keys");
  std::string heard;
  Object listener;
  watch->keyItems[0].onKeysPressEvent.Add(&listener, [&] {
    heard += "a ";
    watch->keyItems.resize(64);
  });
  watch->keyItems[0].onKeysReleaseEvent.Add(&listener, [&] {
    heard += "A ";
    watch->SetEnabled(false);
  });
  watch->keyItems[1].onKeysPressed.Add(&listener, [&](bool pressed) { heard += pressed ? "b " : "B "; });
  Input().Post(KeyChanged{Key::S, true});
  app.Step();
  EXPECT_EQ(heard, "a ");
  app.Step();
  EXPECT_EQ(heard, "a b ");

  Input().Post(KeyChanged{Key::S, false});
  app.Step();
  EXPECT_EQ(heard, "a b A ");
  watch->SetEnabled(true);
  app.Step();
  EXPECT_EQ(heard, "a b A B ");
}

}  // namespace
}  // namespace veltora
