/*
 * Steps fades, volume tweens, overlays and material tweens through a TestApp and checks the values
 * they write to canvas groups, images, audio sources and materials. All tests but one describe
 * their scene as JSON, start a play by a call, a button or an automatic start, and then advance
 * frames. A play moves only as frames are stepped, whereas SampleBegin and SampleEnd write at
 * once. The first frame of a play shows its start value and uses up no time, so the checks in
 * mid-course allow for about a frame of lag.
 */
#include <gmock/gmock.h>

#include "engine/playback/audio_source.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "support/test_app.h"
#include "widgets/notifications/info_overlay.h"
#include "widgets/tweens/material_tweens.h"
#include "widgets/tweens/tween_audio_source.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The panel already stands at 0.5 on the path from 0 to 1, so half of the one second is left.
// After 0.25 s it is near 0.75, and at 0.6 s the fade has ended. The second call replaces the
// first one's action, so "first" must not turn up in the string even though both calls ask for the
// same fade.
TEST(Fade, GoesOnFromThePresentOpacityAndDropsTheActionItReplaces) {
  TestApp app;
  app.Load(R"([{"name": "Panel", "components": {"CanvasGroup": {"alpha": 0.5}}}])");
  std::string ran;
  UiAlphaFade::FadeAlpha(app.Find("Panel"), 0, 1, 1, [&] { ran += "first"; });
  UiAlphaFade::FadeAlpha(app.Find("Panel"), 0, 1, 1, [&] { ran += "second"; });
  app.StepSeconds(0.25);
  EXPECT_NEAR(app.Find<CanvasGroup>("Panel")->Alpha(), 0.75, 0.03);
  EXPECT_EQ(ran, "");
  app.StepSeconds(0.35);
  EXPECT_EQ(app.Find<CanvasGroup>("Panel")->Alpha(), 1);
  EXPECT_EQ(ran, "second");
}

// PlayForward gets only an action here, so the component's own duration counts, and the scene
// leaves that at its default. Half of the way at 2.5 s, no end at 4.9 s and an end by 5.1 s
// together pin it to five seconds. The component is authored as disabled, so the play itself has
// to set it going.
TEST(Fade, APlayWithoutATimeTakesTheAuthoredDurationOfFiveSecondsByDefault) {
  TestApp app;
  app.Load(
      R"([{"name": "Panel", "components": {"CanvasGroup": {"alpha": 0}, "UiAlphaFade": {"enabled": false, "toAlpha": 1}}}])");
  const Ref<UiAlphaFade> fade = app.Find<UiAlphaFade>("Panel");
  bool ended = false;
  fade->PlayForward([&] { ended = true; });
  app.StepSeconds(2.5);
  EXPECT_NEAR(app.Find<CanvasGroup>("Panel")->Alpha(), 0.5, 0.02);
  app.StepSeconds(2.4);
  EXPECT_FALSE(ended);
  app.StepSeconds(0.2);
  EXPECT_TRUE(ended);
  EXPECT_EQ(app.Find<CanvasGroup>("Panel")->Alpha(), 1);
}

TEST(Fade, ADurationThatIsNoNumberEndsAtOnceAndAnEndlessOneHoldsItsStart) {
  // NaN compares false with every number, so a plain "has the time run out" test could leave such
  // a fade running for good. The expected result is the end value and a completed action. With an
  // infinite duration the progress stays 0, so the start value holds and the action does not run.
  const float nan = std::numeric_limits<float>::quiet_NaN(), endless = std::numeric_limits<float>::infinity();
  for (const auto& [duration, alpha, ends] : {std::tuple(nan, 1.0f, true), std::tuple(endless, 0.0f, false)}) {
    TestApp app;
    app.Load(R"([{"name": "Panel", "components": {"CanvasGroup": {"alpha": 0}}}])");
    bool ended = false;
    UiAlphaFade::FadeAlpha(app.Find("Panel"), 0, 1, duration, [&] { ended = true; });
    app.Step(3);
    EXPECT_EQ(app.Find<CanvasGroup>("Panel")->Alpha(), alpha) << duration;
    EXPECT_EQ(ended, ends) << duration;
  }
}

