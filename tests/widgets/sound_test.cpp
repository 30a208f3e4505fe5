/*
 * Plays synthetic tones and clips through the mixer and checks what the sound widgets make of
 * them: equalizer columns, sound and snapshot triggers, ticking clocks and click sounds. The tests
 * write a WAV file into the test app, load a small JSON scene that names it, and then advance two
 * things separately: Loudest mixes a stretch of audio and gives its peak, while Step runs the
 * scene. For the equalizer the order matters, because mixing moves the band levels and a following
 * step carries them over to the column scales.
 */
#include <gmock/gmock.h>

#include "engine/ui/controls/button.h"
#include "support/sounds.h"
#include "support/test_app.h"
#include "widgets/clocks/clocks.h"
#include "widgets/sound/audio_triggers.h"
#include "widgets/sound/equalizer_animator.h"
#include "widgets/sound/play_sound_on_click.h"

namespace veltora {
namespace {

// Holds one scene with four top columns, four bottom columns and a looping speaker. Tests that
// need another layout go to the app directly and leave equalizer unset.
class Equalizer : public testing::Test {
 protected:
  // May be called repeatedly in one test: a set equalizer means a scene is already there, so the
  // app is restarted before the next tone is written. Settings is pasted inside the
  // EqualizerAnimator object right after the last column list, so text given there must begin with
  // a comma.
  void Load(double hertz, std::string_view settings = "") {
    if (equalizer) app.Restart();
    app.Write("tone.wav", WavFile(48000, 1, [&](double seconds) { return 0.5 * Tone(hertz, seconds); }));
    app.Load(fmt::format(R"([{{"name": "T0"}}, {{"name": "T1"}}, {{"name": "T2"}}, {{"name": "T3"}},
      {{"name": "B0"}}, {{"name": "B1"}}, {{"name": "B2"}}, {{"name": "B3"}},
      {{"name": "Speaker", "components": {{"AudioSource": {{"clip": "@tone.wav", "loop": true}}, "EqualizerAnimator": {{
        "topEqualizerColumns": ["#T0", "#T1", "#T2", "#T3"], "bottomEqualizerColumns": ["#B0", "#B1", "#B2", "#B3"]{}}}}}}}])",
                         settings));
    equalizer = app.Find<EqualizerAnimator>("Speaker");
    app.Step();
  }
  // The levels are read through load() because env is atomic. On a tie, max_element gives the
  // lowest band.
  int LoudestBand() const {
    const auto& bands = equalizer->Bands();
    const auto loudest = std::ranges::max_element(bands, {}, [](const auto& band) { return band.env.load(); });
    return static_cast<int>(loudest - bands.begin());
  }

  TestApp app;
  Ref<EqualizerAnimator> equalizer;
};

TEST_F(Equalizer, BandsSpreadCubicallyFromLowToHigh) {
  Load(1000);
  std::vector<float> cuts;
  for (const auto& band : equalizer->Bands()) {
    cuts.push_back(band.cut);
    EXPECT_EQ(band.bw, 0.25f);
  }
  // The cube roots of these cuts are about 0.265, 0.504, 0.752 and 1.001, nearly even steps of a
  // quarter, which is the cubic spread.
  EXPECT_THAT(cuts, testing::Pointwise(testing::FloatNear(0.0005f), {0.0186f, 0.128f, 0.4249f, 1.003f}));
}

TEST_F(Equalizer, AToneLightsItsBandAndRaisesItsColumns) {
  struct Case {
    double hertz;
    int band;
  };
  for (const Case& c : {Case{140, 0}, Case{1000, 1}, Case{3300, 2}, Case{8000, 3}}) {
    Load(c.hertz);
    // A quarter of a second of mixing lets the band levels rise before they are read. The columns
    // have not moved yet; that takes the step below.
    Loudest(0.25);
    EXPECT_EQ(LoudestBand(), c.band) << c.hertz;
    app.Step();
    for (int k = 0; k < 4; ++k) {
      const float height = app.Find(fmt::format("T{}", k))->LocalScale().y;
      EXPECT_EQ(app.Find(fmt::format("B{}", k))->LocalScale().y, height);
      if (k == c.band) {
        EXPECT_GT(height, 0.3f) << c.hertz;
      } else {
        // A column whose band is not hit stays within 0.01 of 0.25, so a tone leaking into a
        // neighbouring band would fail here.
        EXPECT_NEAR(height, 0.25f, 0.01f) << c.hertz << " " << k;
      }
    }
  }
}

