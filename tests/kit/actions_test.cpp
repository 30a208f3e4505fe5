/*
 * Applies the kit's moves and switches to small scenes and compares the result with strings of on
 * and off flags. Family gives a fresh tree that starts as 01011, and Doorbell records in heard
 * which overload a message reached. The TestApp comes first in each test, and its log supplies the
 * warnings that are counted. Later steps of a test start from the state the earlier ones left, so
 * their order matters.
 */
#include "engine/core/type_builder.h"
#include "kit/actions/actions_object.h"
#include "kit/actions/object_switches.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using Move = ActionsObject::ActionObjectType;

class Doorbell final : public Component {
 public:
  std::string heard;
  void Ring() { heard += "ring "; }
  void Ring(const std::string& tune) { heard += tune; }

  static void Describe(TypeBuilder<Doorbell>& type) {
    // Both overloads share the name Ring, so a message has to choose between them by whether it
    // passes its text.
    type.Operations(OVERLOAD(Ring), OVERLOAD(Ring, const std::string&));
  }
};

/// An inactive root with the children a, b and c, of which b is inactive, and a child of a.
struct Family {
  Family() {
    for (const int parent : {-1, 0, 0, 0, 1}) {
      // Each number is the index of an earlier member, so a parent exists before its children; the
      // 1 puts the fifth member under a.
      members.push_back(SceneObject::Create("Member", parent < 0 ? nullptr : members.at(parent)));
    }
    SetAllActive({members[0], members[2]}, false);
  }

  std::string Flags() const {
    std::string flags;
    for (const auto& member : members) flags += member->IsActiveSelf() ? '1' : '0';
    return flags;
  }

  std::vector<Ref<SceneObject>> members;
};

TEST(ActionsObject, EachMoveSwitchesJustItsObjects) {
  TestApp app;
  // Child and sibling moves reach one level: DisableChild on the root turns 01011 into 00001 and
  // leaves a's child on, while ToggleSibilings on a keeps a, switches b on and c off for 01101.
  // The value 99 changes nothing.
  const std::tuple<Move, int, const char*> cases[] = {{Move::EnableObject, 2, "01111"},
                                                      {Move::DisableObject, 1, "00011"},
                                                      {Move::ToggleObject, 1, "00011"},
                                                      {Move::EnableChild, 0, "01111"},
                                                      {Move::DisableChild, 0, "00001"},
                                                      {Move::ToggleChild, 0, "00101"},
                                                      {Move::EnableSibilings, 1, "01111"},
                                                      {Move::DisableSibilings, 1, "01001"},
                                                      {Move::ToggleSibilings, 1, "01101"},
                                                      {Move::EnableObjectAndDisableSibilings, 2, "00101"},
                                                      {Move::EnableObjectAndDisableSibilings, 0, "11011"},
                                                      {static_cast<Move>(99), 1, "01011"}};
  for (const auto& [move, target, flags] : cases) {
    const Family family;
    ActionsObject{move, family.members.at(target)}.Process();
    EXPECT_EQ(family.Flags(), flags) << EnumName(move);
  }
  EXPECT_EQ(app.log.Count("Action Object : Member has no parent"), 1);
}

TEST(ActionsBehaviour, RunsPastMissingTargetsWhenDisabledOrEnabledAsAsked) {
  TestApp app;
  const Ref<SceneObject> door = SceneObject::Create("Door");
  const Ref<Doorbell> bell = door->Add<Doorbell>();
  const Ref<ActionsBehaviour> behaviour = door->Add<ActionsBehaviour>();
  const Ref<SceneObject>& target = door;
  behaviour->processOnDisable = true;
  // The first three actions lack a target, a component and a function; each warns and the run goes
  // on. The last flag of a message decides whether its text is passed, so "unused" is dropped and
  // Ring() runs.
  behaviour->actions = {{Move::ToggleChild},
                        {Move::EnableComponent},
                        {Move::SendMessage, target},
                        {Move::SendMessage, target, {}, "Ring", "unused"},
                        {Move::SendMessage, target, {}, "Ring", "waltz", true},
                        {Move::ToggleComponent, {}, bell}};
  behaviour->SetEnabled(false);
  // This must run nothing: a second run would repeat the text and toggle the bell back on.
  behaviour->SetEnabled(true);
  EXPECT_EQ(bell->heard, "ring waltz");
  EXPECT_FALSE(bell->IsEnabled());
  for (const char* warning : {"target not set", "target component not set", "function not set"}) {
    EXPECT_EQ(app.log.Count(warning), 1) << warning;
  }

  behaviour->processOnDisable = false;
  behaviour->processOnEnable = true;
  behaviour->actions = {{Move::ToggleComponent, {}, bell}};
  behaviour->SetEnabled(false);
  EXPECT_FALSE(bell->IsEnabled());
  behaviour->SetEnabled(true);
  EXPECT_TRUE(bell->IsEnabled());
}

TEST(ObjectSwitches, ApplyInOrderAndOnlySetStateSkipsARepeat) {
  TestApp app;
  const Family family;
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const Ref<ActiveGameObjects> lists = panel->Add<ActiveGameObjects>();
  // The null is passed over. The inactive list is applied after the active one, so a, which is in
  // both, ends off and 01011 becomes 10011.
  lists->activeList = {nullptr, family.members[0], family.members[1]};
  lists->inactiveList = {family.members[1]};
  lists->SetActive();
  EXPECT_EQ(family.Flags(), "10011");

  const Ref<GameobjectsToggle> toggle = panel->Add<GameobjectsToggle>();
  toggle->targets = {family.members[1]};
  app.Step();
  EXPECT_EQ(family.Flags(), "11011");
  lists->SetActive();
  // The toggle last applied on, so this does nothing although the lists have since switched a off;
  // SetOn applies its state regardless.
  toggle->SetState(true);
  EXPECT_EQ(family.Flags(), "10011");
  toggle->SetOn();
  EXPECT_EQ(family.Flags(), "11011");
}

TEST(ObjectSwitches, AToggleFlipsTheStateItLastAppliedAndTheListsSwitchBack) {
  TestApp app;
  const Ref<SceneObject> lamp = SceneObject::Create("Lamp");
  const Ref<SceneObject> shade = SceneObject::Create("Shade");
  const Ref<GameobjectsToggle> toggle = SceneObject::Create("Switch")->Add<GameobjectsToggle>();
  toggle->targets = {lamp};
  // Before its first frame it has applied nothing, which counts as off.
  toggle->SetState(false);
  EXPECT_TRUE(lamp->IsActiveSelf());
  toggle->Toggle();
  EXPECT_TRUE(toggle->State());
  // Switched off behind its back, the lamp stays off: the toggle goes by what it applied.
  lamp->SetActive(false);
  toggle->Toggle();
  EXPECT_FALSE(lamp->IsActiveSelf() || toggle->State());
  // The first frame applies on, even after Toggle has left the state off.
  app.Step();
  EXPECT_TRUE(lamp->IsActiveSelf() && toggle->State());

  const Ref<ActiveGameObjects> lists = SceneObject::Create("Lists")->Add<ActiveGameObjects>();
  lists->activeList = {lamp};
  lists->inactiveList = {shade, nullptr};
  shade->SetActive(false);
  lists->SetInactive();
  EXPECT_TRUE(!lamp->IsActiveSelf() && shade->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