// On the way from 1 to 0.2 a volume of 0.6 lies halfway, which leaves one of the two seconds. Half
// a second later the volume is near 0.4, and after 1.1 s it rests on 0.2.
TEST(AudioTween, GoesOnFromThePresentVolumeAndReportsAMissingSource) {
  TestApp app;
  app.Load(R"([{"name": "Music", "components": {"AudioSource": {"volume": 0.6}}}, {"name": "Bare"}])");
  const Ref<AudioSource> music = app.Find<AudioSource>("Music");
  TweenAudioSource::TweewAudio(app.Find("Music"), 1, 0.2f, 2);
  app.StepSeconds(0.5);
  EXPECT_NEAR(music->volume, 0.4, 0.02);
  app.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(music->volume, 0.2f);

  // An object without an AudioSource leads to a logged error. TakeErrors fetches it, and the check
  // comes after one frame.
  TweenAudioSource::TweewAudio(app.Find("Bare"), 0, 1, 0);
  app.Step();
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("Audio not set"));
}

// A fade writes to the opacity of a graphic if the object has one and otherwise adds a
// CanvasGroup. The picture therefore keeps its red and changes only its fourth component, and no
// group appears on it.
TEST(Fade, UsesAGraphicOrAddsAGroupAndNeverEndsInsideTheCall) {
  TestApp app;
  app.Load(R"([{"name": "Picture", "components": {"Image": {"color": "#FF0000"}}}, {"name": "Bare"}])");
  int ended = 0;
  for (const char* name : {"Picture", "Bare"}) UiAlphaFade::FadeAlpha(app.Find(name), 1, 0.25f, 0, [&] { ++ended; });
  // Even with a duration of 0 the actions wait for the next frame, so a caller can finish its own
  // set-up before its completion runs.
  EXPECT_EQ(ended, 0);
  app.Step();
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(app.Find<Image>("Picture")->GetColor(), Color(1, 0, 0, 0.25f));
  EXPECT_FALSE(app.Find("Picture")->Get<CanvasGroup>());
  EXPECT_EQ(app.Find<CanvasGroup>("Bare")->Alpha(), 0.25f);
  for (const char* name : {"Picture", "Bare"}) {
    EXPECT_EQ(app.Find(name)->Get<UiAlphaFade>()->target, app.Find(name)) << "The fade names what it fades";
  }
}

TEST(Fade, StartsWhereThePresentOpacityLiesOnItsPath) {
  struct Case {
    float alpha, from, to;
    // A negative value means that the first frame is not checked.
    float afterFirstFrame;
    double secondsBeforeTheEnd;  ///< Still fading this long after the first frame, ended a few frames later.
  };
  // An opacity off the path starts at the given start with the full time: 0.2 is not between 0.5
  // and 1, so the fade begins at 0.5. Equal ends also take the full time. An opacity of 0.5
  // between 0 and 1 leaves 0.1 s of the 0.2 s, so the fade still runs after 0.06 s and is over
  // after 0.11 s. An opacity already at the end finishes on the first frame.
  for (const Case& c : {Case{0.2f, 0.5f, 1, 0.5f, 0.18}, Case{0.8f, 0.3f, 0.3f, 0.3f, 0.18}, Case{0.5f, 0, 1, -1, 0.06},
                        Case{1, 0, 1, 1, 0}}) {
    TestApp app;
    app.Load(fmt::format(R"([{{"name": "Panel", "components": {{"CanvasGroup": {{"alpha": {}}}}}}}])", c.alpha));
    const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
    int ended = 0;
    UiAlphaFade::FadeAlpha(app.Find("Panel"), c.from, c.to, 0.2f, [&] { ++ended; });
    app.Step();
    if (c.afterFirstFrame >= 0) EXPECT_FLOAT_EQ(panel->Alpha(), c.afterFirstFrame) << c.alpha;
    app.StepSeconds(c.secondsBeforeTheEnd);
    EXPECT_EQ(ended, c.secondsBeforeTheEnd > 0 ? 0 : 1) << c.alpha << " from " << c.from;
    app.StepSeconds(0.05);
    EXPECT_EQ(ended, 1) << c.alpha << " from " << c.from;
    EXPECT_EQ(panel->Alpha(), c.to);
  }
}

// FadeCanvas switches the inactive object on and so reaches 1 within the 0.3 s. FadeAlpha leaves
// the object off, and its fade neither advances nor gets lost: "Frozen" is still at 0 after three
// times its duration and completes once the object is activated.
TEST(Fade, AnInactiveCanvasIsActivatedByACanvasFadeOnlyAndAFadeWaitsWhileItsObjectIsOff) {
  TestApp app;
  app.Load(R"([{"name": "Off", "active": false, "components": {"CanvasGroup": {"alpha": 0}}},
               {"name": "Frozen", "active": false, "components": {"CanvasGroup": {"alpha": 0}}}])");
  UiAlphaFade::FadeCanvas(app.Find<CanvasGroup>("Off"), 1, 0.1f);
  UiAlphaFade::FadeAlpha(app.Find("Frozen"), 0, 1, 0.1f);
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find<CanvasGroup>("Off")->Alpha(), 1);
  EXPECT_EQ(app.Find<CanvasGroup>("Frozen")->Alpha(), 0);
  app.Find("Frozen")->SetActive(true);
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find<CanvasGroup>("Frozen")->Alpha(), 1);
}

