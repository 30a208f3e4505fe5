/*
 * Plays a camera animation as a tour of timed sequences and checks what is on show, how the screen
 * cover fades, and how a slider, touch gestures and a soundtrack stay in step with it.
 * CameraAnimation picks the sequence for the current time, turns its objects on and off and raises
 * start and stop events; ControlAnimation links a slider to the same animator. The fixture's clip
 * moves Rig one unit a second for four seconds, so its x gives the time in seconds and a quarter
 * of x the progress. Several tests change the tour from inside its own callbacks, where the last
 * change made has to win. The transition arithmetic is also tested alone, without a scene.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/playback/audio_source.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/graphics/image.h"
#include "support/sounds.h"
#include "support/test_user.h"
#include "widgets/animators/camera_animation.h"
#include "widgets/animators/control_animation.h"

namespace veltora {
namespace {

/// A four-second move of "Rig", played as a tour whose sequences show "First" and "Second", scrubbed by a slider.
class TourTest : public testing::Test {
 protected:
  // Loads the scene with the given JSON list as the tour's sequences and steps once, so the tour
  // is already running when a test begins. By default One covers seconds 0 to 2 with a fade at
  // both ends and Two covers 2 to 4 with none.
  void Load(std::string_view sequences = R"([{"name": "One", "startTime": 0, "duration": 2, "gameobjectList": "#First",
        "inTransition": ["FadeIn", 1], "outTransition": ["FadeOut", 1]},
      {"name": "Two", "startTime": 2, "duration": 2, "gameobjectList": "#Second"}])") {
    app.Load(fmt::format(R"([{{"name": "First", "active": false}}, {{"name": "Second", "active": false}},
      {{"name": "Rig", "components": {{
        "Animator": {{"controller": {{"layers": [{{"states": [{{"name": "Tour", "clip": {{"tracks": [
          {{"property": "LocalPosition", "times": [0, 4], "values": [[0, 0, 0], [4, 0, 0]]}}]}}}}]}}]}}}},
        "CameraAnimation": {{"animationName": "Tour", "uiTransitionPage": "#Page", "seq": {}}}}}}},
      {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
        {{"name": "Page", "active": false, "components": {{"Image": {{"color": "#000000"}}}}}},
        {{"name": "Scrub", "components": {{"Rectangle": {{"pin": "LowerCenter", "size": [600, 40], "at": [0, 20]}},
          "Image": {{}}, "Slider": {{}}, "PointerTrigger": {{}},
          "ControlAnimation": {{"myAnimator": "#Rig", "slider": "."}}}}}},
        {{"name": "Pad", "components": {{"Rectangle": {{"margins": [0, 0, 0, 100]}}, "Image": {{"color": "#00000000"}},
          "ScreenTransformGesture": {{}}, "TouchControlAnimation": {{"controller": "#Scrub"}}}}}}]}}])",
                         sequences));
    app.Step();
    tour = app.Find<CameraAnimation>("Rig");
    control = app.Find<ControlAnimation>("Scrub");
  }

  bool Shows(std::string_view name) { return app.Find(name)->IsActiveSelf(); }
  // The alpha of the page that covers the screen at cuts: 1 hides the scene, 0 shows it clear.
  float PageAlpha() { return app.Find<Image>("Page")->GetColor().a; }

  TestApp app;
  // Must stay below app, as it is built from it and members are initialised in the order of their
  // declaration.
  TestUser user{app};
  Ref<CameraAnimation> tour;
  Ref<ControlAnimation> control;
};

TEST_F(TourTest, PlaysItsSequencesToTheEndAndAgainWhenEnabledAgain) {
  Load();
  // The second round repeats the checks after enabling the tour again, so it has to start from the
  // beginning with nothing left over from the first run.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Slot<Screen>().SleepTimeout(), Screen::kNeverSleep);
    app.StepSeconds(0.5);
    EXPECT_TRUE(Shows("First") && !Shows("Second"));
    // Half a second into the one-second fade in: 1 - 0.5.
    EXPECT_NEAR(PageAlpha(), 0.5f, 0.05f);
    app.StepSeconds(1);
    EXPECT_NEAR(PageAlpha(), 0.5f, 0.05f);  // Half way through covering the cut.
    // Three seconds in, inside Two, which has no transitions, so the page is clear.
    app.StepSeconds(1.5);
    EXPECT_TRUE(!Shows("First") && Shows("Second"));
    EXPECT_EQ(PageAlpha(), 0);
    // At 4.5 s the animation has run out, and the tour disables itself and lets the screen sleep.
    app.StepSeconds(1.5);
    EXPECT_FALSE(tour->IsEnabled());
    EXPECT_FALSE(Shows("Second") || Shows("Page"));
    EXPECT_EQ(Slot<Screen>().SleepTimeout(), Screen::kSystemSleep);
    // Stopping does not rewind: the progress stays at the end until the tour starts again.
    EXPECT_NEAR(control->Progress(), 1, 0.02f);
    tour->SetEnabled(true);
  }
}

// Nothing covers the time between 1 and 2 seconds, and at 1.2 s the tour ends there instead of
// waiting for the next sequence.
TEST_F(TourTest, StopsAtAGapBetweenSequences) {
  Load(R"([{"startTime": 0, "duration": 1}, {"startTime": 2, "duration": 2}])");
  app.StepSeconds(1.2);
  EXPECT_FALSE(tour->IsEnabled());
}

// ToggleObject works as a counter here, as Second flips each time the first sequence's disable
// actions run: shown at the start, hidden at the cut, shown at the stop. An extra or missing run
// would turn the result round.
TEST_F(TourTest, ASequenceRunsItsActionsAsItIsTurnedOnAndOffAndAllAreOffAtStartAndStop) {
  Load(R"([{"startTime": 0, "duration": 2,
      "actionsOnSequenceEnable": [{"actionType": "EnableObject", "targetTransform": "#First"}],
      "actionsOnSequenceDisable": [{"actionType": "DisableObject", "targetTransform": "#First"},
                                   {"actionType": "ToggleObject", "targetTransform": "#Second"}]},
    {"startTime": 2, "duration": 2}])");
  EXPECT_TRUE(Shows("Second")) << "turned off once as the tour starts";
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shows("First"));
  app.StepSeconds(2);
  EXPECT_FALSE(Shows("First"));
  EXPECT_FALSE(Shows("Second")) << "turned off again at the cut";
  app.StepSeconds(2);
  ASSERT_FALSE(tour->IsEnabled());
  // The first sequence was no longer on by then, so stopping runs the disable actions of sequences
  // that are off as well.
  EXPECT_TRUE(Shows("Second")) << "and once more as the tour stops";
}

// A child's name carries its first and last frame, counted at 25 a second: Intro-50-300 starts at
// 50 / 25 = 2 s and lasts (300 - 50) / 25 = 10 s.
TEST_F(TourTest, SequencesAreBuiltFromNamesInFrames) {
  Load("[]");
  for (const char* name : {"Intro-50-300", "Loose", "A_1-2-3"}) SceneObject::Create(name, app.Find("Rig"));
  tour->BuildSequenceFromHierachie();
  // Children whose names do not fit the pattern still get an entry, but one that does not contain
  // time 0, so it cannot be taken for the opening sequence.
  ASSERT_EQ(tour->seq.size(), 3);
  EXPECT_FLOAT_EQ(tour->seq[0].startTime, 2);
  EXPECT_FLOAT_EQ(tour->seq[0].duration, 10);
  EXPECT_FALSE(tour->seq[1].isInSequence(0));
  EXPECT_FALSE(tour->seq[2].isInSequence(0));
}

// Here 30 frames make a second: Intro_60_300 starts at 60 / 30 = 2 s and lasts 240 / 30 = 8 s. A
// name without frames gets no transitions either.
TEST_F(TourTest, ThirtyFramesASecondAndTheBuiltTransitionsCoverTheFirstAndLastSecond) {
  Load("[]");
  for (const char* name : {"Intro_60_300", "Loose"}) SceneObject::Create(name, app.Find("Rig"));
  tour->BuildSequenceFromHierachie30();
  ASSERT_EQ(tour->seq.size(), 2);
  const AnimSequence& built = tour->seq[0];
  EXPECT_FLOAT_EQ(built.startTime, 2);
  EXPECT_FLOAT_EQ(built.duration, 8);
  EXPECT_EQ(built.inTransition.transition, AnimTransition::TransitionMode::FadeIn);
  EXPECT_EQ(built.outTransition.transition, AnimTransition::TransitionMode::FadeOut);
  EXPECT_EQ(built.inTransition.duration, 1);
  EXPECT_EQ(built.outTransition.duration, 1);
  EXPECT_EQ(tour->seq[1].inTransition.transition, AnimTransition::TransitionMode::None);
}

TEST(TourTransitions, ThePageClearsOverTheInTransitionAndCoversAgainOverTheOutOne) {
  using Mode = AnimTransition::TransitionMode;
  // The sequence spans 2 to 6 s and its transitions last one second. A fade in runs forward from
  // its anchor and a fade out runs up to it, so the usual pair covers 2 to 3 and 5 to 6. Swapped,
  // they fall outside the sequence: a fade out as in transition covers 1 to 2, and a fade in as
  // out transition covers 6 to 7.
  AnimSequence sequence;
  sequence.startTime = 2;
  sequence.duration = 4;
  const struct {
    Mode in, out;
    float time, opacity;
    bool inTransition;
  } cases[] = {
      {Mode::FadeIn, Mode::FadeOut, 2, 1, true},       {Mode::FadeIn, Mode::FadeOut, 2.5f, 0.5f, true},
      {Mode::FadeIn, Mode::FadeOut, 3, 0, true},       {Mode::FadeIn, Mode::FadeOut, 4, 0, false},
      {Mode::FadeIn, Mode::FadeOut, 5.5f, 0.5f, true}, {Mode::FadeIn, Mode::FadeOut, 6, 1, true},
      {Mode::FadeIn, Mode::FadeOut, 6.5f, 0, false},   {Mode::FadeIn, Mode::FadeOut, 1.5f, 0, false},
      {Mode::FadeOut, Mode::None, 1.5f, 0.5f, true},   {Mode::FadeOut, Mode::None, 2.5f, 0, false},
      {Mode::None, Mode::FadeIn, 6.25f, 0.75f, true},  {Mode::None, Mode::FadeIn, 5.5f, 0, false},
      {Mode::None, Mode::None, 2, 0, false},
  };
  // Opacity and isInTransition are checked side by side because 0 is ambiguous: at 3 s the fade in
  // has just finished and still counts as a transition, at 4 s there is none.
  for (const auto& c : cases) {
    sequence.inTransition = {c.in, 1};
    sequence.outTransition = {c.out, 1};
    EXPECT_FLOAT_EQ(sequence.GetTransitionValue(c.time), c.opacity) << c.time << " " << int(c.in) << int(c.out);
    EXPECT_EQ(sequence.isInTransition(c.time), c.inTransition) << c.time << " " << int(c.in) << int(c.out);
  }
  // Both ends belong to the sequence, so two adjoining sequences share the instant of the cut.
  EXPECT_TRUE(sequence.isInSequence(6));
  EXPECT_FALSE(sequence.isInSequence(6.01f));
  EXPECT_FALSE(sequence.isInSequence(1.99f));

  // One transition alone: fully covering before it starts, and on below nothing past its end.
  const AnimTransition in{Mode::FadeIn, 2}, out{Mode::FadeOut, 2}, none{};
  // The first argument is the anchor, the second the time. With a length of 2 the value is 1 -
  // (time - 2) / 2, held at 1 before the start but not held at 0 after the end: at 6 it is 1 - 4 /
  // 2 = -1.
  EXPECT_EQ(in.GetTransitionValue(2, 1), 1);
  EXPECT_EQ(in.GetTransitionValue(2, 3), 0.5f);
  EXPECT_EQ(in.GetTransitionValue(2, 6), -1);
  // The mirror image: this one ends at its anchor, so it covers 0 to 2, is half way at 1 and stays
  // at 1 afterwards.
  EXPECT_EQ(out.GetTransitionValue(2, 3), 1);
  EXPECT_EQ(out.GetTransitionValue(2, 1), 0.5f);
  EXPECT_EQ(none.GetTransitionValue(2, 2), 0);
  // The ends count here too: 4 is the last instant of the fade in and 0 the first of the fade out.
  EXPECT_TRUE(in.isInTransition(2, 4));
  EXPECT_FALSE(in.isInTransition(2, 1.9f));
  EXPECT_TRUE(out.isInTransition(2, 0));
  EXPECT_FALSE(none.isInTransition(2, 2));
}

TEST_F(TourTest, SequencesRebuiltWhilePlayingTakeOverFromTheCurrentOne) {
  Load();
  app.StepSeconds(2.5);
  ASSERT_TRUE(Shows("Second"));
  // Frames 0 to 100 are seconds 0 to 4, so the rebuilt sequence contains the present time of about
  // 2.5 s. It is hidden first, so that seeing it active proves the tour turned it on.
  const Ref<SceneObject> whole = SceneObject::Create("Whole-0-100", app.Find("Rig"));
  whole->SetActive(false);
  tour->BuildSequenceFromHierachie();
  app.Step();
  EXPECT_TRUE(tour->IsEnabled());
  EXPECT_TRUE(whole->IsActiveSelf());
  // Two is no longer in the list at this point, yet its objects still have to be turned off.
  EXPECT_FALSE(Shows("Second")) << "the sequence that was on is turned off";
  // The current sequence must point into the rebuilt list; a pointer kept from before would refer
  // to elements that were replaced.
  EXPECT_EQ(tour->CurrentSequence(), &tour->seq[0]);
}

/// Twice, so that the list of actions is walked on after the first has rebuilt the sequences.
constexpr char kRebuild[] =
    R"([{"actionType": "SendMessage", "targetTransform": "#Rig", "functionName": "BuildSequenceFromHierachie"},
        {"actionType": "SendMessage", "targetTransform": "#Rig", "functionName": "BuildSequenceFromHierachie"}])";

// Starting the tour turns all sequences off, which runs One's disable actions, and these replace
// the very list being walked. The rebuild has to be put off until the walk is over. Rig has no
// children, so the new list is empty and the tour stops.
TEST_F(TourTest, AnActionThatRebuildsTheSequencesAsTheTourStartsWaitsUntilAllAreOff) {
  Load(fmt::format(R"([{{"name": "One", "startTime": 0, "duration": 2, "gameobjectList": "#First",
      "actionsOnSequenceDisable": {}}}, {{"name": "Two", "startTime": 2, "duration": 2, "gameobjectList": "#Second"}}])",
                   kRebuild));
  app.Step();
  EXPECT_TRUE(tour->seq.empty()) << "the rig has no child to make a sequence of";
  EXPECT_FALSE(tour->IsEnabled());
  EXPECT_FALSE(Shows("First") || Shows("Second"));
}

// The rebuild comes while Two is being turned on at 2 s. The new sequence covers 0 to 4 s and
// takes over at once, and what Two had shown must not stay behind.
TEST_F(TourTest, AnActionThatRebuildsTheSequencesAtACutLetsTheNewOneTakeOver) {
  Load(fmt::format(R"([{{"name": "One", "startTime": 0, "duration": 2, "gameobjectList": "#First"}},
      {{"name": "Two", "startTime": 2, "duration": 2, "gameobjectList": "#Second", "actionsOnSequenceEnable": {}}}])",
                   kRebuild));
  // Created after loading but before the cut, so the rebuild finds it as Rig's child.
  const Ref<SceneObject> whole = SceneObject::Create("Whole-0-100", app.Find("Rig"));
  whole->SetActive(false);
  app.StepSeconds(2.5);
  ASSERT_EQ(tour->seq.size(), 1);
  EXPECT_EQ(tour->CurrentSequence(), &tour->seq[0]);
  EXPECT_TRUE(whole->IsActiveSelf());
  EXPECT_FALSE(Shows("First") || Shows("Second"));
}

TEST_F(TourTest, AStartListenerThatStopsTheTourHasTheLastWord) {
  Load();
  int starts = 0, stops = 0;
  Object listener;
  tour->onAnimationStartEvent.Add(&listener, [&] {
    ++starts;
    tour->SetEnabled(false);
  });
  tour->onAnimationStopEvent.Add(&listener, [&] { ++stops; });
  // The tour has been running since Load, so it is stopped first; the listener counts that stop,
  // hence the reset to 0 below.
  tour->SetEnabled(false);
  stops = 0;
  tour->SetEnabled(true);
  // The stop happens inside the start event. When the start carries on after its listeners, it
  // must not undo the stop by showing the page or keeping the screen awake.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(tour->IsEnabled());
  EXPECT_EQ(Slot<Screen>().SleepTimeout(), Screen::kSystemSleep) << "The screen may sleep again";
  EXPECT_FALSE(Shows("Page"));
}

TEST_F(TourTest, AStopListenerThatStartsTheTourAgainHasTheLastWord) {
  Load();
  Object listener;
  bool again = true;
  tour->onAnimationStopEvent.Add(&listener, [&] {
    // The exchange lets the restart happen once; otherwise every later stop would start the tour
    // again.
    if (std::exchange(again, false)) tour->SetEnabled(true);
  });
  tour->SetEnabled(false);
  EXPECT_TRUE(tour->IsEnabled());
  // The outer stop finishes after the nested start and must not hide the page or let the screen
  // sleep again.
  EXPECT_TRUE(Shows("Page"));
  EXPECT_EQ(Slot<Screen>().SleepTimeout(), Screen::kNeverSleep);
}

TEST_F(TourTest, EnabledAgainTheSliderSetsTheAnimationOrTakesItOrIsLeftAlone) {
  using Action = ControlAnimation::EnabledAction;
  Load();
  app.StepSeconds(1);  // A quarter of the way.
  const Ref<Slider> slider = app.Find<Slider>("Scrub");
  const Ref<Animator> animator = app.Find<Animator>("Rig");
  for (const Action action : {Action::SetAnimeToSliderValue, Action::SetSliderToAnimeValue, Action::Nothing}) {
    // Disabled while the slider is moved, so that the new value does not reach the animation
    // before the chosen action decides.
    control->SetEnabled(false);
    slider->SetValue(0.75f);
    const float playing = animator->CurrentState().normalizedTime;
    control->doOnEnable = action;
    control->SetEnabled(true);
    // The slider gives way in one case, taking the animation's time; in the other two it keeps the
    // 0.75 set above.
    const float expected = action == Action::SetSliderToAnimeValue ? playing : 0.75f;
    EXPECT_NEAR(slider->Value(), expected, 1e-4) << int(action);
    EXPECT_NEAR(animator->CurrentState().normalizedTime, action == Action::SetAnimeToSliderValue ? 0.75f : playing,
                1e-4)
        << int(action);
    // After Nothing the slider and the animation disagree, so there is no single progress to
    // expect.
    if (action != Action::Nothing) EXPECT_NEAR(control->Progress(), expected, 1e-4) << int(action);
    // Lets the animation move on by 0.5 / 4 = 0.125, so that the next action starts from different
    // values on both sides.
    app.StepSeconds(0.5);
  }
}

// Pressing the slider pauses the animation by itself, and letting go must return to the state
// before the press, which here is a pause as well.
TEST_F(TourTest, HoldingTheSliderScrubsAndKeepsAPauseThatWasThere) {
  Load();
  app.StepSeconds(1);
  EXPECT_NEAR(app.Find<Slider>("Scrub")->Value(), 0.25f, 0.02f);
  control->SetPause(true);
  user.Drag("Scrub", {150, 0});
  EXPECT_TRUE(control->Pause());
  const float dragged = app.Find<Slider>("Scrub")->Value();
  EXPECT_GT(dragged, 0.4f);
  app.StepSeconds(1);
  // A second later Rig still stands where the drag left it: progress times the four units of the
  // move.
  EXPECT_NEAR(app.Find("Rig")->LocalPosition().x, 4 * dragged, 0.1f);
}

TEST_F(TourTest, ASliderHiddenWhileHeldLetsGoAsAReleaseWould) {
  Load();
  int holds = 0, releases = 0;
  Object listener;
  control->onControllerActive.Add(&listener, [&] { ++holds; });
  control->onControllerInactive.Add(&listener, [&] { ++releases; });
  app.StepSeconds(0.5);
  // Moves the pointer onto the slider first, so that the press lands there.
  user.Hover("Scrub");
  user.MouseDown();
  ASSERT_TRUE(control->IsPressed());
  app.Find("Scrub")->SetActive(false);
  // This release comes while the slider is hidden. Hiding has already let go of it, so the release
  // must not be reported a second time.
  user.MouseUp();
  app.Find("Scrub")->SetActive(true);
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(control->Pause()) << "The animation was playing when the slider was pressed";
  const float before = app.Find("Rig")->LocalPosition().x;
  app.StepSeconds(0.5);
  // Half a second of playing moves Rig by half a unit, which shows that the animation runs again
  // and not just that the pause flag is off.
  EXPECT_NEAR(app.Find("Rig")->LocalPosition().x, before + 0.5f, 0.1f);
}

// The second finger comes down while the first already holds the animation paused. Remembering
// that pause as the state to return to would leave the animation standing after both have lifted.
TEST_F(TourTest, TwoFingersOnTheSliderLeaveTheAnimationPlayingOnceTheyLift) {
  Load();
  app.StepSeconds(0.5);
  user.Swipe("Scrub", {100, 0}, 2);
  EXPECT_FALSE(control->IsPressed());
  EXPECT_FALSE(control->Pause());
  const float before = app.Find("Rig")->LocalPosition().x;
  app.StepSeconds(0.5);
  EXPECT_NEAR(app.Find("Rig")->LocalPosition().x, before + 0.5f, 0.1f);
}

TEST_F(TourTest, APauseMutesTheSoundtrackAndResumingLeavesAPlayingOneWhereItIs) {
  Load();
  app.Write("music.wav", WavFile(48000, 10, [](double) { return 0.5; }));
  app.Load(R"([{"name": "Music", "components": {"AudioSource": {"clip": "@music.wav"}}}])");
  app.Step();
  const Ref<AudioSource> music = app.Find<AudioSource>("Music");
  control->source = music;
  // Mixes audio without stepping the scene, so the music advances while the paused animation does
  // not. The buffer is doubled for the two channels.
  const auto hear = [](double seconds) {
    std::vector<float> mixed(2 * static_cast<std::size_t>(seconds * AudioMixer::kRate));
    Slot<AudioMixer>().Mix(mixed);
  };

  control->SetPause(true);
  EXPECT_TRUE(music->mute);
  EXPECT_FALSE(music->IsPlaying());
  music->Play();  // Something else lets it go on meanwhile.
  hear(1);
  // The music is now about a second in, while the animation stands near its start. Resuming must
  // not pull the music back to it.
  const float reached = music->Time();
  ASSERT_GT(reached, 0.9f);
  control->SetPause(false);
  EXPECT_FALSE(music->mute);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->Time(), reached, 0.05f);
}

TEST_F(TourTest, TheSoundtrackRisesOverHalfASecondFromItsStartAndFadesOverTwoWhilePlayingOn) {
  Load();
  app.Write("music.wav", WavFile(48000, 10, [](double) { return 0.5; }));
  app.Load(R"([{"name": "Music", "components": {"AudioSource": {"clip": "@music.wav", "volume": 0.4}}}])");
  const Ref<AudioSource> music = app.Find<AudioSource>("Music");
  tour->source = music;
  tour->volume = 0.8f;
  // Load has already started the tour, without a source. Stopping it here makes the next enabling
  // a fresh start that includes the music.
  tour->SetEnabled(false);
  music->SetTime(3);
  ASSERT_NEAR(music->Time(), 3, 1e-3);
  tour->SetEnabled(true);
  // The rise begins at 0, whatever volume the source had, and the sound is taken back from 3 s to
  // its beginning.
  EXPECT_EQ(music->volume, 0);
  EXPECT_EQ(music->Time(), 0);
  EXPECT_TRUE(music->IsPlaying());
  app.StepSeconds(0.25);
  // Half of the half-second rise: 0.5 * 0.8 = 0.4.
  EXPECT_NEAR(music->volume, 0.4f, 0.05f);
  app.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(music->volume, 0.8f);

  tour->SetEnabled(false);
  app.StepSeconds(1);
  // One of the two seconds of the fade has passed, so half of 0.8 is left.
  EXPECT_NEAR(music->volume, 0.4f, 0.03f);
  app.StepSeconds(1.1);
  EXPECT_EQ(music->volume, 0);
  EXPECT_TRUE(music->IsPlaying());
}

// The sound's time is the progress times the animation's four seconds, kept between 0 and the
// clip's length less 0.1 s. Progress 0.1 gives 0.4 s; 0.5 would give 2 s and is held at 1 - 0.1 =
// 0.9; -0.5 is held at 0.
TEST_F(TourTest, ScrubbingTakesTheSoundtrackAlongButNoFurtherThanATenthOfASecondBeforeItsEnd) {
  Load();
  app.Write("chime.wav", WavFile(48000, 1, [](double) { return 0.5; }));
  app.Load(R"([{"name": "Chime", "components": {"AudioSource": {"clip": "@chime.wav"}}}])");
  const Ref<AudioSource> chime = app.Find<AudioSource>("Chime");
  control->source = chime;
  // The animation lasts four seconds and the sound one.
  for (const auto& [progress, time] : {std::pair(0.1f, 0.4f), std::pair(0.5f, 0.9f), std::pair(-0.5f, 0.0f)}) {
    control->ForceProgress(progress);
    EXPECT_NEAR(chime->Time(), time, 1e-3) << progress;
  }
}

// Bare has no gesture at all, while Turning has one that follows rotation alone; the two get
// different messages.
TEST(TouchScrub, SaysWhenItHasNoGestureOrOneThatDoesNotFollowMoves) {
  TestApp app;
  app.Load(R"([{"name": "Bare", "components": {"TouchControlAnimation": {}}},
    {"name": "Turning", "components": {"ScreenTransformGesture": {"kinds": "Rotation"}, "TouchControlAnimation": {}}}])");
  EXPECT_EQ(app.log.TakeErrors(),
            "TouchControlAnimation needs a transform gesture on its object\nThe gesture is not set to Translation\n");
}

TEST_F(TourTest, ThreeFingersScrubForwardEvenStraightDownAndTwoDoNothing) {
  Load();
  // Paused, so that a change of progress can come from the swipes alone.
  control->SetPause(true);
  app.Step(2);
  const float start = control->Progress();
  // Two fingers over the pad must leave the progress as it was; scrubbing starts at three.
  user.Swipe(Vec2(640, 400), {0, -200}, 2);
  EXPECT_FLOAT_EQ(control->Progress(), start);
  user.Swipe(Vec2(640, 400), {0, -200}, 3);
  // A swipe with no sideways part still moves the animation, and forwards.
  EXPECT_GT(control->Progress(), start + 0.1f);
  EXPECT_TRUE(control->Pause());
}

TEST_F(TourTest, ANewThreeFingerScrubStartsFromWhereTheAnimationIsNow) {
  Load();
  control->SetPause(true);
  app.Step(2);
  user.Swipe(Vec2(640, 400), {200, 0}, 3);
  const float scrubbed = control->Progress();
  ASSERT_GT(scrubbed, 0.1f);
  // Changes the progress between the two swipes, so a starting point kept from the first one would
  // be out of date.
  control->ForceProgress(0.9f);  // The slider, say, took it elsewhere meanwhile.
  user.Swipe(Vec2(640, 400), {-50, 0}, 3);
  // The short swipe to the left goes back a little from 0.9. The two bounds together show that it
  // moved, and that it began near 0.9.
  EXPECT_GT(control->Progress(), 0.6f);
  EXPECT_LT(control->Progress(), 0.9f);
}

}  // namespace
}  // namespace veltora
