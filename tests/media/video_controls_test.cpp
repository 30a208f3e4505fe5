/*
 * Checks the code that writes times as text, and the controls that play, pause and scrub a
 * timeline or a film. After the first test, each loads a small scene written as JSON, whose
 * components refer to other objects by name, then acts through sliders, toggles, buttons or keys
 * and reads the outcome from the director, the player or the labels. Frames pass when the test
 * steps them, so a check made before the next step shows what a call does at once, and one made
 * after it shows what the frame update does. The fixtures hold the scenes that several tests
 * share.
 */
#include <gmock/gmock.h>

#include <functional>
#include <limits>

#include "engine/playback/full_screen_movie.h"
#include "engine/playback/timeline_director.h"
#include "engine/playback/video_player.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "media/video/duration_format.h"
#include "media/video/timeline_controls.h"
#include "media/video/video_panel.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

// The pattern picks components of the time and does not convert between them. 3723 s is 1 h 2 min
// 3 s, so a pattern without hours gives 02:03 and not 62:03. A backslash in the pattern marks the
// next character as literal text.
TEST(DurationFormat, WritesTheComponentsThatThePatternNames) {
  struct Case {
    double seconds;
    const char* pattern;
    const char* shown;
  };
  // Fractions are cut, not rounded: 83.4 s shows 23 seconds and 59.99 s shows 59, so a clock does
  // not reach the next second early. A negative time gets one minus sign in front of the whole
  // text.
  for (const Case& c :
       {Case{83.4, "mm\\:ss", "01:23"}, Case{3723, "mm\\:ss", "02:03"}, Case{3723, "hh\\:mm\\:ss", "01:02:03"},
        Case{1, "mm\\:ss", "00:01"}, Case{59.99, "m\\'ss", "0'59"}, Case{-5, "mm\\:ss", "-00:05"}}) {
    EXPECT_EQ(FormatDuration(c.seconds, c.pattern), c.shown) << c.seconds << " " << c.pattern;
  }
  EXPECT_EQ(FormatDuration(60 / 2.0, "mm\\:ss"), "00:30");
  EXPECT_DOUBLE_EQ(ScaleTime(60, 0.5), 30);
  // A tick here is 0.0000001 s. Half a tick lies between 0 and 1 and goes to 0; one and a half
  // lies between 1 and 2 and goes to 2, so ties go to the even neighbour and not simply upwards.
  EXPECT_DOUBLE_EQ(ScaleTime(0.00000005, 1), 0) << "Half a tick rounds to even";
  EXPECT_DOUBLE_EQ(ScaleTime(0.00000015, 1), 0.0000002);
}

// A paused timeline with the bar and the phase buttons that drive it. Its one span starts at 10
// and lasts 50, which makes the timeline 60 s long; the slider and clamping figures in the tests
// follow from that length.
class TimelineBar : public testing::Test {
 protected:
  TimelineBar() {
    // The two phase lists describe the same stretch in two ways, 10 to 20 as a range and 10 plus
    // 10 as a duration, so one check serves both. "First" has a toggle and a button, "Second" a
    // toggle alone, which is what tells a jump from a mere display.
    app.Load(R"([
      {"name": "Show", "components": {"TimelineDirector": {"playOnAwake": false,
         "timeline": {"type": "Timeline", "activationTracks": [{"path": "Studio", "spans": [{"start": 10, "duration": 50}]}]}}},
       "children": [{"name": "Studio", "active": false}]},
      {"name": "Screen", "components": {"Canvas": {}}, "children": [
        {"name": "Bar", "components": {"Rectangle": {},
           "TimelineUiController": {"playableDirector": "#Show", "slider": "#Seek", "playToggle": "#Play",
                                    "totalTimeText": "#Total", "tmCurrentTimeText": "#Now"},
           "TimelineUiPhaseBtnController": {"playableDirector": "#Show",
              "rangePhaseBtns": [{"uiTarget": "#First", "startTime": 10, "endTime": 20}],
              "durationPhaseBtns": [{"uiTarget": "#Second", "startTime": 10, "duration": 10}]}}},
        {"name": "Seek", "components": {"Rectangle": {"size": [200, 20]}, "Slider": {}}},
        {"name": "Play", "components": {"Rectangle": {"size": [20, 20]}, "Toggle": {}}},
        {"name": "First", "components": {"Rectangle": {"size": [20, 20]}, "Toggle": {}, "Button": {}}},
        {"name": "Second", "components": {"Rectangle": {"size": [20, 20]}, "Toggle": {}}},
        {"name": "Total", "components": {"Rectangle": {}, "Label": {}}},
        {"name": "Now", "components": {"Rectangle": {}, "RichLabel": {}}}]}])");
    director = app.Find<TimelineDirector>("Show");
    bar = app.Find<TimelineUiController>("Bar");
    // One frame runs before any test acts, so the controls have had an update by then.
    app.Step();
  }
  bool On(const char* name) { return app.Find<Toggle>(name)->IsOn(); }

  // Declared before the references, so it is destroyed after them: members go in reverse order.
  TestApp app;
  Ref<TimelineDirector> director;
  Ref<TimelineUiController> bar;
};