TEST(Fade, AnActionChainedFromItsOwnCompletionRunsOnceAtTheEndOfTheNextFade) {
  TestApp app;
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  int first = 0, chained = 0;
  // The action starts another fade on the same panel while the first one is still completing. The
  // finished action must be taken out before it is called. Otherwise the new action could be
  // cleared along with the old one, or the old one could run again at the next end.
  UiAlphaFade::FadeAlpha(panel, 1, 0, 0, [&] {
    ++first;
    UiAlphaFade::FadeAlpha(panel, 0, 1, 0.1f, [&] { ++chained; });
  });
  app.Step();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(chained, 0);
  app.StepSeconds(0.5);
  EXPECT_EQ(panel->Get<CanvasGroup>()->Alpha(), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(chained, 1);
}

// The fading component sits on "Fader" but writes to "Note". Halfway through the second the
// opacity is 0.2 + 0.6 * 0.5 = 0.5. "Fader" itself must not receive a CanvasGroup.
TEST(Fade, AnAuthoredFadePlaysItsOwnOpacitiesOnItsTarget) {
  TestApp app;
  app.Load(R"([{"name": "Fader", "components": {"UiAlphaFade": {"target": "#Note", "fromAlpha": 0.2, "toAlpha": 0.8,
                                                                 "duration": 1, "autoStartOnEnable": true}}},
               {"name": "Note", "components": {"CanvasGroup": {"alpha": 0.2}}}])");
  app.StepSeconds(0.5);
  EXPECT_NEAR(app.Find<CanvasGroup>("Note")->Alpha(), 0.5, 0.03);
  EXPECT_FALSE(app.Find("Fader")->Get<CanvasGroup>());
  app.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(app.Find<CanvasGroup>("Note")->Alpha(), 0.8f);
}

TEST(Overlay, ReportsShowingAtItsStartAndHidingAtItsEnd) {
  TestApp app;
  app.Load(R"([{"name": "Overlay", "components": {"InfoOverlay": {"targetCanvasOverlay": "./Veil"}},
                "children": [{"name": "Veil", "components": {"CanvasGroup": {}}}]},
               {"name": "Switch", "components": {"Button": {
                 "onClick": {"target": "#Overlay", "call": "Visibility", "with": true}}}}])");
  const Ref<InfoOverlay> overlay = app.Find<InfoOverlay>("Overlay");
  std::vector<bool> reports;
  overlay->onChange.Add(overlay.Get(), [&](bool shown) { reports.push_back(shown); });
  EXPECT_FALSE(app.Find("Veil")->IsActiveSelf());
  app.Find<Button>("Switch")->onClick.Raise();
  app.StepSeconds(0.05);  // Two frames' time of a tenth of a second.
  // Of the three frames in 0.05 s the first only shows the start, which leaves 2/60 s of the 0.1 s
  // fade, or about 0.33.
  EXPECT_NEAR(app.Find<CanvasGroup>("Veil")->Alpha(), 2 / 60.f / 0.1f, 0.01f);
  app.StepSeconds(0.2);
  EXPECT_EQ(app.Find<CanvasGroup>("Veil")->Alpha(), 1);
  // Disabling the overlay starts the hiding. The report of false is not there yet on the next
  // line, since it comes only when the fade is over, and that fade has to run on although the
  // overlay is disabled.
  overlay->SetEnabled(false);
  EXPECT_THAT(reports, ElementsAre(true));
  app.StepSeconds(0.2);
  EXPECT_THAT(reports, ElementsAre(true, false));
  EXPECT_FALSE(app.Find("Veil")->IsActiveSelf());
}

