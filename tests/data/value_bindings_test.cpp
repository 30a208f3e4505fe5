/*
 * Checks components that watch variables and answer by raising hooks, by writing a variable, or by
 * changing objects, materials and string sets. The fixture class turns hook calls into one line of
 * text, so a single comparison covers which hooks were raised, with what values and in what order.
 * Several tests have a hook change the value or the list being walked, which must end the older
 * walk. Components are built dormant where the reports made on enabling are to be heard, and
 * active where those would be noise.
 */
#include <gmock/gmock.h>

#include "binding_fixture.h"
#include "data/bindings/check_float_variable_range.h"
#include "data/bindings/event_bindings.h"
#include "data/bindings/float_variable_setter.h"
#include "data/bindings/materials_color_binding.h"
#include "data/bindings/string_set_binding.h"
#include "data/bindings/value_tests.h"
#include "data/language/localize_dispatch.h"
#include "engine/input/devices/input.h"

namespace veltora {
namespace {

using testing::ElementsAre;

class ValueBindings : public BindingFixture {
 protected:
  /// Has a hook add "name" or "name=value" to what `Heard` gives.
  template <class... Value>
  void Watch(EventHook<Value...>& hook, std::string name) {
    // The fold appends "=value" for whatever the hook carries: a bool hook watched as "is" adds
    // "is=false ", and a hook without values, watched as "no", adds "no ". `name` is copied
    // because the lambda outlives this call.
    hook.Add(&listener_,
             [this, name](const Value&... value) { heard_ += (name + ... + fmt::format("={}", value)) + ' '; });
  }
  // Reading empties the text, so an expectation covers just what was raised since the one before.
  std::string Heard() { return std::exchange(heard_, {}); }
  /// Eases over a second towards its target, which it keeps at 10 at most.
  Ref<FloatVariableSetter> EasingSetter() {
    return Active(
               R"("FloatVariableSetter": {"target": "@v#number", "smoothValueTime": 1, "useLimit": true, "maxValue": 10})")
        ->Get<FloatVariableSetter>();
  }

 private:
  Object listener_;
  std::string heard_;
};

TEST_F(ValueBindings, EventBindingsReportInOrderAndOnlyWhileEnabled) {
  const Ref<SceneObject> object = Dormant(R"("DispatchBooleanEvent": {"bindedValue": "@v#flag"},
    "FloatEventBinding": {"floatVariable": "@v#number"}, "IntValueEvent": {"mValue": "@v#count"},
    "StringEventBinding": {"stringVariable": "@v#key"},
    "ColorEventBinding": {"colorVariable": "@v#tint", "onChanged": {"target": "@v#other", "call": "Value"}})");
  const auto boolean = object->Get<DispatchBooleanEvent>();
  Watch(boolean->onEventChange, "is");
  Watch(boolean->onEventChangeInverted, "not");
  Watch(boolean->onEventChangeTrue, "yes");
  Watch(boolean->onEventChangeFalse, "no");
  Watch(object->Get<FloatEventBinding>()->onChanged, "float");
  Watch(object->Get<IntValueEvent>()->onChangeEvent, "int");
  Watch(object->Get<StringEventBinding>()->onChanged, "text");

  object->SetActive(true);
  // The boolean, integer and colour bindings report on enabling, the float and text ones do not by
  // default. The boolean raises its plain hook, then the inverted one, then the one for its state.
  EXPECT_EQ(Heard(), "is=false not=true no int=0 ");
  EXPECT_EQ(other->Value(), kRed);
  flag->SetOn();
  number->SetValue(1.5f);
  key->SetValue("C");
  object->Get<ColorEventBinding>()->SetColor(kWhite);
  EXPECT_EQ(Heard(), "is=true not=false yes float=1.5 text=C ");
  EXPECT_EQ(other->Value(), kWhite);
  object->SetActive(false);
  flag->SetOff();
  count->SetValue(2);
  EXPECT_EQ(Heard(), "");
  object->SetActive(true);
  EXPECT_EQ(Heard(), "is=false not=true no int=2 ");
}

TEST_F(ValueBindings, EventBindingsReportOnEnablingOnlyWhenTheirFlagSaysSo) {
  const Ref<SceneObject> object = Dormant(R"("DispatchBooleanEvent": {"bindedValue": "@v#flag", "syncOnEnable": false},
    "StringEventBinding": {"stringVariable": "@v#key", "processOnEnable": true},
    "ColorEventBinding": {"colorVariable": "@v#tint", "syncOnEnable": false,
                          "onChanged": {"target": "@v#other", "call": "Value"}})");
  Watch(object->Get<DispatchBooleanEvent>()->onEventChange, "is");
  Watch(object->Get<StringEventBinding>()->onChanged, "text");
  object->SetActive(true);
  EXPECT_EQ(Heard(), "text=B ");
  EXPECT_EQ(other->Value(), Color());
  flag->SetOn();
  tint->SetValue(kWhite);
  EXPECT_EQ(Heard(), "is=true ");
  EXPECT_EQ(other->Value(), kWhite);
}

TEST_F(ValueBindings, AColourBindingPassesOnOnlyARealChange) {
  const auto binding = Active(R"("ColorEventBinding": {"colorVariable": "@v#tint"})")->Get<ColorEventBinding>();
  int passed = 0;
  binding->onChanged.Add(binding.Get(), [&] { ++passed; });
  // `tint` is red already, so this is no change and must not reach the hook.
  binding->SetColor(kRed);
  EXPECT_EQ(passed, 0);
  binding->SetColor(kWhite);
  EXPECT_EQ(passed, 1);
}

TEST_F(ValueBindings, LocalizeDispatchIgnoresRegionsAndFallsBackToItsFirstItem) {
  const auto dispatch =
      Active(R"("LocalizeDispatch": {"items": [{"lang": "de"}, {"lang": "FR-ca"}]})")->Get<LocalizeDispatch>();
  for (auto& item : dispatch->items) Watch(item.message, item.lang);
  // Neither item fits the language the test starts in, so the first one answers. After the switch
  // to "fr", "FR-ca" matches with its case and region set aside.
  dispatch->Process();
  Localization().SetCurrentLanguage("fr");
  dispatch->Process();
  EXPECT_EQ(Heard(), "de FR-ca ");
}

TEST_F(ValueBindings, EnumStateTestMatchesKeysAndFlags) {
  // "###" separates keys. As flags, A###C meets A###B through the shared A, but RequireAll also
  // wants B and fails. A value that is not flags is a single key: B lies within A###B even under
  // RequireAll, while A###C is no valid key, so nothing is reported and one line is logged. The
  // last case shows that enabling can be kept silent.
  const std::tuple<const char*, const char*, const char*> kCases[] = {
      {R"("useBindedAsFlags": true, "compareMethod": "RequireAll")", "A###C", "A=true A###B=false "},
      {R"("useBindedAsFlags": true)", "A###C", "A=true A###B=true "},
      {R"("compareMethod": "RequireAll")", "B", "A=false A###B=true "},
      {R"("useBindedAsFlags": false)", "A###C", ""},
      {R"("syncOnEnable": false)", "A", ""},
  };
  for (const auto& [settings, value, expected] : kCases) {
    const Ref<SceneObject> object =
        Dormant(fmt::format(R"("EnumStateTest": {{"data": "@v#keys", "bindedValue": "@v#key", {},
      "mItems": [{{"testValue": "A"}}, {{"testValue": "A###B"}}]}})",
                            settings));
    for (auto& item : object->Get<EnumStateTest>()->mItems) Watch(item.onTestChanged, item.testValue);
    key->SetValue(value);
    object->SetActive(true);
    EXPECT_EQ(Heard(), expected) << settings;
    // Left alive, this object would hear the key change of the next case and add its reports to
    // that case's text.
    object->DestroyNow();
  }
  EXPECT_EQ(app.log.Count("[EnumStateTest : Subject] binded value is not valid : A###C"), 1);
}

TEST_F(ValueBindings, IntegerAndTextTestsFollowTheirValueAndTheirCriterion) {
  const Ref<SceneObject> object = Active(R"("IntValueTest": {"mItems": {"testValue": "@v#count"}},
    "IntValueRegexTest": {"bindedValue": "@v#count", "mItems": {"regex": "^0\\d$", "format": "D2"}},
    "StringValueTest": {"mBindingValue": "@v#key", "testList": {"regex": "oo"}})");
  Watch(object->Get<IntValueTest>()->mItems[0].onTestChanged, "equal");
  Watch(object->Get<IntValueRegexTest>()->mItems[0].onTestChanged, "digit");
  Watch(object->Get<StringValueTest>()->testList[0].onTestResult, "found");
  count->SetValue(1);
  EXPECT_EQ(Heard(), "equal=true digit=true ");
  // The call reaches both integer tests. D2 wrote 1 as "01", which the pattern accepts. Cut to 0,
  // -0.5 would become "00" and match as well, so the expected false shows that it is not cut
  // towards zero.
  object->Send("Process", -0.5);
  EXPECT_EQ(Heard(), "equal=false digit=false ");
  count->SetValue(-1);
  key->SetValue("room");
  EXPECT_EQ(Heard(), "equal=true digit=false found=true ");
}

// A hook that writes the tested value again has the newer value reported to every item; the rest of the older walk
// would report the older one after it.
TEST_F(ValueBindings, ATestWhoseHookChangesTheValueLeavesTheLastWordToTheNewerValue) {
  struct Case {
    const char* components;
    std::function<void()> set;
  };
  const Case kCases[] = {
      {R"("IntValueTest": {"bindedValue": "@v#count", "mItems": [{"testValue": 1,
         "onTestChangeTrue": {"target": "@v#count", "call": "Value", "with": 0}}, {"testValue": 1}]})",
       [this] { count->SetValue(1); }},
      {R"("EnumStateTest": {"data": "@v#keys", "bindedValue": "@v#key", "mItems": [{"testValue": "A",
         "onTestChangeTrue": {"target": "@v#key", "call": "Value", "with": "B"}}, {"testValue": "A"}]})",
       [this] { key->SetValue("A"); }},
      // An item with one hook: the one after it writes the value.
      {R"("StringValueTest": {"mBindingValue": "@v#key", "testList": [{"regex": "A"}, {"regex": "A",
         "onTestResult": {"target": "@v#key", "call": "Value", "with": "B"}}, {"regex": "A"}]})",
       [this] { key->SetValue("A"); }},
  };
  // The hooks leave `key` at "B" after the second case, so setting it to "A" in the third is a
  // change again.
  for (const auto& [components, set] : kCases) {
    const Ref<SceneObject> object = Active(components);
    if (const auto test = object->Get<IntValueTest>()) {
      Watch(test->mItems[0].onTestChanged, "a");
      Watch(test->mItems[1].onTestChanged, "b");
    } else if (const auto keyed = object->Get<EnumStateTest>()) {
      Watch(keyed->mItems[0].onTestChanged, "a");
      Watch(keyed->mItems[1].onTestChanged, "b");
    } else {
      Watch(object->Get<StringValueTest>()->testList[0].onTestResult, "a");
      Watch(object->Get<StringValueTest>()->testList[2].onTestResult, "b");
    }
    set();
    // Traced for the integers: 1 gives a=true, the hook writes 0, and the nested walk reports
    // a=false and b=false. Had the outer walk gone on, a stale b=true would come last.
    EXPECT_EQ(Heard(), "a=true a=false b=false ") << components;
    object->DestroyNow();
  }
}

