/*
 * Checks components that raise hooks when they are enabled, disabled, processed, or reached by a
 * tag, platform, event, language or scene change. A test writes a component as JSON, has the
 * fixture build it active or dormant, and drives it by calls and by stepping `app`. Results come
 * back through shared variables that hooks reach by `@v#` names, mostly `count`, `flag` and `key`,
 * or through text gathered by lambdas. `Sent` empties `count` as it reads it, so the order of the
 * expectations matters.
 */
#include <gmock/gmock.h>

#include "binding_fixture.h"
#include "data/events/simple_event_message.h"
#include "data/events/veltora_event_listener.h"
#include "data/links/open_web_link.h"
#include "engine/system/invocation.h"
#include "engine/system/url_opener.h"
#include "kit/messages/platform_filter_actions.h"
#include "kit/messages/tag_action_message.h"
#include "kit/messages/veltora_tag_component.h"
#include "kit/services/singleton_template.h"
#include "support/opened_urls.h"

namespace veltora {

class Doorman final : public SingletonTemplate<Doorman> {};
class Caretaker final : public SingletonTemplate<Caretaker> {};

namespace {

using testing::ElementsAre;

class Messages : public BindingFixture {
 protected:
  /// A hook that adds to `count`.
  static std::string Adds(int amount) {
    return fmt::format(R"({{"target": "@v#count", "call": "Add", "with": {}}})", amount);
  }
  /// An active message with one item, which adds 1 to `count`.
  Ref<SimpleEventMessage> Message(std::string_view itemFields, std::string_view ownFields = "") {
    // `ownFields` stands right before "messageList", so when given it must end in a comma;
    // `itemFields` must not, as the format adds one.
    return Active(fmt::format(R"("SimpleEventMessage": {{{} "messageList": [{{{}, "actionEvent": {}}}]}})", ownFields,
                              itemFields, Adds(1)))
        ->Get<SimpleEventMessage>();
  }
  /// What was added to `count` since the last call.
  int Sent() {
    const int sent = count->Value();
    count->SetValue(0);
    return sent;
  }
  void ReplaceScenes() {
    app.Write("next.scene.json", "[]");
    Scenes().Load("next");
    app.Step();
  }

  Object listener;
};

TEST_F(Messages, AOnceOnlyHookThatComesBackFiresOnce) {
  for (const char* once : {"sendOnlyOncePerAppSession", "sendOnlyOnce"}) {
    const auto message = Message(fmt::format(R"("sendOnProcess": true, "sendOnDisable": true, "{}": true)", once));
    // The item has to be marked as sent before its hook is raised. Marked afterwards, this nested
    // Process would find it unsent and recurse without end.
    message->messageList.at(0).actionEvent.Add(&listener, [message] { message->Process(); });
    message->Process();
    message->SetEnabled(false);
    EXPECT_EQ(Sent(), 1) << once;
  }
}

TEST_F(Messages, AHookThatChangesTheItemsWhileTheyAreSentEndsTheWalkSafely) {
  const auto message = Message(R"("sendOnProcess": true)");
  std::string sent;
  message->messageList.at(0).actionEvent.Add(&listener, [&] {
    sent += "a";
    // A longer list: the walk goes on over what is there now, no further than the list was long.
    message->messageList.assign(8, {.sendOnProcess = true});
    // The lambda runs on after the item holding its hook was replaced. The old list had one item,
    // so the walk stops before index 1 and "b" stays unheard.
    message->messageList[1].actionEvent.Add(&listener, [&] { sent += "b"; });
  });
  message->Process();
  EXPECT_EQ(sent, "a");

  message->messageList.resize(2);
  message->messageList[0].actionEvent.Add(&listener, [&] { message->messageList.clear(); });
  message->Process();
  EXPECT_EQ(sent, "a");
  EXPECT_EQ(Sent(), 1);
}

TEST_F(Messages, AnySentItemUsesUpItsIdForTheWholeRun) {
  // This item is not once-only, yet sending it records id 7. The record outlives the scene and
  // silences the once-only item with the same id below.
  Message(R"("sendOnEnable": true, "uniqueId": 7)");
  EXPECT_EQ(Sent(), 1);
  ReplaceScenes();
  Message(R"("sendOnEnable": true, "uniqueId": 7, "sendOnlyOncePerAppSession": true)");
  EXPECT_EQ(Sent(), 0);
  Message(R"("sendOnDisable": true, "uniqueId": 8, "sendOnlyOncePerAppSession": true)")->SetEnabled(false);
  EXPECT_EQ(Sent(), 1);
}

TEST_F(Messages, AFrameDelayRoundsHalvesToEven) {
  // Rounding halves upwards would give 1, 3 and 4 frames; to the even neighbour they are 0, 2 and
  // 4. The fixed delay of 9 must give way to the variable.
  for (const auto& [delay, frames] : {std::pair{0.5f, 0}, {2.5f, 2}, {3.5f, 4}}) {
    number->SetValue(delay);
    Message(R"("sendOnEnable": true)",
            R"("delayType": "frameDelay", "delayedOnEnable": 9, "delayedOnEnableVariable": "@v#number",)");
    int waited = 0;
    for (; Sent() == 0 && waited < 20; ++waited) app.Step();
    EXPECT_EQ(waited, frames) << delay;
  }
}

TEST_F(Messages, ATimeDelayIgnoresTheTimeScaleAndEndsWithDisabling) {
  Clock().timeScale = 0;
  const auto message = Message(R"("sendOnEnable": true)", R"("delayedOnEnable": 1,)");
  // Disabling drops the first delay with 0.4 seconds left, and enabling starts a whole second
  // anew. So nothing has come after 0.9 more, and the item is there at 1.1.
  app.StepSeconds(0.6);
  message->SetEnabled(false);
  message->SetEnabled(true);
  app.StepSeconds(0.9);
  EXPECT_EQ(Sent(), 0);
  app.StepSeconds(0.2);
  EXPECT_EQ(Sent(), 1);
}

TEST_F(Messages, ADelayedRequestReplacesThePendingOneButNotTheEnableDelay) {
  const auto message = Message(R"("sendOnEnable": true, "sendOnProcess": true)", R"("delayedOnEnable": 1,)");
  message->ProcessWithDelay(2);
  // The frame request replaces the two-second one, while the one-second enabling delay runs apart
  // from both. Hence one item after a frame and one more in the next three seconds; a surviving
  // request would make that two.
  message->ProcessWithFrameDelay(1);
  EXPECT_EQ(Sent(), 0);
  app.Step();
  EXPECT_EQ(Sent(), 1);
  app.StepSeconds(3);
  EXPECT_EQ(Sent(), 1);

  message->ProcessWithDelay(0);
  EXPECT_EQ(Sent(), 1);
  EXPECT_TRUE(app.log.Contains("[Subject] ProcessWithDelay wrong delay specified, processing events now : 0"));
  message->ProcessWithFrameDelay(-2);
  EXPECT_EQ(Sent(), 1);
  EXPECT_TRUE(app.log.Contains("[Subject] ProcessWithDelay wrong delay specified, processing events now : -2"));
}

TEST_F(Messages, ATagExpressionIsTestedOnlyWhenAsked) {
  // (a and not b) or not (c)
  const auto tags = Active(R"("TagActionMessage": {"testOnEnable": true, "operation": {"orOpList": [
      {"andOpList": ["a", {"tagName": "b", "invert": true}]}, {"andOpList": ["c"], "invert": true}]},
      "onTestResult": {"target": "@v#flag", "call": "Set"}})")
                        ->Get<TagActionMessage>();
  EXPECT_TRUE(flag->Value());
  // The tags add up: c spoils the second group, a then satisfies the first, and b breaks it again.
  // Every expected value differs from the one before, which shows that the old result stands until
  // DoTest.
  for (const auto& [tag, expected] : {std::pair{"c", false}, {"a", true}, {"b", false}}) {
    tags->SetTagValueOn(tag);
    EXPECT_NE(flag->Value(), expected) << tag;
    tags->DoTest();
    EXPECT_EQ(flag->Value(), expected) << tag;
  }
  ReplaceScenes();
  EXPECT_TRUE(TagActionMessage::GetTagValue("a"));
  TagActionMessage::sClearAllTag();
  EXPECT_FALSE(TagActionMessage::GetTagValue("a"));
}

TEST_F(Messages, AnEmptyGroupHoldsAndAnEmptyChoiceDoesNot) {
  using Or = TagActionMessage::TagOrOp;
  using And = TagActionMessage::TagAndOp;
  // An empty "and" is true and an empty "or" is false, before `invert` is applied at its own
  // level. In the fourth case the empty group is true, its `invert` makes it false, and so the
  // choice is false. An unset tag reads false.
  const std::pair<Or, bool> cases[] = {{Or{}, false},
                                       {Or{.invert = true}, true},
                                       {Or{.orOpList = {And{}}}, true},
                                       {Or{.orOpList = {And{.invert = true}}}, false},
                                       {Or{.orOpList = {And{.andOpList = {{"unset"}}}}}, false},
                                       {Or{.orOpList = {And{.andOpList = {{"unset", true}}}}}, true}};
  for (const auto& [operation, value] : cases) EXPECT_EQ(operation.GetValue(), value);
}

TEST_F(Messages, TaggedObjectsComeInSceneOrderOncePerMark) {
  app.Load(R"([{"name": "Off", "active": false, "components": {"VeltoraTagComponent": {"m_Tag": "door"}}},
    {"name": "Hall", "components": {"VeltoraTagComponent": {"m_Tag": "Door"}},
     "children": [{"name": "Front", "components": {"VeltoraTagComponent": {"m_Tag": "door"}}}]}])");
  // This object bears two marks and so is listed twice, after the loaded ones. Hall is left out
  // because "Door" differs from "door" in case.
  const Ref<SceneObject> twice = Active(R"("VeltoraTagComponent": {"m_Tag": "door"})");
  twice->Add<VeltoraTagComponent>()->m_Tag = "door";
  const Ref<SceneObject> front = app.Find("Front");
  EXPECT_THAT(VeltoraTagComponent::GetTaggedObjects("door", false), ElementsAre(front, twice, twice));
  EXPECT_THAT(VeltoraTagComponent::GetTaggedObjects("door", true), ElementsAre(app.Find("Off"), front, twice, twice));
}