/// An overlay over "Veil", with the given settings, and buttons "Show" and "Hide" that ask for it.
Ref<InfoOverlay> LoadOverlay(TestApp& app, std::string_view settings = "") {
  // The settings are pasted in behind the target's entry, so a text that is not empty must begin
  // with a comma. Doubled braces are literal ones for fmt.
  app.Load(fmt::format(R"([{{"name": "Overlay", "components": {{"InfoOverlay": {{"targetCanvasOverlay": "./Veil"{}}}}},
                "children": [{{"name": "Veil", "components": {{"CanvasGroup": {{}}}}}}]}},
               {{"name": "Show", "components": {{"Button": {{
                 "onClick": {{"target": "#Overlay", "call": "Visibility", "with": true}}}}}}}},
               {{"name": "Hide", "components": {{"Button": {{
                 "onClick": {{"target": "#Overlay", "call": "Visibility", "with": false}}}}}}}}])",
                       settings));
  return app.Find<InfoOverlay>("Overlay");
}

TEST(Overlay, AskedTwiceItReportsOnceAndCanLeaveItsHiddenTargetOn) {
  TestApp app;
  const Ref<InfoOverlay> overlay = LoadOverlay(app, R"(, "disableTargetGameobject": false)");
  std::vector<bool> reports;
  overlay->onChange.Add(overlay.Get(), [&](bool shown) { reports.push_back(shown); });
  app.Find<Button>("Show")->onClick.Raise();
  // The second request arrives while the first fade is still running towards the same state, so it
  // must not add another report.
  app.Find<Button>("Show")->onClick.Raise();
  app.StepSeconds(0.2);
  app.Find<Button>("Hide")->onClick.Raise();
  app.StepSeconds(0.2);
  EXPECT_THAT(reports, ElementsAre(true, false));
  // With disableTargetGameobject set to false the hidden target stays active, and only its opacity
  // of 0 hides it.
  EXPECT_TRUE(app.Find("Veil")->IsActiveSelf());
  EXPECT_EQ(app.Find<CanvasGroup>("Veil")->Alpha(), 0);
}

TEST(Overlay, AHandlerThatHidesItAsItShowsHasTheLastWord) {
  TestApp app;
  const Ref<InfoOverlay> overlay = LoadOverlay(app);
  std::vector<bool> reports;
  // The handler asks for hiding from inside the report of showing. The overlay must have finished
  // its own change of state before it reports, or the rest of the showing would overwrite the
  // nested request. One report of each kind and an inactive veil at opacity 0 show that the hiding
  // won.
  overlay->onChange.Add(overlay.Get(), [&](bool shown) {
    reports.push_back(shown);
    if (shown) app.Find<Button>("Hide")->onClick.Raise();
  });
  app.Find<Button>("Show")->onClick.Raise();
  app.StepSeconds(0.5);
  EXPECT_THAT(reports, ElementsAre(true, false));
  EXPECT_FALSE(app.Find("Veil")->IsActiveSelf());
  EXPECT_EQ(app.Find<CanvasGroup>("Veil")->Alpha(), 0);
}