// Hooks raised during a walk of a list of items may change the list: the walk ends there.
TEST_F(ValueBindings, ATestWhoseHookEmptiesItsListEndsItsWalk) {
  const Ref<SceneObject> object = Active(R"("IntValueTest": {"bindedValue": "@v#count", "mItems": [{}, {}]},
    "EnumStateTest": {"data": "@v#keys", "bindedValue": "@v#key", "mItems": [{"testValue": "A"}, {"testValue": "A"}]},
    "StringValueTest": {"mBindingValue": "@v#key", "testList": [{"regex": "A"}, {"regex": "A"}]})");
  const auto integers = object->Get<IntValueTest>();
  const auto keyed = object->Get<EnumStateTest>();
  const auto texts = object->Get<StringValueTest>();
  Watch(integers->mItems[0].onTestChanged, "int");
  integers->mItems[0].onTestChanged.Add(integers.Get(), [&](bool) { integers->mItems.clear(); });
  Watch(integers->mItems[1].onTestChanged, "second");
  Watch(keyed->mItems[0].onTestChanged, "enum");
  // Growing from 2 items to 64 calls for new storage, so a reference kept into the old list would
  // dangle. The walk must notice the change before it touches the next item.
  keyed->mItems[0].onTestChanged.Add(keyed.Get(), [&](bool) { keyed->mItems.assign(64, {}); });
  Watch(texts->testList[0].onTestResult, "text");
  texts->testList[0].onTestResult.Add(texts.Get(), [&](bool) { texts->testList.clear(); });
  count->SetValue(3);
  key->SetValue("A");
  EXPECT_EQ(Heard(), "int=false enum=true text=true ");
  EXPECT_TRUE(integers->mItems.empty());
  EXPECT_EQ(keyed->mItems.size(), 64);
}

