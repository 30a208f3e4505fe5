/*
 * Checks what moves by itself on the motion page: slideshow, clock, swaying sun, wandering cloud,
 * sound bars and a turning wheel. Positions and angles are sampled while the test steps the time,
 * then held against limits, and against a least movement so that standing still fails too. Angles
 * go through two helpers that measure as a clock does and cope with the jump from 360 to 0. Tests
 * with sound use Listen, which mixes sound and steps frames together; the others step the time
 * alone.
 */
#include <set>

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/playback/audio_mixer.h"
#include "engine/playback/audio_source.h"
#include "engine/render/assets/texture.h"
#include "engine/render/screen/screen.h"
#include "engine/text/date_time.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"
#include "journeys/toolkit_journey.h"

namespace veltora {
namespace {

/// Degrees clockwise from twelve o'clock that a hand points to.
float Pointing(const SceneObject& hand) {
  // Turns the upward direction along with the hand and measures where it went. With x before y,
  // atan2 counts from twelve o'clock and clockwise: (1, 0) gives 90, three o'clock, while (-1, 0)
  // gives -90 and becomes 270.
  const Vec3 up = hand.LocalRotation() * Vec3(0, 1, 0);
  const float degrees = glm::degrees(std::atan2(up.x, up.y));
  return degrees < 0 ? degrees + 360 : degrees;
}

/// The smaller way round between two directions, in degrees.
float Apart(float a, float b) {
  // For 350 and 10 the plain difference is 340, and the shorter way round is 20.
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360 - d);
}

class MotionPage : public ToolkitJourney {
 protected:
  MotionPage() { OpenPage("MotionTab"); }

  /// Lets the sound device take the mix frame by frame, as it does while the program runs.
  void Listen(double seconds) {
    constexpr double kFrame = 1.0 / 30;
    // Holds two values for each moment of sound. The count is made whole before it is doubled, so
    // the block's length stays even.
    std::vector<float> block(2 * static_cast<std::size_t>(kFrame * AudioMixer::kRate));
    // Sound and frames advance by the same thirtieth of a second, so what follows the sound on the
    // page sees it at the right time. Listen(2) makes about sixty rounds.
    for (double heard = 0; heard < seconds; heard += kFrame) {
      Slot<AudioMixer>().Mix(block);
      app.StepSeconds(kFrame);
    }
  }
  /// The picture that the slideshow shows in front.
  Ref<Texture> FrontSky() {
    Ref<Texture> front;
    for (const char* layer : {"SkyA", "SkyB"}) {
      const Ref<RawImage> sky = app.Find<RawImage>(layer);
      // A layer counts once it is active, fully opaque and has its picture. If both do, SkyB wins;
      // if neither does, the result is null, which the first test waits on.
      if (sky->Owner().IsActiveInHierarchy() && sky->GetColor().a == 1 && sky->MainTexture())
        front = sky->MainTexture();
    }
    return front;
  }
};

TEST_F(MotionPage, TheSlideshowCrossFadesSkiesThatDriftAndNeverShowsOneTwiceInARow) {
  user.WaitUntil([&] { return FrontSky() != nullptr; });
  std::vector<Ref<Texture>> shown{FrontSky()};
  // Either layer may be the one in use, so the test follows whichever is switched on.
  const Ref<SceneObject> first = app.Find("SkyA")->IsActiveSelf() ? app.Find("SkyA") : app.Find("SkyB");
  const Vec3 from = first->LocalPosition();
  app.StepSeconds(2);
  EXPECT_GT(glm::length(first->LocalPosition() - from), 1) << "the sky drifts";
  EXPECT_LE(std::abs(first->LocalPosition().x), 14.01f);
  EXPECT_LE(std::abs(first->LocalPosition().y), 8.01f);

  // Through a cross-fade both skies are there, the new one coming in over the old.
  user.WaitUntil([&] { return Shows("SkyA") && Shows("SkyB"); });
  app.StepSeconds(0.5);
  // A sum well above 1 shows that the old sky stays while the new one comes in; one sky alone
  // would give 1 at most.
  EXPECT_GT(app.Find<RawImage>("SkyA")->GetColor().a + app.Find<RawImage>("SkyB")->GetColor().a, 1.1f);
  user.Screenshot("toolkit_motion_crossfade");
  app.StepSeconds(2);
  EXPECT_NE(FrontSky(), shown.front());
  EXPECT_NE(Shows("SkyA"), Shows("SkyB")) << "the old sky is put away";

  // Counted by cross-fades rather than by the clock: a picture that is slow to load only delays its change.
  shown.push_back(FrontSky());
  // Waits for both skies, then for one alone, which makes one full change per round. Two pictures
  // are noted already, so eight more changes follow.
  while (shown.size() < 10) {
    user.WaitUntil([&] { return Shows("SkyA") && Shows("SkyB"); });
    user.WaitUntil([&] { return Shows("SkyA") != Shows("SkyB"); });
    shown.push_back(FrontSky());
  }
  std::set<const Texture*> distinct;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Stops the test here, as a missing picture would otherwise be counted among the distinct
    // ones.
    ASSERT_TRUE(shown[i]) << i;
    distinct.insert(shown[i].Get());
    if (i > 0) EXPECT_NE(shown[i], shown[i - 1]) << "change " << i;
  }
  EXPECT_EQ(distinct.size(), 4u);
  // Each sky covers its frame even at the ends of its drift.
  const Rectangle& frame = *app.Find<Rectangle>("Skies");
  const Rectangle& sky =
      *app.Find<Rectangle>(FrontSky() == app.Find<RawImage>("SkyA")->MainTexture() ? "SkyA" : "SkyB");
  // The sky is enlarged 1.12 times and drifts up to 14 to either side, which takes 28 off the
  // width it can cover; up and down it is 8 and 16. A sky 300 wide, for example, still covers 336
  // - 28 = 308.
  EXPECT_GE(sky.Size().x * 1.12f - 28, frame.Size().x);
  EXPECT_GE(sky.Size().y * 1.12f - 16, frame.Size().y);
}