// The loop runs back and forth between 2 and 6. At 0.75 s the value is 2 + 4 * 0.75 = 5, and at
// 1.75 s it is on its way back at 2 + 4 * 0.25 = 3.
TEST(Tween, LoopsAndRunsItsEndActions) {
  TestApp app;
  app.Load(R"([{"name": "Lamp", "components": {
    "MeshRenderer": {"materials": {"type": "Material", "floats": {"_Glow": 2}}},
    "ActionsBehaviour": {"actions": [{"actionType": "ToggleObject", "targetTransform": "#Flag"}]},
    "TweenMaterialValue": {"propertyName": "_Glow", "propertyRange": [2, 6], "duration": 1, "loop": true,
                           "doActionOnForwardFinished": true, "onForwardFinished": "."}}},
    {"name": "Flag", "active": false}])");
  const Ref<Material> material = app.Find<Renderer>("Lamp")->OwnMaterial();
  app.StepSeconds(0.75);
  EXPECT_NEAR(material->GetFloat("_Glow"), 5, 0.15);
  EXPECT_FALSE(app.Find("Flag")->IsActiveSelf());
  app.StepSeconds(1);
  EXPECT_NEAR(material->GetFloat("_Glow"), 3, 0.3);
  app.StepSeconds(0.5);
  // By 2.25 s both ends have been reached once. The action toggles the flag, so a second run at
  // the backward end would have switched it off again.
  EXPECT_TRUE(app.Find("Flag")->IsActiveSelf()) << "only the forward end runs the actions";
}

// Two of the three targets cannot be used: one has no renderer, and one asks for material 3 of a
// renderer with a single material. They must not keep the third from being coloured. "Door" and
// "Other" share one paint, so the tween colours a copy on "Door" and leaves the blue of "Other"
// alone.
TEST(Tween, ColoursCopiesOfSharedMaterialsAndSkipsBadTargets) {
  TestApp app;
  app.Load(R"({"assets": {"paint": {"type": "Material", "colors": {"_Color": "#0000FF"}}}, "objects": [
    {"name": "Other", "components": {"MeshRenderer": {"materials": "@#paint"}}},
    {"name": "Door", "components": {"MeshRenderer": {"materials": "@#paint"},
      "TweenMaterialColorMulti": {"targets": [{}, {"mRenderer": ".", "materialId": 3},
                                              {"mRenderer": ".", "propertyName": "_Color", "color2": "#FF0000"}]}}}]})");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("Target not set"));
  app.Find<TweenBase>("Door")->SampleEnd();
  EXPECT_EQ(app.Find<Renderer>("Door")->SharedMaterial()->MainColor(), Color(1, 0, 0));
  EXPECT_EQ(app.Find<Renderer>("Door")->SharedMaterial()->name, "paint (Tween Copy)");
  EXPECT_EQ(app.Find<Renderer>("Other")->SharedMaterial()->MainColor(), Color(0, 0, 1));
}

TEST(Tween, APlayGoesOnFromThePresentValueAndToggleDropsThePendingAction) {
  TestApp app;
  app.Load(R"([{"name": "Lamp", "components": {
    "MeshRenderer": {"materials": {"type": "Material"}},
    "TweenMaterialColorMulti": {"targets": [{"mRenderer": ".", "propertyName": "_Color", "color2": "#FF0000"}]}}}])");
  const Ref<TweenBase> tween = app.Find<TweenBase>("Lamp");
  const Ref<Material> paint = app.Find<Renderer>("Lamp")->SharedMaterial();
  // Positions run from 0 at the start to 1 at the end, and -1 lies one whole course before the
  // start.
  EXPECT_EQ(tween->Value(), -1) << "nothing written yet";
  // From -1 the course to 1 is twice as long, and the first half holds the start colour.
  tween->PlayForward(1);
  // At 0.9 s the position is about -0.1, which still shows the start colour. At 1.5 s it is 0.5,
  // and at 2 s the end is reached.
  app.StepSeconds(0.9);
  EXPECT_EQ(paint->MainColor(), kBlack);
  app.StepSeconds(0.6);
  EXPECT_NEAR(paint->MainColor().r, 0.5, 0.05);
  app.StepSeconds(0.6);
  EXPECT_NEAR(paint->MainColor().r, 1, 1e-5) << "the last step was nearly the end already";

  int ended = 0;
  tween->PlayForward(1, [&] { ++ended; });
  app.Step(2);
  EXPECT_EQ(ended, 1) << "a play towards the end it is at ends at once";
  tween->PlayReverse(1, [&] { ++ended; });
  // The toggle turns the reverse play forwards again and discards its action, so the counter stays
  // at 1 and the colour returns to full red.
  tween->Toggle();
  app.StepSeconds(1.2);
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(paint->MainColor().r, 1, 1e-5);
}