TEST_F(ValueBindings, ARangeCheckWhoseListenerMovesTheValueBackReportsTheNewStateLast) {
  const auto range = Active(R"("CheckFloatVariableRange": {"mValue": "@v#number", "mMax": "@v#limit"})")
                         ->Get<CheckFloatVariableRange>();
  number->SetValue(20);
  Watch(range->onInRangeEvent, "in");
  Watch(range->onNotInRangeEvent, "out");
  // Added after the watcher, so "in=true" is heard before the value moves to 30. The nested check
  // then reports in=false and out=true, and the outer one must drop its pending out=false.
  range->onInRangeEvent.Add(range.Get(), [&](bool in) {
    if (in) number->SetValue(30);
  });
  number->SetValue(5);
  EXPECT_EQ(Heard(), "in=true in=false out=true ");
  EXPECT_FALSE(range->InRange());
}

TEST_F(ValueBindings, ARangeCheckReportsChangesAndClampsEvenBetweenReversedBounds) {
  const auto range =
      Dormant(R"("CheckFloatVariableRange": {"mValue": "@v#number", "mMax": "@v#limit", "clampValue": true})")
          ->Get<CheckFloatVariableRange>();
  Watch(range->onInRangeEvent, "in");
  Watch(range->onNotInRangeEvent, "out");
  Watch(range->onLowerBoundOrEqualEvent, "low");
  Watch(range->onUpperBoundOrEqualEvent, "high");
  range->Owner().SetActive(true);
  EXPECT_EQ(Heard(), "in=true out=false low=true high=false ");
  // 12 is brought back to the limit of 10 before the range is judged, so the value never counts as
  // outside and just the two bound hooks report.
  number->SetValue(12);
  EXPECT_EQ(number->Value(), 10);
  EXPECT_EQ(Heard(), "low=false high=true ");
  range->SetEnabled(false);
  range->SetEnabled(true);
  EXPECT_EQ(Heard(), "in=true out=false low=false high=true ") << "Each enabling reports the whole state";
  // The bounds are now 0 and -5. The clamp lets the upper one win, so the value becomes -5, below
  // the lower bound and out of range. It still equals the upper bound, so "high" stays true and is
  // not reported again.
  limit->SetValue(-5);
  EXPECT_EQ(number->Value(), -5);
  EXPECT_EQ(Heard(), "in=false out=true low=true ");
}

TEST_F(ValueBindings, ASetterEasesOrRunsAtASpeedWithinItsLimits) {
  const auto setter = EasingSetter();
  setter->SetValue(10);
  // The course eases in and out as 3t^2 - 2t^3: at t = 0.1 that is 0.03 - 0.002 = 0.028, times 10
  // gives 0.28, and at t = 0.5 it is exactly half.
  app.StepSeconds(0.1);
  EXPECT_NEAR(number->Value(), 0.28, 1e-3);
  app.StepSeconds(0.4);
  EXPECT_NEAR(number->Value(), 5, 1e-3);
  setter->SetSpeed(2);
  app.StepSeconds(1);
  EXPECT_NEAR(number->Value(), 7, 1e-3);
  // The new target counts from the present 7, giving 2, and it also ends the speed of 2, which
  // would otherwise carry the value on.
  setter->DecreaseValue(5);
  app.StepSeconds(2);
  EXPECT_NEAR(number->Value(), 2, 1e-3);
  setter->SetImmediate(-3);
  EXPECT_EQ(number->Value(), 0);

  // Switched off, it stops, and cannot ease: the value is written at once.
  setter->SetSpeed(2);
  setter->Owner().SetActive(false);
  EXPECT_EQ(setter->Speed(), 0);
  setter->SetValue(4);
  EXPECT_EQ(number->Value(), 4);
}

TEST_F(ValueBindings, ASetterArrivesExactlyAndASpeedOrAStopCutsItsCourse) {
  const auto setter = EasingSetter();
  setter->SetValue(10);
  EXPECT_EQ(number->Value(), 0);
  // Stepping past the full second shows that the end is written as exactly 10, neither overshot
  // nor left a fraction short.
  app.StepSeconds(1.05);
  EXPECT_EQ(number->Value(), 10);

  setter->SetValue(0);
  app.StepSeconds(0.5);
  EXPECT_NEAR(number->Value(), 5, 0.2);
  setter->SetSpeed(-2);
  const float cut = number->Value();
  app.StepSeconds(1);
  EXPECT_NEAR(number->Value(), cut - 2, 1e-3);
  setter->Stop();
  const float stopped = number->Value();
  app.StepSeconds(1);
  EXPECT_EQ(number->Value(), stopped);

  // The value is near 3 here, so the sum of about 33 is held to the limit of 10.
  setter->IncreaseValue(30);
  app.StepSeconds(1.05);
  EXPECT_EQ(number->Value(), 10);
}

TEST_F(ValueBindings, AnActivatorSwitchesBothGroupsAndSkipsWhatIsMissing) {
  app.Load(
      R"([{"name": "Day"}, {"name": "Night"}, {"components": {"BooleanActivatorBinding": {"mValue": "@v#flag", "normalSet": "#Day",
    "inverseSet": {"gameObjectSet": {"Items": [null, "inline1#Night"]}, "guidReferenceList": "unloaded#Moon"}}}}])");
  EXPECT_FALSE(app.Find("Day")->IsActiveSelf());
  flag->SetOn();
  EXPECT_TRUE(app.Find("Day")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Night")->IsActiveSelf());
}