TEST_F(Messages, APlatformFilterFailsInBatchModeUnlessToldOtherwise) {
  const auto actions = Active(fmt::format(R"("PlaformFilterActions": {{"filterSucces": {}, "filterFail": {},
      "filterAction": {{"target": "@v#flag", "call": "Set"}}}})",
                                          Adds(1), Adds(-1)))
                           ->Get<PlaformFilterActions>();
  EXPECT_EQ(Sent(), 1);
  Slot<Invocation>().batchMode = true;
  // The hook with the result comes first.
  std::string heard;
  actions->filterAction.Add(&listener, [&](bool passed) { heard += passed ? "passed " : "failed "; });
  actions->filterSucces.Add(&listener, [&] { heard += "success "; });
  actions->filterFail.Add(&listener, [&] { heard += "fail "; });
  // The filter runs on enabling, hence the switch off and on. With the flag true it fails in batch
  // mode and adds -1; with it false it passes and adds 1.
  for (const bool ignore : {true, false}) {
    actions->ignoreInBatchMode = ignore;
    actions->SetEnabled(false);
    actions->SetEnabled(true);
    EXPECT_EQ(flag->Value(), !ignore);
    EXPECT_EQ(Sent(), ignore ? -1 : 1);
  }
  EXPECT_EQ(heard, "failed fail passed success ");
}