TEST_F(TimelineBar, StepsWithinTheTimelineAndPhasesFollowTheTime) {
  // A step is clamped to the timeline at both ends: 2 - 5 would be -3 and gives 0, and 58 + 5
  // would be 63 and gives 60.
  director->SetTime(2);
  bar->StepD(-5);
  EXPECT_EQ(director->Time(), 0);
  director->SetTime(58);
  bar->StepD(5);
  EXPECT_EQ(director->Time(), 60);

  // A phase holds its start and not its end: 10 and 19.99 are inside, 20 and 9.99 outside. Two
  // phases that meet at 20 would therefore not light up together.
  for (const auto& [time, inside] : {std::pair{10.0, true}, {19.99, true}, {20.0, false}, {9.99, false}}) {
    director->SetTime(time);
    app.Step();
    EXPECT_EQ(On("First"), inside) << time;
    EXPECT_EQ(On("Second"), inside) << time;
  }

  // A click on a paused timeline shows the phase's first instant without playing.
  director->SetTime(0);
  // Applies time 0 to the scene first, before the span that shows "Studio" begins. Otherwise the
  // object could already be active from the times set in the loop, and the check after the click
  // would prove nothing.
  director->Evaluate();
  // No frame is stepped between the click and the checks, so the jump itself has to evaluate the
  // timeline at 10, the start of the phase.
  app.Find<Button>("First")->onClick.Raise();
  EXPECT_TRUE(app.Find("Studio")->IsActiveSelf());
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_EQ(bar->SpeedD(), 1);
  bar->SetSpeedD(2);
  EXPECT_EQ(director->GraphSpeed(), 2);
  // The speed is held as a double and also offered as a float. 1e300 does not fit in a float, so
  // the conversion has to stop at the largest finite value and not give infinity.
  bar->SetSpeedD(1e300);
  EXPECT_EQ(bar->Speed(), std::numeric_limits<float>::max()) << "A speed beyond single precision saturates";
}

// A button's handler outlives the records it was made from, since the lists are public vectors
// that a caller may assign, grow or clear. It has to look its record up when clicked and not keep
// a pointer or a copy of the start time.
TEST_F(TimelineBar, APhaseButtonStillJumpsAfterThePhaseListsAreReplaced) {
  const Ref<TimelineUiPhaseBtnController> phases = app.Find<TimelineUiPhaseBtnController>("Bar");
  // The records move to new storage, and the first now starts later.
  std::vector<TimelineUiPhaseBtnController::RangePhaseBtn> moved = phases->rangePhaseBtns;
  moved.front().startTime = 15;
  phases->rangePhaseBtns = std::move(moved);
  // Asking for more than the present capacity forces a reallocation, so the second list's records
  // move as well, with unchanged contents.
  phases->durationPhaseBtns.reserve(phases->durationPhaseBtns.capacity() + 8);
  app.Find<Button>("First")->onClick.Raise();
  EXPECT_EQ(director->Time(), 15);
  phases->rangePhaseBtns.clear();
  app.Find<Button>("First")->onClick.Raise();
  EXPECT_EQ(director->Time(), 15) << "A button whose record is gone jumps nowhere";
}