TEST_F(Equalizer, SilenceLetsTheColumnsSettleAndMonitoringPlaysOneBand) {
  Load(8000);
  EXPECT_GT(Loudest(0.25), 0.4f);
  // The 8000 Hz tone lies in band 3, so monitoring at 2 lets little of it through, while at 5 it
  // is heard above 0.4 again.
  equalizer->advanced.Monitor = 2;
  app.Step();
  EXPECT_LT(Loudest(0.25), 0.25f);
  equalizer->advanced.Monitor = 5;
  app.Step();
  EXPECT_GT(Loudest(0.25), 0.4f);

  app.Find<AudioSource>("Speaker")->Stop();
  app.Step();
  const float level = equalizer->Bands()[3].env;
  Loudest(1000.0 / AudioMixer::kRate);
  // Without input the level shrinks by the factor 0.9998 a sample: after 1000 samples about 0.819
  // of it is left.
  EXPECT_NEAR(equalizer->Bands()[3].env, level * std::pow(0.9998f, 1000), level * 0.001f);
  Loudest(20);
  app.StepSeconds(2);
  // The resting height in silence is 0.2, lower than the 0.25 that unlit columns keep while a tone
  // plays.
  EXPECT_FLOAT_EQ(app.Find("T3")->LocalScale().y, 0.2f);
}

TEST_F(Equalizer, UnequalColumnsMakeNoBandsAndADestroyedOneHearsNothing) {
  app.Load(
      R"([{"name": "Col"}, {"name": "Speaker", "components": {"EqualizerAnimator": {"topEqualizerColumns": ["#Col"]}}},
          {"name": "Bare", "components": {"EqualizerAnimator": {}}}])");
  // Speaker has one top column and no bottom one, Bare has neither, so the two take different
  // error paths.
  app.Step(2);
  EXPECT_EQ(app.log.TakeErrors(),
            "Speaker (EqualizerAnimator): Top and Bottom equalizers are not equal!\n"
            "Bare (EqualizerAnimator): No equalizer columns assigned\n");
  // With no bands made, the column keeps its authored scale.
  EXPECT_EQ(app.Find("Col")->LocalScale(), Vec3(1));

  // The scene above was loaded without the fixture's Load, so equalizer is still null and Load
  // would not restart by itself.
  app.Restart();
  Load(1000);
  // Shrinks the list after four bands were made. Columns that still have a partner go on moving,
  // and B3, whose partner is gone, must be left alone rather than read past the end of the top
  // list.
  equalizer->topEqualizerColumns.resize(2);
  const Vec3 unshown = app.Find("B3")->LocalScale();
  Loudest(0.25);
  app.Step();
  EXPECT_GT(app.Find("T1")->LocalScale().y, 0.3f);
  EXPECT_EQ(app.Find("B3")->LocalScale(), unshown);
  equalizer->Destroy();
  app.Step();
  // The sound goes on. Under the address sanitizer, a filter left behind would be a use after free.
  EXPECT_NEAR(Loudest(0.1), 0.5f, 0.01f);
}