TEST_F(Messages, APlatformFilterSwitchesItsListsOppositeWays) {
  const Ref<SceneObject> passed = SceneObject::Create("Passed");
  const Ref<SceneObject> failed = SceneObject::Create("Failed");
  const auto switcher = Dormant(R"("PlaformFilterActiveGameObjects": {"filter": {"filter": "Only"}})")
                            ->Get<PlaformFilterActiveGameObjects>();
  switcher->activeList = {nullptr, passed};
  switcher->inactiveList = {failed};
  switcher->Owner().SetActive(true);
  EXPECT_TRUE(!passed->IsActiveSelf() && failed->IsActiveSelf());
  // Called directly, this switches the lists as a passing filter would, although the filter
  // itself, "Only" with no platform named, has just failed.
  switcher->SetActive();
  EXPECT_TRUE(passed->IsActiveSelf() && !failed->IsActiveSelf());
}

TEST_F(Messages, ALinkOpensItsVariableUnlessThatIsEmptyAndNothingWhenBothAre) {
  OpenedUrls opened;
  const auto link =
      Active(R"("OpenWebLink": {"mUrl": "https://a.example/", "mUrlVariable": "@v#key"})")->Get<OpenWebLink>();
  for (const auto& [variable, own] : {std::pair{"B", "https://a.example/"}, {"", "https://a.example/"}, {"", ""}}) {
    key->SetValue(variable);
    link->mUrl = own;
    link->OpenUrlInExternal();
  }
  EXPECT_THAT(opened.urls, ElementsAre("B", "https://a.example/"));
}

TEST_F(Messages, ADebouncedListenerRespondsOnceAtItsNextFrame) {
  app.Write("bell.asset.json", R"({"type": "VeltoraDataEvent"})");
  const auto relay = Active(fmt::format(R"("VeltoraEventListener": {{"dataEvent": "@bell", "Response": {}}})", Adds(1)))
                         ->Get<VeltoraEventListener>();
  const auto ringTwice = [&] {
    relay->dataEvent->Raise();
    relay->dataEvent->Raise();
  };
  ringTwice();
  EXPECT_EQ(Sent(), 2);
  relay->SetEnabled(false);
  ringTwice();
  EXPECT_EQ(Sent(), 0) << "Disabled, it does not hear the event";
  relay->SetEnabled(true);

  relay->debounceDelay = true;
  ringTwice();
  // The two raises have merged into one pending answer. Disabling holds it back without dropping
  // it: it comes once after enabling, and three frames bring no second.
  relay->SetEnabled(false);
  app.Step();
  EXPECT_EQ(Sent(), 0);
  relay->SetEnabled(true);
  app.Step(3);
  EXPECT_EQ(Sent(), 1);

  // A raise made by the response itself is answered at the frame after.
  int rings = 0;
  // A pending mark cleared after the response would lose this nested raise, and answering it on
  // the spot would count two in one frame. `rings` stops the exchange from going on for ever.
  relay->Response.Add(&listener, [&] {
    if (rings++ == 0) relay->dataEvent->Raise();
  });
  relay->dataEvent->Raise();
  app.Step();
  EXPECT_EQ(Sent(), 1);
  app.Step();
  EXPECT_EQ(Sent(), 1);
}

TEST_F(Messages, ALanguageBindingWorksBothWaysAndKeepsARegionalVariant) {
  app.Write("regions.asset.json", R"({"type": "TermSource", "languages": ["pt-PT", "pt-BR"]})");
  const auto regions = LoadContent<TermSource>("@regions");
  Localization().SetCurrentLanguage("fr");
  Active(R"("LangCodeBinding": {"codeVariable": "@v#key"})");
  EXPECT_EQ(key->Value(), "fr");
  key->SetValue("en");
  EXPECT_EQ(Localization().CurrentLanguageCode(), "en");
  // Writing "pt" to the variable raises the very change that the binding listens to. Passed back
  // as a language, it would replace "pt-BR" and lose the region.
  Localization().SetCurrentLanguage("pt-BR");
  EXPECT_EQ(key->Value(), "pt");
  EXPECT_EQ(Localization().CurrentLanguageCode(), "pt-BR");
}

TEST_F(Messages, ASceneBindingLoadsOnAChangeAndTheVariableOutlivesTheScene) {
  app.Write("hall.scene.json", "[]");
  const Ref<SceneObject> subject = Active(R"("SceneNameBinding": {"sceneVariable": "@v#key"})");
  app.Step();
  ASSERT_TRUE(subject);
  EXPECT_EQ(key->Value(), Scenes().Active().Name());
  key->SetValue("hall");
  // The fixture drops its own reference, so that cannot be what carries the value "hall" across
  // the scene change.
  key = nullptr;
  app.Step(2);
  EXPECT_FALSE(subject);
  EXPECT_EQ(Scenes().Active().Name(), "hall");
  EXPECT_EQ(LoadContent<StringVariable>("@v#key")->Value(), "hall");
}

TEST_F(Messages, ASingletonSurvivesASceneLoadWhenMadeOnDemandOrMarked) {
  const Ref<Doorman> onDemand = Doorman::Instance();
  for (const bool marked : {false, true}) {
    const Ref<SceneObject> object = Dormant("");
    const Ref<Caretaker> authored = object->Add<Caretaker>();
    // The mark is written before the object wakes. In the unmarked pass the Caretaker dies with
    // its scene and `Instance` must not make a replacement; the second pass shows that a new one
    // can still take its place.
    authored->dontDestroyOnSceneChange = marked;
    object->SetActive(true);
    ReplaceScenes();
    EXPECT_EQ(static_cast<bool>(authored), marked);
    EXPECT_EQ(Caretaker::Instance().Get(), authored.Get()) << marked;
  }
  ASSERT_TRUE(onDemand);
  EXPECT_EQ(Doorman::Instance(), onDemand);
}

}  // namespace
}  // namespace veltora