TEST_F(ValueBindings, MaterialsFadeToTheVariableAndAreRestoredWhenAFadeIsCutShort) {
  const auto binding =
      Active(R"("MaterialsColorBinding": {"m_Materials": [{}, {}], "color": "@v#tint", "isLerping": "@v#flag"})")
          ->Get<MaterialsColorBinding>();
  const Ref<Material> material = binding->m_Materials[1];
  app.StepSeconds(1.1);
  EXPECT_EQ(material->MainColor(), kRed);
  EXPECT_FALSE(flag->Value());
  tint->SetValue(kBlack);
  app.StepSeconds(0.5);
  EXPECT_NEAR(material->MainColor().r, 0.5, 1e-3);
  EXPECT_TRUE(flag->Value());
  // Cutting the fade half way gives back the red that the materials had before it began, not the
  // mixed colour, and must also clear the variable that says a fade is running.
  binding->SetEnabled(false);
  EXPECT_EQ(material->MainColor(), kRed);
  EXPECT_FALSE(flag->Value());

  // Hidden, it cannot fade: the colour asked for is painted at once.
  binding->Owner().SetActive(false);
  binding->SetColor(kWhite);
  EXPECT_EQ(material->MainColor(), kWhite);
}

TEST_F(ValueBindings, MaterialsWithoutAFadeTakeEachColourAtOnce) {
  const auto binding = Active(R"("MaterialsColorBinding": {"m_Materials": [{}, {}], "color": "@v#tint",
    "useCoroutine": false, "isLerping": "@v#flag"})")
                           ->Get<MaterialsColorBinding>();
  tint->SetValue(kBlack);
  for (const Ref<Material>& material : binding->m_Materials) EXPECT_EQ(material->MainColor(), kBlack);
  EXPECT_FALSE(flag->Value());
  binding->SetEnabled(false);
  for (const Ref<Material>& material : binding->m_Materials) EXPECT_EQ(material->MainColor(), kRed);
}