TEST_F(MotionPage, TheClockShowsTheTimeAndItsSecondHandStepsEachSecond) {
  Clock().SetNow(std::chrono::system_clock::now());  // So that the time passes with the frames.
  app.StepSeconds(1);
  const DateFields now = DateTime::Now().Fields();
  // Seconds count as part of the minute, since the minute hand creeps. At 10:15:30 this is 15.5,
  // which puts the minute hand at 93 degrees and the hour hand at 307.75.
  const float minutes = static_cast<float>(now.minute) + static_cast<float>(now.second) / 60;
  EXPECT_LT(Apart(Pointing(*app.Find("MinuteHand")), minutes * 6), 0.2f);
  EXPECT_LT(Apart(Pointing(*app.Find("HourHand")), (static_cast<float>(now.hour % 12) + minutes / 60) * 30), 0.1f);
  // Allows one step of 6 degrees, as a second may turn between the hand's last move and the
  // reading of the time.
  EXPECT_LT(Apart(Pointing(*app.Find("SecondHand")), static_cast<float>(now.second) * 6), 6.01f);
  const float second = Pointing(*app.Find("SecondHand"));
  app.StepSeconds(1);
  // Apart keeps this right at the top of the dial, where the hand goes from 354 to 0.
  EXPECT_NEAR(Apart(Pointing(*app.Find("SecondHand")), second), 6, 0.01f);
}

TEST_F(MotionPage, TheSunSwaysTheCloudWandersAndBothGoBackWhenThePageCloses) {
  const Ref<SceneObject> sun = app.Find("SwayingSun"), cloud = app.Find("WanderingCloud");
  const Vec3 cloudHome{50, -8, 0};  // Where the page places it.
  // Both start beyond the far side of the range, so the first reading replaces them.
  float leastSway = 90, mostSway = -90;
  Vec2 farthest{0};
  for (int frame = 0; frame < 200; ++frame) {
    app.StepSeconds(0.1);
    // Makes angles left of twelve negative, 350 becoming -10, so that least and most lie around
    // zero.
    const float sway = Pointing(*sun) > 180 ? Pointing(*sun) - 360 : Pointing(*sun);
    leastSway = std::min(leastSway, sway);
    mostSway = std::max(mostSway, sway);
    // Keeps the greatest distance from home across and up separately, since the two have different
    // limits.
    farthest = glm::max(farthest, glm::abs(Vec2(cloud->LocalPosition() - cloudHome)));
  }
  EXPECT_GE(leastSway, -12.01f);
  EXPECT_LE(mostSway, 12.01f);
  // The limits above would also hold for a sun that never moved, so a least movement is asked for
  // as well.
  EXPECT_GT(mostSway - leastSway, 4) << "the sun sways";
  EXPECT_GT(farthest.x, 5) << "the cloud wanders";
  EXPECT_LE(farthest.x, 26.01f);
  EXPECT_LE(farthest.y, 8.01f);

  OpenPage("MenusTab");
  EXPECT_EQ(cloud->LocalPosition(), cloudHome);
  // A rotation's w is 1 or -1 when nothing is turned, as both signs describe the same rotation.
  EXPECT_FLOAT_EQ(std::abs(sun->LocalRotation().w), 1);
}

