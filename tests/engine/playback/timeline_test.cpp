/*
 * Plays one two-second timeline on a stage and checks that its door, banner and sound agree with
 * the director's clock. The fixture loads the scene and counts stops, the tests step the app's
 * frames, and small probes read the door's place, the banner's state and the mixer's output.
 */
#include <gmock/gmock.h>

#include "engine/playback/timeline_director.h"
#include "support/sounds.h"
#include "support/test_app.h"

namespace veltora {
namespace {

class Timelines : public testing::Test {
 protected:
  Timelines() {
    app.Write("tone.wav", WavFile(48000, 1, [](double seconds) { return 0.5 * Tone(440, seconds); }));
    // The door moves 2 units a second from 0 to 4, the sign's span covers seconds 1 to 2, and the
    // tone sounds from 0.5 to 1.5. The banner starts inactive, so only its span can show it.
    app.Load(R"({"assets": {"show": {"type": "Timeline",
      "animationTracks": [{"path": "Door", "clips": [{"clip": {"tracks": [{"property": "LocalPosition", "times": [0, 2], "values": [[0, 0, 0], [4, 0, 0]]}]}}]}],
      "activationTracks": [{"name": "sign", "spans": [{"start": 1, "duration": 1}]}],
      "audioTracks": [{"path": "Door", "clips": [{"clip": "@tone.wav", "start": 0.5}]}]}},
      "objects": [{"name": "Banner", "active": false}, {"name": "Stage", "children": [{"name": "Door"}], "components": {"TimelineDirector": {
        "timeline": "@#show", "playOnAwake": false, "bindings": [{"track": "sign", "target": "#Banner"}]}}}]})");
    director = app.Find<TimelineDirector>("Stage");
    director->stopped.Add(director.Get(), [this] { ++stops; });
  }
  float Door() const { return app.Find("Door")->LocalPosition().x; }
  bool Banner() const { return app.Find("Banner")->IsActiveSelf(); }
  /// Half of full scale at `hertz` in both ears, or silence at 0, over a hundredth of a second.
  static bool Hears(double hertz) {
    std::vector<float> mixed(960);
    Slot<AudioMixer>().Mix(mixed);
    int crossings = 0;
    float loudest = 0;
    for (std::size_t i = 0; i < mixed.size(); i += 2) {
      loudest = std::max(loudest, std::abs(mixed[i]));
      if (i > 0) crossings += (mixed[i - 2] < 0) != (mixed[i] < 0);
    }
    if (hertz == 0) return loudest == 0;
    // A tone crosses zero twice a cycle, so 480 frames at 48 kHz hold hertz / 50 crossings: 8.8 at
    // 440 Hz, 17.6 at 880.
    return std::abs(loudest - 0.5f) < 0.02f && std::abs(crossings - hertz / 50) <= 2;
  }

  TestApp app;
  Ref<TimelineDirector> director;
  int stops = 0;
};

TEST_F(Timelines, PlayingPosesActivatesAndSoundsInStep) {
  EXPECT_DOUBLE_EQ(director->Duration(), 2);
  director->Play();
  app.StepSeconds(0.5);
  EXPECT_NEAR(Door(), 1, 0.05f);
  EXPECT_FALSE(Banner());
  app.StepSeconds(0.75);
  EXPECT_TRUE(Banner());
  EXPECT_TRUE(Hears(440));

  director->Pause();
  director->SetTime(0.25);
  // Applies the set time while paused: the door stands at 0.25 x 2 = 0.5, before both the sign and
  // the tone begin.
  director->Evaluate();
  EXPECT_FLOAT_EQ(Door(), 0.5f);
  EXPECT_FALSE(Banner());
  EXPECT_TRUE(Hears(0));
  app.StepSeconds(1);
  EXPECT_EQ(director->Time(), 0.25);

  director->SetGraphSpeed(2);
  director->Play();
  app.StepSeconds(0.25);
  EXPECT_NEAR(director->Time(), 0.75 - 2.0 / 60, 0.001);  // The first frame shows the time that was set.
  EXPECT_TRUE(Hears(880));
}

TEST_F(Timelines, TheEndStopsLoopsOrHolds) {
  director->SetGraphSpeed(4);
  director->Play();
  // At speed 4 the two seconds pass in half a second, so this steps past the end.
  app.StepSeconds(0.6);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(director->IsGraphValid());
  EXPECT_EQ(director->GraphSpeed(), 1);
  EXPECT_EQ(director->Time(), 0);
  EXPECT_FLOAT_EQ(Door(), 4);
  EXPECT_FALSE(Banner());

  director->extrapolationMode = TimelineDirector::WrapMode::Loop;
  director->Play();
  app.StepSeconds(2.5);
  // 2.5 seconds at the reset speed of 1 wrap round to 0.5.
  EXPECT_NEAR(director->Time(), 0.5, 0.02);
  EXPECT_NEAR(Door(), 1, 0.05f);

  director->extrapolationMode = TimelineDirector::WrapMode::Hold;
  // Changed while playing: 0.5 + 2 would pass the end, so the time is held at 2 without a stop.
  app.StepSeconds(2);
  EXPECT_EQ(director->Time(), 2);
  EXPECT_TRUE(director->IsPlaying());
  EXPECT_TRUE(Banner()) << "Its span runs to the end, which holds the last instant";
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace veltora
