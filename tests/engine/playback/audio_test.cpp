#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>

#include "engine/playback/audio_source.h"
#include "engine/playback/sound_decoder.h"
#include "support/address_space.h"
#include "support/ffmpeg.h"
#include "support/sounds.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// One second of 440 Hz at half of full scale, 22,050 frames a second.
std::string ToneFile() {
  return WavFile(22050, 1, [](double seconds) { return 0.5 * Tone(440, seconds); });
}

class Audio : public testing::Test {
 protected:
  Audio() {
    app.Write("tone.wav", ToneFile());
    app.Load(R"([{"name": "Ears", "components": {"AudioListener": {}}},
                 {"name": "Radio", "components": {"AudioSource": {"clip": "@tone.wav", "playOnEnable": false}}}])");
    radio = app.Find<AudioSource>("Radio");
  }

  static void ExpectTone(double hertz, double left, double right) {
    std::vector<float> mixed(960, 9);
    Slot<AudioMixer>().Mix(mixed);
    for (int i = 0; i < 480; ++i) {
      ASSERT_NEAR(mixed[2 * size_t(i)], left * Tone(hertz, i / 48000.0), 0.005) << i;
      ASSERT_NEAR(mixed[2 * size_t(i) + 1], right * Tone(hertz, i / 48000.0), 0.005) << i;
    }
  }

  /// Opens the disk device, which writes what it plays to the file that this returns.
  std::filesystem::path RecordOnDisk() {
    const std::filesystem::path recording = app.Home() / "heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    return recording;
  }

  /// The left samples of what the disk device recorded: their loudest and the largest step from one to the next.
  struct Heard {
    std::size_t frames = 0;
    float first = 0, loudest = 0, largestStep = 0;
  };
  static Heard Listen(const std::filesystem::path& recording) {
    const std::string bytes = ReadFile(recording);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    Heard heard{.frames = samples.size() / 2, .first = samples.empty() ? 0 : samples[0]};
    for (std::size_t i = 2; i < samples.size(); i += 2) {
      heard.loudest = std::max(heard.loudest, std::abs(samples[i]));
      heard.largestStep = std::max(heard.largestStep, std::abs(samples[i] - samples[i - 2]));
    }
    return heard;
  }

  TestApp app;
  Ref<AudioSource> radio;
};

TEST_F(Audio, AToneIsMixedAtItsPitchVolumeAndPlace) {
  struct Case {
    float volume, pitch, blend;
    Vec3 position;
    double hertz, left, right;
  };
  for (const Case& c : {Case{1, 1, 0, {4, 0, 0}, 440, 0.5, 0.5}, Case{0.5f, 2, 0, {}, 880, 0.25, 0.25},
                        Case{1, 1, 1, {2, 0, 0}, 440, 0, 0.25}, Case{1, 1, 1, {0, 0, 4}, 440, 0.125, 0.125},
                        Case{1, 1, 0.5f, {-2, 0, 0}, 440, 0.375, 0.25}, Case{1, 1, 1, {}, 440, 0.5, 0.5},
                        Case{NAN, 1, 0, {}, 440, 0, 0}, Case{1, NAN, 0, {}, 440, 0, 0}}) {
    radio->volume = c.volume;
    radio->pitch = c.pitch;
    radio->spatialBlend = c.blend;
    radio->Owner().SetPosition(c.position);
    radio->Play();
    ExpectTone(c.hertz, c.left, c.right);
  }
  radio->mute = true;
  radio->Play();
  ExpectTone(440, 0, 0);
}

TEST_F(Audio, OneShotsAddToTheClipAndEndWithTheirSource) {
  radio->Play();
  radio->PlayOneShot(radio->clip, 0.5f);
  ExpectTone(440, 0.75, 0.75);

  radio->Owner().Destroy();
  app.Step();
  ExpectTone(440, 0, 0);
}