TEST_F(TimelineBar, LabelsShowRealDurationsOnlyWhenToldAndAToggleAloneOnlyShowsItsPhase) {
  // Looks the label up and reads it at each call, so it gives the text as it stands after the
  // latest step.
  const auto total = [&] { return app.Find<Label>("Total")->Text(); };
  bar->SetSpeedD(2);
  director->SetTime(30);
  app.Step();
  EXPECT_EQ(total(), "01:00") << "Timeline time, whatever the speed";
  // From here the labels divide timeline time by the speed: at speed 2 the total of 60 s reads
  // 00:30 and the current 30 s reads 00:15.
  bar->scaleWithSpeed = true;
  app.Step();
  EXPECT_EQ(total(), "00:30");
  EXPECT_EQ(app.Find<RichLabel>("Now")->Text(), "00:15");
  // Dividing by a speed of 0 would have no finite result, so the scaling is left out and the total
  // is 01:00 again.
  bar->SetSpeedD(0);
  app.Step(2);
  EXPECT_EQ(total(), "01:00") << "At a standstill the labels go on, in timeline time";

  // "Second" has a toggle and no button: clicking it moves nothing, and the next frame shows its phase again.
  director->SetTime(0);
  app.Step();
  // This setter notifies listeners, as a click does, so the check also covers the controller's
  // reaction. Time 0 lies outside the phase from 10 to 20, hence the toggle goes back to off.
  app.Find<Toggle>("Second")->SetIsOn(true);
  app.Step();
  EXPECT_FALSE(On("Second"));
  EXPECT_EQ(director->Time(), 0);
}

// While the slider is held, its value is a fraction of the length: 0.5 of 60 s is 30 s. The press
// also pauses the director, so playback does not pull the time away from the finger.
TEST_F(TimelineBar, AHeldSliderScrubsAndDisablingLetsGoOfIt) {
  director->Play();
  bar->OnSliderPointerDown();
  EXPECT_FALSE(director->IsPlaying());
  app.Find<Slider>("Seek")->SetValue(0.5f);
  EXPECT_EQ(director->Time(), 30);
  EXPECT_EQ(bar->CurrentTimeTS(), 30);
  // Disabling has to forget the press, because the release may never reach a disabled bar. If it
  // were kept, the change to 0.25 after enabling would still scrub, to 15 s.
  bar->SetEnabled(false);
  EXPECT_FALSE(bar->IsSliderPressed());
  bar->SetEnabled(true);
  app.Find<Slider>("Seek")->SetValue(0.25f);
  EXPECT_EQ(director->Time(), 30) << "The slider no longer scrubs once the press is gone";
}

// The first press pauses the director and remembers that it was playing. The second finds it
// paused; if that overwrote what was remembered, the release would leave the timeline standing.
TEST_F(TimelineBar, ASecondFingerOnTheHeldSliderLeavesItToPlayOnAtTheRelease) {
  director->Play();
  bar->OnSliderPointerDown();
  bar->OnSliderPointerDown();
  app.Find<Slider>("Seek")->SetValue(0.5f);
  bar->OnSliderPointerUp();
  EXPECT_TRUE(director->IsPlaying());
  bar->OnSliderPointerUp();
  EXPECT_TRUE(director->IsPlaying()) << "A release without a press changes nothing";
}

// After a scrub the player may report an old time for a while, so the bar stops following it until
// the seek is reported as ended. A limit of five frames keeps a seek whose end never comes from
// blocking the bar for good.
TEST(FilmBar, FollowsThePlayerAgainOnceItsSeekHasEndedOrFiveFramesHavePassed) {
  TestApp app;
  // A player with no film: a seek is asked for, and never heard to end.
  app.Load(R"([{"name": "Film", "components": {"VideoPlayer": {"playOnAwake": false}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Bar", "components": {"Rectangle": {},
         "VeltoraVideoPlayerUiController": {"player": "#Film", "slider": "#Seek", "playToggle": "#Play"}}},
      {"name": "Seek", "components": {"Rectangle": {"size": [200, 20]}, "Slider": {}}},
      {"name": "Play", "components": {"Rectangle": {"size": [20, 20]}, "Toggle": {}}}]}])");
  app.Step();
  const Ref<VeltoraVideoPlayerUiController> bar = app.Find<VeltoraVideoPlayerUiController>("Bar");
  const Ref<Toggle> toggle = app.Find<Toggle>("Play");
  // One whole scrub, after which the toggle is set wrong on purpose. Whether the toggle stays
  // wrong or is corrected then shows whether the bar is following the player.
  const auto scrub = [&] {
    bar->OnSliderPointerDown();
    app.Find<Slider>("Seek")->SetValue(0.5f);
    bar->OnSliderPointerUp();
    toggle->SetIsOnWithoutNotify(true);  // out of step with the player, which is not playing
  };
  bar->SetCurrentTimeD(bar->CurrentTimeD());
  EXPECT_FALSE(bar->IsSeeking()) << "The time it is at already asks for no seek";
  scrub();
  EXPECT_TRUE(bar->IsSeeking());
  // Four frames are one short of the limit. The fifth ends the wait, and the toggle is corrected
  // in the frame after that, hence the two single steps below.
  app.Step(4);
  EXPECT_TRUE(bar->IsSeeking());
  EXPECT_TRUE(toggle->IsOn()) << "Settling, the bar leaves the toggle alone";
  app.Step();
  EXPECT_FALSE(bar->IsSeeking()) << "Five frames after the release";
  app.Step();
  EXPECT_FALSE(toggle->IsOn());

  scrub();
  // Raised by hand in place of the player. The wait ends within this call, with no frame stepped,
  // and well before the limit of five.
  app.Find<VideoPlayer>("Film")->seekCompleted.Raise();
  EXPECT_FALSE(bar->IsSeeking());
  EXPECT_TRUE(app.log.Contains("Seek Completed"));
  app.Step();
  EXPECT_FALSE(toggle->IsOn());
}