TEST_F(ValueBindings, AStringSetHoldsExactlyTheRewrittenTexts) {
  // The raw string needs its own delimiter `j` because the pattern ends in `)"`, which would close
  // a plain one. "Room 12" matches with 12 captured, so "R$1" gives "R12".
  const auto binding = Active(R"j("StringSetBinding": {"stringSet": {"Items": ["theirs"]}, "bindingItems": [
    {"data": "fixed"}, {"data": "@v#key", "remapItems": {"regex": "Room (\\d+)", "mappedValue": "R$1"}}]})j")
                           ->Get<StringSetBinding>();
  key->SetValue("Room 12");
  EXPECT_THAT(binding->stringSet->Items, ElementsAre("theirs", "fixed", "R12"));
  // A blank text is not entered, but the earlier "R12" must still be taken out. Disabling later
  // removes "fixed" and leaves "theirs", which the binding did not add.
  key->SetValue(" ");
  EXPECT_THAT(binding->stringSet->Items, ElementsAre("theirs", "fixed"));
  binding->SetEnabled(false);
  EXPECT_THAT(binding->stringSet->Items, ElementsAre("theirs"));
}

TEST_F(ValueBindings, TwoStringSetBindingsShareATextUntilEitherLetsItGo) {
  app.Write("rooms.asset.json", R"({"type": "StringSet"})");
  const auto binding = [&] {
    return Active(R"j("StringSetBinding": {"stringSet": "@rooms",
      "bindingItems": {"data": "@v#key", "remapItems": {"regex": "\\d+", "mappedValue": ""}}})j")
        ->Get<StringSetBinding>();
  };
  const Ref<StringSetBinding> first = binding(), second = binding();
  key->SetValue("Room 12");
  EXPECT_THAT(first->stringSet->Items, ElementsAre("Room "));
  // Both bindings entered the same "Room ", which the set holds once and without counting its
  // holders. The first one's leaving therefore removes it although the second is still enabled.
  first->SetEnabled(false);
  EXPECT_THAT(second->stringSet->Items, ElementsAre());
  first->SetEnabled(true);
  key->SetValue("  ");
  EXPECT_THAT(second->stringSet->Items, ElementsAre());
}

TEST_F(ValueBindings, AnAxisWritesItsVariableOnlyWhenItMoves) {
  Active(
      R"("VeltoraInputBinding": {"veltoraInputBindingItems": {"axisName": "Fire1", "mValue": "@v#number", "scale": 3}})");
  Input().Post(MouseButtonChanged{MouseButton::Left, true});
  app.Step(2);
  EXPECT_EQ(number->Value(), 3);
  // The button is still held, so the axis stays at its value and the 7 written from elsewhere has
  // to survive; a write on each frame would restore 1 * 3 = 3.
  number->SetValue(7);
  app.Step(2);
  EXPECT_EQ(number->Value(), 7);
}

}  // namespace
}  // namespace veltora