TEST_F(Audio, WithoutADeviceThePositionFollowsTheFrames) {
  app.Step();
  EXPECT_FALSE(FindSlot<AudioMixer>());
  radio->SetTime(0.25f);
  radio->Play();
  app.Step(15);
  EXPECT_NEAR(radio->Time(), 0.5, 0.001);

  radio->Pause();
  app.Step(15);
  EXPECT_FALSE(radio->IsPlaying());
  ExpectTone(440, 0, 0);
  radio->loop = true;
  radio->Play();
  app.Step(45);
  EXPECT_NEAR(radio->Time(), 0.25, 0.001);

  radio->loop = false;
  radio->SetTime(0.9f);
  app.Step(5);
  EXPECT_TRUE(radio->IsPlaying());
  app.Step(2);
  EXPECT_FALSE(radio->IsPlaying());
  EXPECT_EQ(radio->Time(), 0);
}

TEST_F(Audio, ADevicePullsTheSoundAndQuittingWhileItPlaysIsSafe) {
  const std::filesystem::path recording = RecordOnDisk();
  radio->loop = true;
  radio->Play();
  EXPECT_TRUE(Slot<AudioMixer>().HasDevice());
  EXPECT_TRUE(app.StepUntil([&] { return radio->Time() > 0.1f; }));
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_GE(std::filesystem::file_size(recording), sizeof(float) * 4800 * 2);
}