// A film panel with its bar, its fade and a "Scene" object that is switched off while a film
// plays. The panel starts inactive and showing a film opens it, so a test recognises the end of a
// film by the panel being inactive again.
class FilmPanel : public testing::Test {
 protected:
  /// `more` holds further objects of the scene, each after a comma.
  void Open(const std::string& film, const std::string& more = "") {
    // With overrideMobilePlayer set, the film runs in the panel's own VideoPlayer, which the tests
    // can read. The full-screen test below leaves it out and gets a separate movie object. The
    // extra objects go in before the closing bracket of the scene array.
    app.Load(R"([{"name": "Panel", "active": false, "components": {"Canvas": {}, "VideoPlayer": {"playOnAwake": false},
                   "VeltoraVideoPlayer": {"player": ".", "fadePanel": "#Fade", "videoNode": "#Display",
                                          "overrideMobilePlayer": true, "deactivateWhilePlaying": ["#Scene"]}},
                  "children": [{"name": "Display", "components": {"Rectangle": {}},
                                "children": [{"name": "Bar", "components": {"Rectangle": {},
                                  "VeltoraVideoPlayerUiController": {"veltoraVideoPlayer": "#Panel", "player": "#Panel", "slider": "#Seek"}}},
                                  {"name": "Seek", "components": {"Rectangle": {"size": [200, 20]}, "Slider": {}}}]},
                               {"name": "Fade", "components": {"Rectangle": {}, "CanvasGroup": {}}}]},
                 {"name": "Scene"})" +
             more + "]");
    panel = app.Find<VeltoraVideoPlayer>("Panel");
    panel->ShowFromStreamingAssets(film);
  }
  TestApp app;
  Ref<VeltoraVideoPlayer> panel;
};

TEST_F(FilmPanel, AFilmThatCannotBePlayedGivesTheSceneBack) {
  // The file exists but its contents are no video, so the failure comes from the player and not
  // from a missing file. It is written before the restart, so the new run starts with it in place.
  app.Write("data/broken.mp4", "no film at all");
  app.Restart();
  Open("broken.mp4");
  // The panel has to close by itself on the error. If it stayed open, "Scene" would remain
  // switched off and the user would face an empty panel.
  EXPECT_TRUE(app.StepUntil([&] { return !app.Find("Panel")->IsActiveSelf(); }));
  EXPECT_TRUE(app.Find("Scene")->IsActiveSelf());
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("cannot be played"));
}

TEST_F(FilmPanel, AFilmInAPackagedDataFolderKeepsItsAddress) {
  Open("Films/Tour.mp4");
  const std::string packaged = "jar:file:///app.apk!/assets/Films/Tour.mp4";
  panel->SetClip(packaged);
  EXPECT_EQ(app.Find<VideoPlayer>("Panel")->url, packaged);
  EXPECT_TRUE(app.log.Contains("Video Path : " + packaged));
  EXPECT_TRUE(app.StepUntil([&] { return !app.Find("Panel")->IsActiveSelf(); }));
  app.log.TakeErrors();  // Neither film is there.
}