TEST_F(MotionPage, TheTuneFadesInRaisesWarmingBarsAndFadesOut) {
  const Ref<AudioSource> speaker = app.Find<AudioSource>("Speaker");
  const Ref<Image> bass = app.Find<Image>("Top2");
  Listen(1);
  // Taken in silence, so that the colour while playing can be told from it.
  const Color restingColour = bass->GetColor();
  EXPECT_EQ(speaker->volume, 0);
  EXPECT_LT(app.Find("Top2")->LocalScale().y, 0.1f);
  EXPECT_FALSE(Shows("Playing"));

  Click("PlayTune");
  Listen(2);
  EXPECT_FLOAT_EQ(speaker->volume, 0.6f);
  float tallest = 0;
  // The set is sorted, so its first entry is the faintest moment of the dot and its last the
  // brightest.
  std::set<float> pulse;
  for (int frame = 0; frame < 20; ++frame) {
    Listen(0.1);
    for (int k = 1; k <= 8; ++k) tallest = std::max(tallest, app.Find(fmt::format("Top{}", k))->LocalScale().y);
    pulse.insert(app.Find<CanvasGroup>("Playing")->Alpha());
  }
  EXPECT_GT(tallest, 0.3f) << "the bars dance";
  EXPECT_NE(bass->GetColor(), restingColour);
  EXPECT_EQ(app.Find("Low2")->LocalScale().y, app.Find("Top2")->LocalScale().y);
  EXPECT_TRUE(Shows("Playing"));
  EXPECT_LT(*pulse.begin(), 0.5f) << "the dot beats";
  EXPECT_GT(*pulse.rbegin(), 0.8f);
  user.Screenshot("toolkit_motion_playing");

  Click("PlayTune");
  Listen(2);
  EXPECT_EQ(speaker->volume, 0);
  EXPECT_FALSE(Shows("Playing"));
  // The bars sink more slowly than the volume, so they get two more seconds of silence.
  Listen(2);
  EXPECT_LT(app.Find("Top2")->LocalScale().y, 0.1f) << "the bars settle in silence";
}

TEST_F(MotionPage, TheWheelTurnsWhileItsToggleIsOnAndGoesOnAfterThePageComesBack) {
  const Ref<Animator> wheel = app.Find<Animator>("Wheel");
  EXPECT_FALSE(Shows("TurningNote"));
  Click("TurnWheel");
  app.StepSeconds(1);
  EXPECT_EQ(wheel->CurrentState().name, "Turning");
  EXPECT_TRUE(Shows("TurningNote"));
  const float before = Pointing(*app.Find("Wheel"));
  app.StepSeconds(0.5);
  // 60 degrees in half a second is a full turn in three seconds.
  EXPECT_NEAR(Apart(Pointing(*app.Find("Wheel")), before), 60, 3);

  OpenPage("MenusTab");
  OpenPage("MotionTab");
  app.StepSeconds(0.5);
  EXPECT_EQ(wheel->CurrentState().name, "Turning");
  EXPECT_TRUE(Shows("TurningNote"));

  // This click has to switch the toggle off. Had it been reset when the page came back, the click
  // would start the wheel and the state would not be "Resting".
  Click("TurnWheel");
  app.StepSeconds(1);
  EXPECT_EQ(wheel->CurrentState().name, "Resting");
  EXPECT_FALSE(Shows("TurningNote"));

  Click("MoreAboutWheel");
  app.StepSeconds(1);
  EXPECT_TRUE(Shows("Notes"));
  EXPECT_EQ(app.Find<Label>("Notes")->Text(), "Leave this page and come back: the wheel goes on as it was.");
  EXPECT_EQ(app.Find<CanvasGroup>("Notes")->Alpha(), 1);
  EXPECT_EQ(app.Find<Rectangle>("Notes")->Size().y, 70);
  Click("LessAboutWheel");
  app.StepSeconds(1);
  EXPECT_FALSE(Shows("Notes"));
}

TEST_F(MotionPage, FitsLandscapeAndPortraitInBothLanguages) {
  Click("PlayTune");
  Click("MoreAboutWheel");
  for (const char* language : {"en", "fr"}) {
    Localization().SetCurrentLanguage(language);
    for (const auto& [size, shape] : {std::pair{Int2(1280, 720), "landscape"}, {Int2(800, 1280), "portrait"}}) {
      Slot<Screen>().SetSize(size);
      // Listens instead of just stepping the time, so that the tune plays on and the bars are up
      // in the pictures.
      Listen(1);
      const std::string suffix = std::string(language) == "en" ? "" : "_fr";
      user.Screenshot(fmt::format("toolkit_motion_{}{}", shape, suffix));
    }
  }
}

}  // namespace
}  // namespace veltora