TEST_F(Audio, ADeviceHearsNoClickWhereASoundPausesGoesOnAgainOrStops) {
  const std::filesystem::path recording = RecordOnDisk();
  radio->loop = true;
  radio->Play();
  ASSERT_TRUE(Slot<AudioMixer>().HasDevice());
  const auto playFor = [&](double seconds) {
    const float from = radio->Time();
    ASSERT_TRUE(app.StepUntil([&] { return radio->Time() > from + seconds; }));
  };
  const auto waitFor = [&](int milliseconds) {
    for (int i = 0; i < milliseconds / 10; ++i) {
      app.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  playFor(0.1);
  radio->Pause();
  // The fade is heard ahead of the clip's place, which stays where it paused.
  const float pausedAt = radio->Time();
  waitFor(100);
  EXPECT_FALSE(radio->IsPlaying());
  EXPECT_EQ(radio->Time(), pausedAt);
  radio->Play();
  playFor(0.1);
  radio->Stop();
  waitFor(100);
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Heard heard = Listen(recording);
  ASSERT_GT(heard.frames, std::size_t{9600});
  EXPECT_NEAR(heard.loudest, 0.5, 0.01);
  // No larger than the tone's own steps, 0.5 x 2 pi x 440 / 48000 at most.
  EXPECT_LT(heard.largestStep, 0.03);
}

TEST_F(Audio, TheDeviceClosesWhileNothingSoundsAndOpensAgainForWhatDoes) {
  const std::filesystem::path recording = RecordOnDisk();
  AudioMixer& mixer = Slot<AudioMixer>();
  radio->loop = true;
  radio->Play();
  ASSERT_TRUE(app.StepUntil([&] { return radio->Time() > 0.1f; }));
  radio->Pause();
  const float pausedAt = radio->Time();
  app.StepSeconds(AudioMixer::kRestAfter - 0.5);
  EXPECT_TRUE(mixer.HasDevice()) << "closed before what was last heard had faded";
  app.StepSeconds(1);
  EXPECT_FALSE(mixer.HasDevice()) << "kept open for a paused sound";
  EXPECT_EQ(radio->Time(), pausedAt);
  // The disk device starts its file again when it opens, so what is recorded from here on is what goes on. The
  // frame does not wait for it to open, and the sound waits for it where it stood.
  radio->Play();
  app.Step();
  EXPECT_FALSE(mixer.HasDevice()) << "the frame waited for the device to open";
  EXPECT_EQ(radio->Time(), pausedAt);
  ASSERT_TRUE(app.StepUntil([&] { return mixer.HasDevice(); }));
  ASSERT_TRUE(app.StepUntil([&] { return radio->Time() > pausedAt + 0.1f; }));
  // A stop fades out over the next buffer that the device takes.
  radio->Stop();
  EXPECT_TRUE(app.StepUntil([&] { return !mixer.HasDevice(); })) << "kept open once the sound stopped";
  EXPECT_FALSE(app.log.Contains("went away"));
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Heard heard = Listen(recording);
  ASSERT_GT(heard.frames, std::size_t{4800});
  // It fades in from the silence that the device opens on, as after any pause.
  EXPECT_LT(std::abs(heard.first), 0.03);
  EXPECT_NEAR(heard.loudest, 0.5, 0.01);
  EXPECT_LT(heard.largestStep, 0.03);
}

TEST_F(Audio, ADeviceThatCannotOpenAfterSilenceSaysWhyAndTheSoundGoesOnWithoutIt) {
  RecordOnDisk();
  AudioMixer& mixer = Slot<AudioMixer>();
  radio->loop = true;
  radio->Play();
  ASSERT_TRUE(app.StepUntil([&] { return radio->Time() > 0.1f; }));
  radio->Pause();
  app.StepSeconds(AudioMixer::kRestAfter + 0.5);
  ASSERT_FALSE(mixer.HasDevice());
  // The disk device cannot write into a folder that is not there.
  const std::filesystem::path nowhere = app.Home() / "missing" / "heard.raw";
  setenv("SDL_DISKAUDIOFILE", nowhere.c_str(), 1);
  radio->Play();
  const float resumed = radio->Time();
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Contains("Running without sound"); }));
  EXPECT_TRUE(app.log.Contains(nowhere.string())) << "the reason given is not the one that the opening met";
  EXPECT_TRUE(app.StepUntil([&] { return radio->Time() > resumed + 0.1f; })) << "still waiting for the device";
  EXPECT_FALSE(mixer.HasDevice());
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(Audio, AClickPlayedWholeBetweenTwoFramesKeepsTheDeviceOpenAsLongAsAnySound) {
  RecordOnDisk();
  AudioMixer& mixer = Slot<AudioMixer>();
  // Ten milliseconds, which the device takes in one buffer, before any frame sees it sound.
  const auto click = std::make_shared<const Sound>(Sound{.samples = std::vector<float>(480, 0.5f)});
  const auto playWhole = [&](VoiceId voice) {
    for (int waited = 0; mixer.Position(voice) && waited < 5000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(mixer.Position(voice)) << "the device never took the click";
  };
  const VoiceId later = mixer.Start(click, {.paused = true});
  app.StepSeconds(AudioMixer::kRestAfter - 1);
  ASSERT_TRUE(mixer.HasDevice());
  playWhole(mixer.Start(click, {}));
  app.StepSeconds(2);
  EXPECT_TRUE(mixer.HasDevice()) << "closed two seconds after a click that started";
  app.StepSeconds(AudioMixer::kRestAfter - 3);
  mixer.Adjust(later, {});
  playWhole(later);
  app.StepSeconds(2);
  EXPECT_TRUE(mixer.HasDevice()) << "closed two seconds after a click that went on again";
  app.StepSeconds(AudioMixer::kRestAfter);
  EXPECT_FALSE(mixer.HasDevice());
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(Audio, ASoundPlayingAtNoVolumeLetsTheDeviceCloseAndKeepsItsPlace) {
  RecordOnDisk();
  AudioMixer& mixer = Slot<AudioMixer>();
  radio->loop = true;
  radio->volume = 0;
  radio->Play();
  app.StepSeconds(AudioMixer::kRestAfter + 0.5);
  EXPECT_FALSE(mixer.HasDevice()) << "kept open for a sound that nobody hears";
  // The tone lasts a second and loops, and goes on with the frames while there is no device.
  const float before = radio->Time();
  app.StepSeconds(0.25);
  EXPECT_NEAR(std::fmod(radio->Time() - before + 1, 1.f), 0.25, 0.05);
  radio->volume = 1;
  EXPECT_TRUE(app.StepUntil([&] { return mixer.HasDevice(); })) << "not opened again once the sound is turned up";
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(Audio, ASoundGoesOnSilentlyWhenItsDeviceGoesAway) {
  // The disk device gives up at its first write that fails, as an unplugged one does.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  radio->Play();
  EXPECT_TRUE(Slot<AudioMixer>().HasDevice());
  EXPECT_TRUE(app.StepUntil([&] { return !Slot<AudioMixer>().HasDevice(); }));
  EXPECT_TRUE(app.log.Contains("The sound device went away"));
  const float gone = radio->Time();
  app.Step(15);
  EXPECT_NEAR(radio->Time(), gone + 0.25, 0.001);
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(Audio, ASoundIsHeardFromWhereItWentOnToWhenADeviceIsThereAgain) {
  // The disk device gives up at its first write that fails, as an unplugged one does; given a file, it is there again.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  // Long enough for the frames that go by while the device opens elsewhere on a busy machine.
  app.Write("long.wav", WavFile(22050, 60, [](double seconds) { return 0.5 * Tone(440, seconds); }));
  app.Load(R"([{"name": "Song", "components": {"AudioSource": {"clip": "@long.wav", "playOnEnable": false}}}])");
  const Ref<AudioSource> song = app.Find<AudioSource>("Song");
  song->Play();
  ASSERT_TRUE(app.StepUntil([&] { return !Slot<AudioMixer>().HasDevice(); }));
  const std::filesystem::path recording = app.Home() / "heard.raw";
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  const double gone = song->Time();
  int silentFrames = 0;
  ASSERT_TRUE(app.StepUntil([&] { return Slot<AudioMixer>().HasDevice() || (++silentFrames, false); }));
  EXPECT_TRUE(app.log.Contains("A sound device is there again"));
  // The frame that opened it moved nothing on; the device takes the sound from there, none of it twice or skipped.
  const double back = gone + (silentFrames - 1) / 60.0;
  ASSERT_TRUE(app.StepUntil([&] { return song->Time() > back + 0.3; }));
  const double heard = song->Time() - back;
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const double recorded = static_cast<double>(std::filesystem::file_size(recording)) / (2 * sizeof(float)) / 48000;
  EXPECT_GT(recorded, 0.3);
  EXPECT_NEAR(heard, recorded, 1.0 / 60 + 1024.0 / 48000);
}

TEST(AudioStream, TellsItsWriterOfRoomOnlyWhenFramesAreTaken) {
  AudioStream stream(4);
  int told = 0;
  stream.OnRoomMade([&] { ++told; });
  std::vector<float> heard(4);
  stream.Read(heard);
  stream.Skip(2);
  EXPECT_EQ(told, 0) << "told of room while nothing was queued, as a paused writer would be woken for nothing";
  const std::vector<float> sound(8, 0.5f);
  ASSERT_EQ(stream.Write(sound), 4u);
  stream.Read(heard);
  EXPECT_EQ(told, 1);
  stream.Skip(1);
  EXPECT_EQ(told, 2);
  stream.OnRoomMade(nullptr);
  stream.Skip(1);
  EXPECT_EQ(told, 2) << "told after the writer went";
}

TEST(Sounds, OtherKindsOfFilePlayThroughTheFilmDecoder) {
  TestApp app;
  for (const std::string name : {"tone.flac", "tone.ogg", "tone.mp3"}) {
    RunFfmpeg(app,
              {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", (app.Home() / name).string()});
    app.Write(name, ReadFile(app.Home() / name));
  }
  app.Load(R"([{"name": "Flac", "components": {"AudioSource": {"clip": "@tone.flac", "playOnEnable": false}}},
               {"name": "Ogg", "components": {"AudioSource": {"clip": "@tone.ogg", "playOnEnable": false}}},
               {"name": "Mp3", "components": {"AudioSource": {"clip": "@tone.mp3", "playOnEnable": false}}}])");
  for (const char* name : {"Flac", "Ogg", "Mp3"}) {
    const auto source = app.Find<AudioSource>(name);
    EXPECT_NEAR(source->clip->Length(), 1, 0.06) << name;
    source->SetTime(0.25f);
    source->Play();
    std::vector<float> mixed(size_t{2} * 4800);
    Slot<AudioMixer>().Mix(mixed);
    source->Stop();
    int crossings = 0;
    float loudest = 0;
    for (std::size_t i = 2; i < mixed.size(); i += 2) {
      crossings += (mixed[i - 2] < 0) != (mixed[i] < 0);
      loudest = std::max(loudest, std::abs(mixed[i]));
    }
    EXPECT_NEAR(crossings, 88, 2) << name;      // 440 Hz over a tenth of a second.
    EXPECT_NEAR(loudest, 0.125, 0.01) << name;  // The generator's level.
  }
  EXPECT_THROW(DecodeSound("not a sound"), Error);
}

// Recordings joined one after another may change their channels where they meet: each is read in turn.
TEST(Sounds, ASoundThatTurnsFromStereoToMonoMidwayIsReadWhole) {
  TestApp app;
  std::string joined;
  for (const std::string channels : {"2", "1"}) {
    const std::filesystem::path part = app.Home() / fmt::format("{}.aac", channels);
    RunFfmpeg(app, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-ac", channels, "-c:a",
                    "aac", part.string()});
    joined += ReadFile(part);
  }
  const std::shared_ptr<const Sound> sound = DecodeSound(joined);
  ASSERT_TRUE(sound->stereo);
  ASSERT_NEAR(static_cast<double>(sound->samples.size()) / 2 / sound->rate, 2, 0.1);
  // The mono half is heard on both sides.
  const std::size_t late = 2 * static_cast<std::size_t>(sound->rate) * 3 / 2;
  EXPECT_GT(std::abs(sound->samples[late]) + std::abs(sound->samples[late + 2]), 0.01f);
  EXPECT_EQ(sound->samples[late], sound->samples[late + 1]);
}

TEST(Wav, SamplesOfEveryWidthAreRead) {
  TestApp app;
  // Half a second of 440 Hz at a quarter of full scale, in the sample formats that ffmpeg writes into a WAV.
  for (const std::string codec : {"pcm_u8", "pcm_s24le", "pcm_f32le", "pcm_f64le"}) {
    const std::filesystem::path file = app.Home() / (codec + ".wav");
    RunFfmpeg(app, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=0.5", "-af", "volume=2", "-c:a",
                    codec, file.string()});
    const std::shared_ptr<const Sound> sound = DecodeWav(ReadFile(file));
    EXPECT_EQ(sound->rate, 8000) << codec;
    ASSERT_EQ(sound->samples.size(), 4000) << codec;
    EXPECT_NEAR(*std::ranges::max_element(sound->samples), 0.25, 0.01) << codec;
  }
}

/// Crossings of zero by the left channel from `from` to `to` seconds, over two: the pitch in Hz over a second.
double Hertz(const Sound& sound, double from, double to) {
  const std::size_t step = sound.stereo ? 2 : 1;
  int crossings = 0;
  for (auto i = static_cast<std::size_t>(from * sound.rate) + 1; i < static_cast<std::size_t>(to * sound.rate); ++i)
    crossings += (sound.samples[(i - 1) * step] < 0) != (sound.samples[i * step] < 0);
  return crossings / 2.0 / (to - from);
}

TEST(Sounds, EachLinkOfAChainedStreamKeepsItsSpeed) {
  TestApp app;
  // A mono link at 44.1 kHz and a stereo one at half that rate, a second each, in both orders.
  const auto link = [&](const std::string& name, const std::string& tone, const std::string& channels) {
    RunFfmpeg(app, {"-f", "lavfi", "-i", tone, "-ac", channels, "-c:a", "libvorbis", (app.Home() / name).string()});
    return ReadFile(app.Home() / name);
  };
  const std::string low = link("low.ogg", "sine=frequency=440:sample_rate=44100:duration=1", "1");
  const std::string high = link("high.ogg", "sine=frequency=880:sample_rate=22050:duration=1", "2");
  for (const auto& [bytes, first, second] : {std::tuple(low + high, 440, 880), std::tuple(high + low, 880, 440)}) {
    const std::shared_ptr<const Sound> sound = DecodeSound(bytes);
    EXPECT_NEAR(sound->Seconds(), 2, 0.06) << first;
    EXPECT_NEAR(Hertz(*sound, 0.1, 0.9), first, 5) << first;
    EXPECT_NEAR(Hertz(*sound, 1.1, 1.9), second, 5) << first;
  }
}

TEST(Sounds, MoreChannelsFoldIntoTwoWithinFullScaleAndKeepTheCentre) {
  TestApp app;
  const std::string six = "FL=c0|FR=c0|FC=c0|LFE=c0|BL=c0|BR=c0";
  // Half of full scale in every channel, or in the centre only, of 5.1 and 7.1 files.
  for (const auto& [layout, all, file] :
       {std::tuple("5.1", six, "six.wav"), std::tuple("5.1", six, "six.flac"), std::tuple("5.1", six, "six.ogg"),
        std::tuple("7.1", six + "|SL=c0|SR=c0", "eight.flac")}) {
    for (const bool centreOnly : {false, true}) {
      const std::filesystem::path path = app.Home() / file;
      RunFfmpeg(app, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.2", "-af",
                      fmt::format("volume=4,pan={}|{}", layout, centreOnly ? "FC=c0" : all), path.string()});
      const std::shared_ptr<const Sound> sound =
          path.extension() == ".wav" ? DecodeWav(ReadFile(path)) : DecodeSound(ReadFile(path));
      ASSERT_TRUE(sound->stereo) << file;
      float left = 0, right = 0;
      for (std::size_t i = 0; i < sound->samples.size(); i += 2) {
        left = std::max(left, std::abs(sound->samples[i]));
        right = std::max(right, std::abs(sound->samples[i + 1]));
      }
      EXPECT_NEAR(left, right, 0.01) << file << centreOnly;
      // All channels at once come to the level of one, unclipped; the centre alone is heard in both ears, below it.
      if (centreOnly) {
        EXPECT_THAT(left, testing::AllOf(testing::Gt(0.1), testing::Lt(0.2))) << file;
      } else {
        EXPECT_NEAR(left, 0.5, 0.02) << file;
      }
    }
  }
}

TEST(Wav, ARecordingCutOffBeforeItsSizesWereWrittenIsReadToItsEnd) {
  const std::string whole = WavFile(8000, 0.5, [](double seconds) { return 0.5 * Tone(440, seconds); });
  const auto withSizes = [&](std::uint32_t riff, std::uint32_t data) {
    std::string file = whole;
    std::memcpy(file.data() + 4, &riff, 4);
    std::memcpy(file.data() + 40, &data, 4);
    return file;
  };
  for (const std::uint32_t size : {0u, 0xFFFFFFFFu, 0xFFFFFF00u}) {
    const std::shared_ptr<const Sound> sound = DecodeWav(withSizes(size, size));
    EXPECT_EQ(sound->Frames(), 4000) << size;
    EXPECT_NEAR(*std::ranges::max_element(sound->samples), 0.5, 0.01) << size;
  }
}

#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
TEST(Sounds, AFileThatSaysItIsFarLongerThanItIsTakesNoRoomForThatLength) {
  TestApp app;
  RunFfmpeg(app, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.5",
                  (app.Home() / "short.flac").string()});
  // Half a second of samples, whose header counts more than a year of them: room for an hour of them is more than
  // the process has left.
  std::string file = ReadFile(app.Home() / "short.flac");
  ASSERT_EQ(file.substr(0, 4), "fLaC");
  file[21] = static_cast<char>(file[21] | 0x0F);
  std::fill_n(file.begin() + 22, 4, '\xFF');
  ASSERT_EQ(DecodeSound(file)->Frames(), 24000);
  const int code = RunInOwnProcess([&] {
    if (!LeaveRoomOf(std::uint64_t{256} << 20)) return 2;
    try {
      return DecodeSound(file)->Frames() == 24000 ? 0 : 3;
    } catch (const std::bad_alloc&) {
      return 1;
    }
  });
  EXPECT_EQ(code, 0) << "-1 when a signal ended it";
}
#endif

TEST(Wav, AnythingElseIsRefused) {
  for (const std::string& bytes : {std::string(), std::string("not a sound"), ToneFile().substr(0, 30)})
    EXPECT_THROW(DecodeWav(bytes), Error);
}

}  // namespace
}  // namespace veltora