// Both components hand the film to the platform's full-screen movie, but with different settings:
// the panel asks for minimal controls on black, the other for full controls on its own background
// colour, blue here. The path stays relative to the data folder.
TEST(FullScreenFilm, ThePlatformsPlayerTakesThePathWithinTheDataFolderOnBlack) {
  TestApp app;
  app.Load(R"([{"name": "Panel", "components": {"VideoPlayer": {"playOnAwake": false},
                 "VeltoraVideoPlayer": {"player": "."}, "MobileVideoPlayer": {"backgroundColor": [0, 0, 1, 1]}}}])");
  // One way to start the film, with the control mode and background it should lead to.
  struct Case {
    std::function<void()> show;
    FullScreenMovieControlMode control;
    Color background;
  };
  const Ref<SceneObject> panel = app.Find("Panel");
  for (const Case& c : {Case{[&] { panel->Get<VeltoraVideoPlayer>()->ShowFromStreamingAssets("Films/Tour.mp4"); },
                             FullScreenMovieControlMode::Minimal, Color(0, 0, 0, 1)},
                        Case{[&] { panel->Get<MobileVideoPlayer>()->Play("Films/Tour.mp4"); },
                             FullScreenMovieControlMode::Full, Color(0, 0, 1, 1)}}) {
    c.show();
    const Ref<FullScreenMovie> movie = FullScreenMovie::Current();
    ASSERT_TRUE(movie);
    // The movie's owner carries its own VideoPlayer and image, apart from the panel's, and that is
    // where the path and the background are read.
    EXPECT_EQ(movie->Owner().Get<VideoPlayer>()->url, "Films/Tour.mp4");
    EXPECT_EQ(movie->controlMode, c.control);
    EXPECT_EQ(movie->scalingMode, FullScreenMovieScalingMode::AspectFit);
    EXPECT_EQ(movie->Owner().Get<RawImage>()->GetColor(), c.background);
    EXPECT_EQ(panel->Get<VideoPlayer>()->url, "") << "The panel's own player is left alone";
    // The missing film has to end before the next case starts. Otherwise Current() could still
    // return the movie of the case before.
    ASSERT_TRUE(app.StepUntil([] { return !FullScreenMovie::Current(); }));  // The film is not there.
  }
  // Two films were started and the line appears once, so just one of the two components writes it.
  EXPECT_EQ(app.log.Count("Playing full-screen video : Films/Tour.mp4"), 1);
  app.log.TakeErrors();
}

TEST_F(FilmPanel, ReleasingTheSliderAtItsEndClosesThePanel) {
  // Opens the built sample, which has a real film in its data folder, and then replaces its scene
  // with the fixture's.
  app.Open(VELTORA_BUILD_DIR "/sample/generated/pavilion");
  Open("films/full/Pavilion_tour.mp4");
  const Ref<VideoPlayer> player = app.Find<VideoPlayer>("Panel");
  EXPECT_EQ(player->url, "file://" VELTORA_BUILD_DIR "/sample/generated/pavilion/data/films/full/Pavilion_tour.mp4");
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPlaying(); }));
  EXPECT_FALSE(app.Find("Scene")->IsActiveSelf());
  const Ref<VeltoraVideoPlayerUiController> bar = app.Find<VeltoraVideoPlayerUiController>("Bar");
  bar->OnSliderPointerDown();
  // 0.999 is close to the end but not at it, so the release resumes playback. A value of exactly 1
  // counts as the end and closes the panel, the same way as a film that runs out.
  app.Find<Slider>("Seek")->SetValue(0.999f);
  bar->OnSliderPointerUp();
  EXPECT_TRUE(player->IsPlaying()) << "Short of the end it plays on";
  bar->OnSliderPointerDown();
  app.Find<Slider>("Seek")->SetValue(1);
  bar->OnSliderPointerUp();
  EXPECT_TRUE(app.StepUntil([&] { return !app.Find("Panel")->IsActiveSelf(); }));
  EXPECT_TRUE(app.Find("Scene")->IsActiveSelf());
}