// With equal ends no volume can tell how far the tween has come, so its position reads as 0. A
// play still has to complete from there.
TEST(Tween, AnAutomaticStartTakesOverAPlayThatEnablesIt) {
  TestApp app;
  app.Load(
      R"([{"name": "Horn", "components": {"AudioSource": {}, "TweenAudioSource": {"fromVolume": 0.5, "toVolume": 0.5,
                                                                                       "enabled": false}}},
    {"name": "Siren", "components": {"AudioSource": {"volume": 0}, "TweenAudioSource": {"fromVolume": 0, "toVolume": 1,
      "duration": 1, "autoStartOnEnable": true, "enabled": false}}}])");
  const Ref<TweenAudioSource> horn = app.Find<TweenAudioSource>("Horn");
  EXPECT_EQ(horn->Value(), 0) << "equal ends read as the start";
  int ended = 0;
  horn->PlayForward(0, [&] { ++ended; });
  app.Step();
  EXPECT_EQ(ended, 1) << "no time at all ends on the first frame";

  // Enabled by the play, the automatic start plays over its own duration without the play's action.
  app.Find<TweenAudioSource>("Siren")->PlayForward(0.1f, [&] { ended += 10; });
  app.StepSeconds(0.5);
  EXPECT_NEAR(app.Find<AudioSource>("Siren")->volume, 0.5, 0.05);
  app.StepSeconds(0.7);
  EXPECT_EQ(app.Find<AudioSource>("Siren")->volume, 1);
  EXPECT_EQ(ended, 1);
}

TEST(Tween, ASampledEndStaysAndTheNextStartPlaysAwayFromItWhileAToggleEndsThereAtOnce) {
  TestApp app;
  app.Load(R"([{"name": "Lamp", "components": {
    "MeshRenderer": {"materials": {"type": "Material", "floats": {"_Glow": 3}}},
    "TweenMaterialValue": {"propertyName": "_Glow", "propertyRange": [2, 6], "duration": 1, "autoStartOnEnable": true,
                           "enabled": false}}}])");
  const Ref<TweenBase> tween = app.Find<TweenBase>("Lamp");
  const Ref<Material> material = app.Find<Renderer>("Lamp")->OwnMaterial();
  // The material starts at 3, inside the range, to show that sampling writes the exact ends. Each
  // sample also turns the direction away from the end it wrote: backwards after SampleEnd,
  // forwards after SampleBegin. The tween stays disabled throughout.
  tween->SampleEnd();
  EXPECT_EQ(material->GetFloat("_Glow"), 6);
  EXPECT_FALSE(tween->IsEnabled() || tween->playForwardDirection);
  tween->SampleBegin();
  EXPECT_EQ(material->GetFloat("_Glow"), 2);
  EXPECT_FALSE(tween->IsEnabled());
  EXPECT_TRUE(tween->playForwardDirection);

  tween->SetEnabled(true);  // The automatic start sets out forwards, away from the start.
  app.StepSeconds(0.5);
  EXPECT_NEAR(material->GetFloat("_Glow"), 4, 0.15);
  tween->SampleEnd();
  app.Step();
  EXPECT_EQ(material->GetFloat("_Glow"), 6) << "Sampling stops the play";

  // The sample left the direction pointing backwards, so the toggle flips it towards 6, where the
  // value already is. The play has no way to go and disables itself within two frames.
  tween->Toggle();  // Forwards again, towards the end it is at.
  app.Step(2);
  EXPECT_FALSE(tween->IsEnabled());
  EXPECT_EQ(material->GetFloat("_Glow"), 6);
}

// A tween with nothing to write to logs the error but keeps its time, so code waiting for the
// completion is not left hanging.
TEST(Tween, WithoutATargetStillEndsItsPlay) {
  TestApp app;
  app.Load(R"([{"name": "Lost", "components": {"TweenMaterialColor": {}}}])");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("Target not set"));
  bool ended = false;
  app.Find<TweenBase>("Lost")->PlayForward(0.1f, [&] { ended = true; });
  app.StepSeconds(0.2);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace veltora