TEST(SoundTriggers, EnteringLeavingEnablingAndDisablingFollowTheirConditions) {
  TestApp app;
  app.Write("ding.wav", WavFile(48000, 1, [](double) { return 0.5; }));
  app.Load(R"({"assets": {"quiet": {"type": "AudioMixerSnapshot", "volume": 0.25}}, "objects": [
    {"name": "Bell", "components": {"AudioSource": {"clip": "@ding.wav", "loop": true, "playOnEnable": false}}},
    {"name": "Cart", "position": [5, 0, 0], "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.2}}},
    {"name": "Door", "components": {"BoxCollider": {"isTrigger": true}, "AudioSoundPlayTrigger": {"source": "#Bell", "condition": "OnExit"},
      "SnapshotTrigger": {"snapshot": "@#quiet", "transitionTime": 0, "condition": "OnEnter"}}},
    {"name": "Hall", "active": false, "components": {"SnapshotActivator": {"snapshot": "@#quiet", "transitionTime": 1, "condition": 1}}}]})");
  app.Step();
  app.Find("Cart")->SetPosition({0, 0, 0});
  // Entering fires the OnEnter snapshot, which applies at once as its transition takes no time.
  // The bell waits for OnExit and stays silent.
  app.Step(2);
  EXPECT_FALSE(app.Find<AudioSource>("Bell")->IsPlaying());
  EXPECT_EQ(Slot<AudioMixer>().Volume(), 0.25f);
  app.Find("Cart")->SetPosition({5, 0, 0});
  app.Step(2);
  EXPECT_TRUE(app.Find<AudioSource>("Bell")->IsPlaying());

  // Door and Hall refer to the same snapshot asset, so the change made through Door is what Hall
  // fades to.
  app.Find<SnapshotTrigger>("Door")->snapshot->volume = 1;
  app.Find("Hall")->SetActive(true);
  app.StepSeconds(0.5);
  // Half way through a one-second transition from 0.25 to 1: 0.25 + 0.5 * 0.75 = 0.625.
  EXPECT_NEAR(Slot<AudioMixer>().Volume(), 0.625f, 0.02f);
  app.StepSeconds(1);
  EXPECT_EQ(Slot<AudioMixer>().Volume(), 1);
  EXPECT_NEAR(Loudest(0.1), 0.5f, 0.01f);
}

TEST(TickingClocks, TickOnceASecondThroughTheirSource) {
  TestApp app;
  app.Write("tick.wav", WavFile(48000, 0.05, [](double) { return 0.5; }));
  app.Load(
      R"([{"name": "Clock", "components": {"AudioSource": {"playOnEnable": false}, "TextClock": {"tickSound": "@tick.wav"}}}])");
  EXPECT_TRUE(app.Find<TextClock>("Clock")->tickSound);
  // The scene names no source for the clock; it finds the AudioSource on its own object.
  EXPECT_TRUE(app.Find<TextClock>("Clock")->source);
  EXPECT_NEAR(Loudest(0.01), 0.5f, 0.01f);
  app.StepSeconds(0.5);
  EXPECT_EQ(Loudest(0.01), 0);
  // 0.5 + 0.51 seconds just passes the next full second, so a second tick must sound. The one
  // before lasted 0.05 seconds and was over at the half second.
  app.StepSeconds(0.51);
  EXPECT_NEAR(Loudest(0.01), 0.5f, 0.01f);
}

TEST(ClickSounds, PlayThroughTheirOwnOrTheParentsSourceWhileTheButtonIsInteractable) {
  TestApp app;
  app.Write("ding.wav", WavFile(48000, 0.05, [](double) { return 0.5; }));
  app.Load(R"([{"name": "Own", "components": {"Button": {},
                 "PlaySoundOnClick": {"sound": "@ding.wav", "searchAudioSourceInParent": false}}},
               {"name": "Panel", "components": {"AudioSource": {"playOnEnable": false}}, "children": [
                 {"name": "Inner", "components": {"Button": {}, "PlaySoundOnClick": {"sound": "@ding.wav"}}}]}])");
  // Own has no AudioSource and may not look in its parent, so it has to add one. Inner finds the
  // one on Panel.
  for (const char* button : {"Own", "Panel/Inner"}) {
    app.Find<PlaySoundOnClick>(button)->OnSubmit();
    EXPECT_NEAR(Loudest(0.01), 0.5f, 0.01f) << button;
    // Lets the 0.05-second clip run out, so that silence after the second submit means no new
    // sound was started.
    app.StepSeconds(0.1);
    app.Find<Button>(button)->SetInteractable(false);
    app.Find<PlaySoundOnClick>(button)->OnSubmit();
    EXPECT_EQ(Loudest(0.01), 0) << button;
  }
  EXPECT_EQ(app.Find<AudioSource>("Own")->spatialBlend, 0) << "An added source plays in plain stereo";
  EXPECT_FALSE(app.Find("Panel/Inner")->Get<AudioSource>());
}

}  // namespace
}  // namespace veltora