TEST_F(FilmPanel, AFilmPlaysOnceTheScreenIsBlackAndItsEndClosesThePanel) {
  app.Open(VELTORA_BUILD_DIR "/sample/generated/pavilion");
  Open("films/full/Pavilion_tour.mp4");
  const Ref<VideoPlayer> player = app.Find<VideoPlayer>("Panel");
  const Ref<SceneObject> fade = app.Find("Panel/Fade");
  int frames = 0;
  bool duringFade = false;
  // Counts the frames until playback starts and remembers whether film and fade were ever seen
  // together. The flag keeps its value once set, so a single bad frame is enough to fail the check
  // afterwards.
  ASSERT_TRUE(app.StepUntil([&] {
    ++frames;
    duringFade = duringFade || (player->IsPlaying() && fade->IsActiveSelf());
    return player->IsPlaying();
  }));
  EXPECT_FALSE(duringFade);
  // 18 frames for 0.3 s is 60 frames a second. Fewer would mean that the film had started under a
  // fade still on its way.
  EXPECT_GE(frames, 18) << "Not before the fade of 0.3 s";
  EXPECT_TRUE(app.Find("Panel/Display")->IsActiveSelf());

  // Signals the end of the film directly, which spares the test from playing it through. One frame
  // later the fade is up while the panel is still open, so closing waits for the fade.
  player->loopPointReached.Raise();
  app.Step();
  EXPECT_TRUE(fade->IsActiveSelf()) << "The screen fades to black first";
  EXPECT_TRUE(app.Find("Panel")->IsActiveSelf());
  EXPECT_TRUE(app.StepUntil([&] { return !app.Find("Panel")->IsActiveSelf(); }));
  // The address is cleared on closing, so the player no longer refers to the finished film.
  EXPECT_EQ(player->url, "");
  EXPECT_FALSE(app.Find("Panel/Display")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Scene")->IsActiveSelf());
}

TEST_F(FilmPanel, SpacePlaysAndPausesTheFilmUnlessATextFieldOrAnotherFilmHasIt) {
  app.Open(VELTORA_BUILD_DIR "/sample/generated/pavilion");
  // "Entry" is a text field that can take the keyboard. "Other" is a second bar for the same
  // player and starts inactive, so at first a single bar listens for the key.
  Open("films/full/Pavilion_tour.mp4",
       R"(, {"name": "Form", "components": {"Canvas": {"sortingOrder": 1}}, "children": [
    {"name": "Entry", "components": {"Rectangle": {"pin": "UpperLeft", "size": [80, 20]}, "Image": {},
       "InputField": {"textLabel": "./Text"}}, "children": [{"name": "Text", "components": {"Rectangle": {}, "Label": ""}}]},
    {"name": "Other", "active": false, "components": {"Rectangle": {"size": [10, 10]},
       "VeltoraVideoPlayerUiController": {"player": "#Panel"}}}]})");
  const Ref<VideoPlayer> player = app.Find<VideoPlayer>("Panel");
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPlaying(); }));
  TestUser user(app);
  user.Press(Key::Space);
  EXPECT_FALSE(player->IsPlaying());
  user.Press(Key::Space);
  EXPECT_TRUE(player->IsPlaying());

  user.Click("Entry");
  // Without this the next check could pass for the wrong reason, since the field keeps the key
  // just while it is being edited.
  ASSERT_TRUE(app.Find<InputFieldBase>("Entry")->IsEditing());
  user.Press(Key::Space);
  EXPECT_TRUE(player->IsPlaying()) << "The field being typed in keeps the key";

  // With two films' bars on the screen, only the one that the keyboard is in answers.
  app.Find("Form/Other")->SetActive(true);
  // With nothing selected and two bars active, neither can claim the key. If both answered, they
  // would toggle the same player twice and cancel out, so the case below checks for a real pause.
  Selection().Select(nullptr);
  user.Press(Key::Space);
  EXPECT_TRUE(player->IsPlaying());
  // The slider is a sibling of its bar and not a child, so the bar has to count the controls it
  // refers to, or those around it, as its own.
  Selection().Select(app.Find("Panel/Display/Seek"));
  user.Press(Key::Space);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(FilmPanel, ABarSwitchedOffInMidScrubFollowsTheFilmAgainWhenBack) {
  app.Open(VELTORA_BUILD_DIR "/sample/generated/pavilion");
  Open("films/full/Pavilion_tour.mp4");
  const Ref<VideoPlayer> player = app.Find<VideoPlayer>("Panel");
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPlaying(); }));
  const Ref<VeltoraVideoPlayerUiController> bar = app.Find<VeltoraVideoPlayerUiController>("Bar");
  bar->OnSliderPointerDown();
  app.Find<Slider>("Seek")->SetValue(0.5f);
  // Neither a release nor an end of the seek has been handled when the bar goes off. Both the
  // press and the seek must be dropped, or the bar would wait for events that have already gone
  // by.
  bar->SetEnabled(false);
  app.Step(3);
  bar->SetEnabled(true);
  EXPECT_FALSE(bar->IsSliderPressed());
  EXPECT_FALSE(bar->IsSeeking()) << "A seek whose end the bar missed while off does not hold it back";
  // The press paused the film and no release followed to resume it, so the test starts it again.
  player->Play();
  // Waits for a change from the present value and not for a particular one, since how far the film
  // gets in a frame is not fixed.
  const float before = app.Find<Slider>("Seek")->Value();
  EXPECT_TRUE(app.StepUntil([&] { return app.Find<Slider>("Seek")->Value() != before; }))
      << "The slider follows the film again";
}

}  // namespace
}  // namespace veltora
