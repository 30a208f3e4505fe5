#include <gmock/gmock.h>
#include <malloc.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "engine/input/devices/input.h"
#include "engine/playback/film_decoder.h"
#include "engine/playback/full_screen_movie.h"
#include "engine/playback/video_player.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/rectangle.h"
#include "support/ffmpeg.h"
#include "support/pixels.h"
#include "support/sounds.h"
#include "support/test_app.h"
#include "support/test_time.h"

namespace veltora {
namespace {

/// Two seconds at ten pictures a second, each a grey of 12 times its number, over a 1 kHz tone unless `silent`.
std::filesystem::path MakeFilm(TestApp& app, std::string_view name, bool silent = false) {
  const std::filesystem::path film = app.Home() / name;
  std::vector<std::string> arguments{"-f", "lavfi", "-i", "color=c=black:s=64x48:r=10:d=2,format=gray,geq=lum='12*N'"};
  if (!silent)
    arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine=frequency=1000:duration=2", "-c:a", "aac"});
  arguments.insert(arguments.end(), {"-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", film.string()});
  RunFfmpeg(app, arguments);
  return film;
}

/// The arguments that make a film of `soundSeconds` of a 1 kHz tone whose pictures, as `MakeFilm`'s, start
/// `picturesAt` seconds into it; its codecs and name follow.
std::vector<std::string> LatePictures(int soundSeconds, int picturesAt) {
  return {"-f",
          "lavfi",
          "-i",
          fmt::format("sine=frequency=1000:duration={}", soundSeconds),
          "-f",
          "lavfi",
          "-i",
          "color=c=black:s=64x48:r=10:d=2,format=gray,geq=lum='12*N'",
          "-filter_complex",
          fmt::format("[1:v]setpts=PTS+{}/TB[v]", picturesAt),
          "-map",
          "[v]",
          "-map",
          "0:a",
          "-fps_mode",
          "passthrough"};
}

/// Seconds from the first moment of `film`, as its file tells it, to its first picture. A file's sound may start a
/// little before its pictures: by the moment that its encoder holds back, as that of AAC sound does.
double PicturesLead(TestApp& app, const std::filesystem::path& film) {
  // The pictures' start comes first, the file's last.
  std::istringstream told(RunFfprobe(app, {"-select_streams", "v:0", "-show_entries",
                                           "stream=start_time:format=start_time", "-of", "csv=p=0", film.string()}));
  std::vector<double> starts;
  for (std::string line; std::getline(told, line);)
    if (!line.empty()) starts.push_back(std::stod(line));
  EXPECT_GE(starts.size(), 2u) << film;
  return starts.size() >= 2 ? starts.front() - starts.back() : 0;
}

class Films : public testing::Test {
 protected:
  void Load(const std::filesystem::path& film, bool active = true) {
    app.Load(fmt::format(
        R"([{{"name": "Screen", "active": {}, "components": {{"VideoPlayer": {{"url": "{}", "playOnAwake": false}}}}}}])",
        active, film.string()));
    player = app.Find<VideoPlayer>("Screen");
    player->prepareCompleted.Add(player.Get(), [this] { ++prepared; });
    player->seekCompleted.Add(player.Get(), [this] { ++seeks; });
    player->loopPointReached.Add(player.Get(), [this] { ++ends; });
    player->errorReceived.Add(player.Get(), [this](const std::string& reason) { errors.push_back(reason); });
  }
  struct Hearing {
    int pieces = 0;
    double sounding = 0;  ///< Seconds not silent.
  };
  /// Lets the device take the sound a twentieth of a second at a time, at most `pieces` times, until `done`. Without a
  /// device the sound moves on with the frame clock too, unheard. The pieces are taken at about twice the pace of real
  /// time, which leaves the decoder half a second of its queued second to spare on a busy machine.
  Hearing HearUntil(const std::function<bool()>& done, int pieces) {
    Hearing hearing;
    std::size_t sounding = 0;
    for (; hearing.pieces < pieces && !done(); ++hearing.pieces) {
      std::vector<float> heard(2 * AudioMixer::kRate / 20);
      Slot<AudioMixer>().Mix(heard);
      for (std::size_t i = 0; i < heard.size(); i += 2) sounding += heard[i] != 0 || heard[i + 1] != 0;
      app.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    hearing.sounding = static_cast<double>(sounding) / AudioMixer::kRate;
    return hearing;
  }
  /// The grey in the middle of the picture shown.
  int Grey() const { return player->GetTexture()->ReadPixels().At(32, 24).r; }
  /// The grey of picture `number`, as decoded.
  static auto Shows(int number) { return testing::AllOf(testing::Ge(12 * number - 5), testing::Le(12 * number + 3)); }

  TestApp app;
  Ref<VideoPlayer> player;
  int prepared = 0, seeks = 0, ends = 0;
  std::vector<std::string> errors;
};

TEST_F(Films, AFilmIsPreparedWhileInactiveAndItsPictureFollowsItsSound) {
  Load(MakeFilm(app, "tour.mp4"), false);
  player->Prepare();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared(); }));
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(player->Size(), Int2(64, 48));
  EXPECT_EQ(player->GetTexture()->Size(), Int2(64, 48));
  EXPECT_NEAR(player->Length(), 2, 0.05);
  EXPECT_EQ(player->FrameRate(), 10);
  EXPECT_THAT(Grey(), Shows(0));

  player->Owner().SetActive(true);
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->Time() > 0.55; }));
  player->Pause();
  const double paused = player->Time();
  ASSERT_TRUE(app.StepUntil([&] { return Grey() >= 12 * static_cast<int>(paused * 10) - 5; }));
  EXPECT_THAT(Grey(), Shows(static_cast<int>(paused * 10)));
  app.Step(10);
  EXPECT_EQ(player->Time(), paused);

  // A device that takes some sound moves the picture on by as much: the sound queued, up to a third of a second. Where
  // the decoder falls behind, as on a busy machine, the device hears silence, which does not count; so the sound is
  // taken in pieces until a fifth of a second has been heard.
  player->Play();
  app.Step();
  double heardSeconds = 0;
  int crossings = 0, pieces = 0;
  for (; pieces < 200 && heardSeconds < 0.2; ++pieces) {
    const double before = player->Time();
    std::vector<float> heard(2 * AudioMixer::kRate / 20);
    Slot<AudioMixer>().Mix(heard);
    app.Step();
    const auto isHeard = [&](std::size_t frame) { return heard[2 * frame] != 0 || heard[2 * frame + 1] != 0; };
    int frames = 0;
    for (std::size_t i = 0; i < heard.size() / 2; ++i) {
      frames += isHeard(i);
      if (i > 0 && isHeard(i) && isHeard(i - 1)) crossings += (heard[2 * i - 2] < 0) != (heard[2 * i] < 0);
    }
    const double seconds = static_cast<double>(frames) / AudioMixer::kRate;
    EXPECT_GE(player->Time() - before, seconds - 0.001);
    EXPECT_LE(player->Time() - before, seconds + 1.0 / 60 + 0.001);
    heardSeconds += seconds;
    if (frames == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(heardSeconds, 0.2);
  // Each piece may split a crossing at its ends.
  EXPECT_NEAR(crossings, 2000 * heardSeconds, 10 + 2 * pieces);

  // A seek while playing shows its picture, and the film goes on from there with its sound.
  player->SetTime(0.3);
  ASSERT_TRUE(app.StepUntil([&] { return seeks == 1; }));
  EXPECT_THAT(Grey(), Shows(3));
  EXPECT_TRUE(player->IsPlaying());
  ASSERT_TRUE(app.StepUntil([&] { return player->Time() > 0.75; }));
  EXPECT_LT(player->Time(), 1);
}

TEST_F(Films, APausedSeekShowsItsPicture) {
  Load(MakeFilm(app, "tour.mp4"));
  player->Prepare();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared(); }));
  int expectedSeeks = 0;
  for (const auto& [seconds, picture] :
       {std::pair(1.25, 12), std::pair(0.5, 5), std::pair(1.95, 19), std::pair(0.0, 0)}) {
    player->SetTime(seconds);
    ASSERT_TRUE(app.StepUntil([&] { return seeks > expectedSeeks; }));
    ++expectedSeeks;
    EXPECT_EQ(player->Time(), seconds);
    EXPECT_THAT(Grey(), Shows(picture)) << seconds;
    EXPECT_FALSE(player->IsPlaying());
  }
}

TEST_F(Films, APlayingFilmDecodesIntoThePicturesItHasShown) {
  // Each picture is larger than the blocks that are taken from the system apiece, so that a new one for each would
  // fault in every one of its 300 pages.
  const std::filesystem::path film = app.Home() / "large.mp4";
  RunFfmpeg(app, {"-f", "lavfi", "-i", "testsrc=s=640x480:r=25:d=8", "-c:v", "mpeg4", "-q:v", "5", "-pix_fmt",
                  "yuv420p", film.string()});
  Load(film);
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->Time() > 2.6; }));
  // Time for the decoder to fill its queue, which takes new pictures until it is full.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto minorFaults = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  };
  const long before = minorFaults();
  // At the film's own pace, so that all of its 25 pictures are decoded.
  while (player->Time() < 3.6) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    app.Step();
  }
  EXPECT_LT(minorFaults() - before, 1500);
  EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(Films, AFilmOfVeryLargePicturesHoldsAFewOfThemAhead) {
  // Three pictures of 8K, each 130 MB in the texture's form, and no sound: decoding stops only on a full queue.
  const std::filesystem::path film = app.Home() / "8k.webm";
  RunFfmpeg(app, {"-f", "lavfi", "-i", "color=c=gray:s=7680x4320:r=10", "-frames:v", "3", "-c:v", "libvpx-vp9", "-crf",
                  "63", "-b:v", "0", "-speed", "8", film.string()});
  const std::size_t mappedBefore = mallinfo2().hblkhd;
  FilmDecoder decoder(film.string(), std::make_shared<AudioStream>(AudioMixer::kRate));
  // Two queued, and the decoder waits for one of them to be taken; a queue of six would take all three and never fill.
  ASSERT_TRUE(app.StepUntil([&] { return decoder.IsStalled() || decoder.GetError(); }));
  EXPECT_EQ(decoder.GetError(), std::nullopt);
  // Asleep now, it holds the two and what the library keeps of its own.
  const std::size_t mapped = mallinfo2().hblkhd, picture = std::size_t{4} * 7680 * 4320;
  EXPECT_LT(mapped - std::min(mappedBefore, mapped), 4 * picture);
  ASSERT_TRUE(decoder.Next());
  ASSERT_TRUE(decoder.Next());
  EXPECT_TRUE(app.StepUntil([&] { return decoder.NextTime().has_value(); }));
  EXPECT_NEAR(decoder.NextTime().value_or(0), 0.2, 0.01);
}

TEST_F(Films, AFilmLoopsThenEnds) {
  Load(MakeFilm(app, "silent.mp4", true));
  player->isLooping = true;
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared(); }));
  player->SetTime(1.7);
  ASSERT_TRUE(app.StepUntil([&] { return ends == 1; }));
  EXPECT_TRUE(player->IsPlaying());
  ASSERT_TRUE(app.StepUntil([&] { return player->Time() > 0.2; }));
  EXPECT_LT(player->Time(), 0.25);

  player->isLooping = false;
  ASSERT_TRUE(app.StepUntil([&] { return ends == 2; }));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_THAT(Grey(), Shows(19));
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->Time() > 0.3; }));
  EXPECT_LT(player->Time(), 1);
}

// The lid closed on a film that follows the frames' clock: when it opens, the film goes on from where it was.
TEST_F(Films, AFilmGoesOnAfterAPauseFromWhereItWas) {
  Load(MakeFilm(app, "silent.mp4", true));
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->Time() > 0.3; }));
  TestTime time;
  Clock().SetStep(std::nullopt);
  Clock().SetSource(time.Source());
  const double before = player->Time();
  time.Pass(std::chrono::minutes(20));
  app.Step();
  EXPECT_EQ(ends, 0);
  EXPECT_LE(player->Time() - before, Clock().longestFrame + 1e-3);
  for (int frame = 0; frame < 500 && ends == 0; ++frame) {
    time.Pass(std::chrono::milliseconds(20));
    app.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(ends, 1);
  EXPECT_THAT(Grey(), Shows(19)) << "Its last picture shows at its end";
}

TEST_F(Films, AFilmPlaysToItsEndWhenTheSoundDeviceGoesAway) {
  // The disk device gives up at its first write that fails, as an unplugged one does.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  Load(MakeFilm(app, "tour.mp4"));
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return ends == 1; }));
  EXPECT_TRUE(app.log.Contains("The sound device went away"));
  EXPECT_THAT(Grey(), Shows(19));
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(Films, AFilmIsHeardFromWhereItIsWhenASoundDeviceIsThereAgain) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  const std::filesystem::path film = app.Home() / "six.mp4";
  RunFfmpeg(app, {"-f", "lavfi", "-i", "color=c=black:s=64x48:r=10:d=6,format=gray,geq=lum='4*N'", "-f", "lavfi", "-i",
                  "sine=frequency=1000:duration=6", "-c:a", "aac", "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p",
                  film.string()});
  Load(film);
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return !Slot<AudioMixer>().HasDevice(); }));
  setenv("SDL_DISKAUDIOFILE", (app.Home() / "heard.raw").c_str(), 1);
  // Its clock moves on with the frames while no device takes its sound, and with the device that is there again,
  // without a jump either way.
  double before = player->Time(), longestStep = 0, back = 0;
  const auto step = [&] {
    longestStep = std::max(longestStep, std::abs(player->Time() - before));
    before = player->Time();
  };
  ASSERT_TRUE(app.StepUntil([&] {
    step();
    return Slot<AudioMixer>().HasDevice();
  }));
  back = player->Time();
  ASSERT_TRUE(app.StepUntil([&] {
    step();
    return player->Time() > back + 0.5 || ends > 0;
  }));
  EXPECT_EQ(ends, 0);
  EXPECT_LT(longestStep, 0.1);
  player->Pause();
  const int picture = static_cast<int>(player->Time() * 10);
  ASSERT_TRUE(app.StepUntil([&] { return player->PictureTime() >= picture / 10.0 - 0.01; }));
  EXPECT_THAT(Grey(), testing::AllOf(testing::Ge(4 * picture - 5), testing::Le(4 * picture + 3)));
  app.Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_GT(std::filesystem::file_size(app.Home() / "heard.raw"), 0);
}

// Films joined one after another may change their sound's channels where they meet: each part is heard in turn.
TEST_F(Films, SoundThatTurnsFromStereoToMonoMidwayIsHeardToTheEnd) {
  const auto part = [&](std::string_view name, std::string_view channels, std::string_view start) {
    const std::filesystem::path file = app.Home() / name;
    RunFfmpeg(app, {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=10:d=1", "-f", "lavfi", "-i",
                    "sine=frequency=1000:duration=1", "-ac", std::string(channels), "-c:a", "aac", "-c:v", "mpeg4",
                    "-output_ts_offset", std::string(start), file.string()});
    return TryReadFile(file).value_or("");
  };
  const std::filesystem::path film = app.Home() / "joined.ts";
  WriteFile(film, part("stereo.ts", "2", "0") + part("mono.ts", "1", "1"));
  Load(film);
  player->Play();
  const Hearing hearing = HearUntil([&] { return ends == 1; }, 400);
  EXPECT_EQ(ends, 1);
  EXPECT_THAT(errors, testing::IsEmpty());
  EXPECT_GT(hearing.sounding, 1.2);
}

TEST_F(Films, WhatIsNoFilmRaisesTheErrorEvent) {
  const std::filesystem::path film = MakeFilm(app, "tour.mp4");
  const std::string bytes = ReadFile(film);
  WriteFile(app.Home() / "cut.mp4", bytes.substr(0, bytes.size() / 2));
  WriteFile(app.Home() / "notes.mp4", "not a film at all");
  WriteFile(app.Home() / "empty.mp4", "");
  Load(film);
  WriteFile(app.Home() / "tone.wav", WavFile(8000, 0.5, [](double seconds) { return Tone(440, seconds); }));
  // Pictures of a kind that no decoder knows: a film's own, with its kind's name changed.
  const std::filesystem::path known = app.Home() / "known.avi";
  RunFfmpeg(app,
            {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=10:d=0.3", "-c:v", "mpeg4", "-vtag", "XVID", known.string()});
  std::string unknown = ReadFile(known);
  for (std::size_t at = unknown.find("XVID"); at != std::string::npos; at = unknown.find("XVID", at))
    unknown.replace(at, 4, "QQQQ");
  WriteFile(app.Home() / "unknown.avi", unknown);
  for (const auto& [file, reason] :
       {std::pair(app.Home() / "cut.mp4", "cannot be read"), std::pair(app.Home() / "notes.mp4", "cannot be read"),
        std::pair(app.Home() / "empty.mp4", "is empty"), std::pair(app.Home() / "tone.wav", "holds no pictures"),
        std::pair(app.Home() / "unknown.avi", "cannot be decoded"),
        std::pair(app.Home() / "missing.mp4", "cannot be read"),
        std::pair(std::filesystem::path("../../tour.mp4"), "lies outside the data folder"),
        std::pair(std::filesystem::path("http://127.0.0.1:9/film.mp4"), "only files")}) {
    player->url = file.string();
    player->Prepare();
    ASSERT_TRUE(app.StepUntil([&] { return !errors.empty(); })) << file;
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_TRUE(app.log.Contains("cannot be played")) << file;
    EXPECT_THAT(errors.front(), testing::HasSubstr(reason)) << file;
    errors.clear();
  }
}

/// A dark grey picture with a blue quarter at its top left and a green half on its right, of `size`, in the pixel
/// format `pixels`, through `encoder` (and what follows it) into `name`. `filter` runs after drawing, before the
/// format.
std::filesystem::path MakePatches(TestApp& app, std::string_view name, Int2 size, std::vector<std::string> encoder,
                                  std::string_view filter = "") {
  const std::filesystem::path film = app.Home() / name;
  std::string drawing = fmt::format(
      "color=c=0x282828:s={0}x{1}:r=10:d=0.5,format=rgb24,drawbox=x={2}:y=0:w={2}:h={1}:c=0x00FF00:t=fill,"
      "drawbox=x=0:y=0:w={3}:h={4}:c=0x0000FF:t=fill",
      size.x, size.y, (size.x + 1) / 2, size.x / 4, size.y / 4);
  if (!filter.empty()) drawing += fmt::format(",{}", filter);
  std::vector<std::string> arguments{"-f", "lavfi", "-i", drawing};
  arguments.insert(arguments.end(), encoder.begin(), encoder.end());
  arguments.push_back(film.string());
  RunFfmpeg(app, arguments);
  return film;
}

/// The colour at a point given in parts of the picture's width and height, from its top left corner.
Color Seen(const Bitmap& picture, double x, double y) {
  return ColorAt(picture, {static_cast<float>(x * picture.Width()), static_cast<float>((1 - y) * picture.Height())});
}

// A dark grey tells a range read wrongly; green and blue, a matrix.
constexpr Color kDark(40 / 255.f, 40 / 255.f, 40 / 255.f), kGreen(0.f, 1.f, 0.f), kBlue(0.f, 0.f, 1.f);

TEST_F(Films, EachKindOfFilmShowsItsPicturesTheRightWayUpInTheirColours) {
  const std::vector<std::string> h264{"-c:v", "libx264", "-preset", "ultrafast"};
  const auto with = [](std::vector<std::string> first, std::vector<std::string> more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  struct Case {
    std::string name;
    Int2 size;
    std::vector<std::string> encoder;
    std::string filter;
    Int2 shown;
  };
  const std::string hd = "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";
  const std::vector<std::string> hdTags{"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"};
  const std::vector<Case> cases{
      {"h264.mp4", {64, 48}, with(h264, {"-pix_fmt", "yuv420p"}), "", {64, 48}},
      // Rows that the decoder pads in memory.
      {"odd.mp4", {854, 480}, with(h264, {"-pix_fmt", "yuv420p"}), "", {854, 480}},
      {"odder.mp4", {853, 481}, with(h264, {"-pix_fmt", "yuv444p"}), "", {853, 481}},
      {"dot.mp4", {1, 1}, with(h264, {"-pix_fmt", "yuv444p"}), "", {1, 1}},
      {"hd.mp4", {1280, 720}, with(with(h264, {"-pix_fmt", "yuv420p"}), hdTags), hd, {1280, 720}},
      // Made as high definition is, and not saying so.
      {"hd-untold.mp4", {1280, 720}, with(h264, {"-pix_fmt", "yuv420p"}), hd, {1280, 720}},
      // A range that only the stream's colour notes tell.
      {"full.webm",
       {64, 48},
       {"-c:v", "libvpx-vp9", "-color_range", "pc"},
       "scale=out_range=full,format=yuv420p",
       {64, 48}},
      {"422.mp4", {64, 48}, with(h264, {"-pix_fmt", "yuv422p"}), "", {64, 48}},
      {"10bit.mkv",
       {64, 48},
       {"-c:v", "libx265", "-x265-params", "log-level=error", "-pix_fmt", "yuv420p10le"},
       "",
       {64, 48}},
      {"vp9.webm", {64, 48}, {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv444p"}, "", {64, 48}},
      {"av1.mkv", {64, 48}, {"-c:v", "libaom-av1", "-cpu-used", "8", "-pix_fmt", "yuv420p"}, "", {64, 48}},
      {"mpeg4.mp4", {64, 48}, {"-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p"}, "", {64, 48}},
      {"mjpeg.avi", {64, 48}, {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj422p"}, "", {64, 48}},
      // As wide as a phone's upright film: rows that the converter cannot write in whole blocks.
      {"phone.mp4", {1080, 24}, with(h264, {"-pix_fmt", "yuv420p"}), "", {1080, 24}},
      // Pixels a third wider than tall, shown 16:9.
      {"anamorphic.mp4", {144, 108}, with(h264, {"-pix_fmt", "yuv420p"}), "setsar=4/3", {192, 108}},
  };
  Load(app.Home() / "none.mp4");
  for (const Case& film : cases) {
    player->url = MakePatches(app, film.name, film.size, film.encoder, film.filter).string();
    player->Prepare();
    ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); })) << film.name;
    ASSERT_THAT(errors, testing::IsEmpty()) << film.name;
    EXPECT_EQ(player->Size(), film.shown) << film.name;
    const Bitmap picture = player->GetTexture()->ReadPixels();
    ASSERT_EQ(picture.Size(), film.shown) << film.name;
    if (film.shown == Int2(1, 1)) {
      // All of it is the blue quarter.
      const Pixel dot = picture.At(0, 0);
      EXPECT_TRUE(Looks(Color(dot.r / 255.f, dot.g / 255.f, dot.b / 255.f), kBlue, 0.03f));
      continue;
    }
    // Blue at the top left, dark grey below it, green on the right; 0.03 is a few values in 255.
    EXPECT_TRUE(Looks(Seen(picture, 0.1, 0.1), kBlue, 0.03f)) << film.name;
    EXPECT_TRUE(Looks(Seen(picture, 0.1, 0.9), kDark, 0.03f)) << film.name;
    // Nothing of the row below spills over the start of a row.
    const double edge = 0.5 / picture.Width();
    EXPECT_TRUE(Looks(Seen(picture, edge, 0.1), kBlue, 0.03f)) << film.name;
    EXPECT_TRUE(Looks(Seen(picture, edge, 0.9), kDark, 0.03f)) << film.name;
    // Both ends of the edge between grey and green stand where they were drawn: no row is shifted against another.
    for (const double y : {0.3, 0.5, 0.95}) {
      EXPECT_TRUE(Looks(Seen(picture, 0.45, y), kDark, 0.03f)) << film.name << " " << y;
      EXPECT_TRUE(Looks(Seen(picture, 0.55, y), kGreen, 0.03f)) << film.name << " " << y;
    }
  }
}

TEST_F(Films, AFilmThatAPhoneKeptSidewaysShowsUpright) {
  const std::filesystem::path stored =
      MakePatches(app, "stored.mp4", {64, 48}, {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"});
  Load(app.Home() / "none.mp4");
  // The turn that the file notes, counterclockwise, and where the blue corner then shows.
  for (const auto& [turn, blueAt, shown] :
       {std::tuple(90, Vec2(0.1f, 0.9f), Int2(48, 64)), std::tuple(-90, Vec2(0.9f, 0.1f), Int2(48, 64)),
        std::tuple(180, Vec2(0.9f, 0.9f), Int2(64, 48))}) {
    const std::filesystem::path film = app.Home() / fmt::format("turned{}.mp4", turn);
    RunFfmpeg(app,
              {"-i", stored.string(), "-c", "copy", "-metadata:s:v:0", fmt::format("rotate={}", turn), film.string()});
    player->url = film.string();
    player->Prepare();
    ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); })) << turn;
    EXPECT_EQ(player->Size(), shown) << turn;
    const Bitmap picture = player->GetTexture()->ReadPixels();
    EXPECT_TRUE(Looks(Seen(picture, blueAt.x, blueAt.y), kBlue, 0.03f)) << turn;
    EXPECT_TRUE(Looks(Seen(picture, 1 - blueAt.x, 1 - blueAt.y), kGreen, 0.03f)) << turn;
  }
}

TEST_F(Films, AFilmThatStartsLateKeepsItsPicturesWithItsSound) {
  // A broadcast's recording, its clock at ten seconds and more when it starts; a camera's film whose clock goes on
  // from the one before, whose file counts its length from the clock's zero; and a recording with no index, whose
  // key pictures lie further apart than its length, so that a seek by time lands between them.
  Load(app.Home() / "none.mp4");
  for (const auto& [name, encoder] :
       {std::pair<std::string, std::vector<std::string>>{"late.ts", {"-c:v", "mpeg4", "-q:v", "2"}},
        {"late.mp4", {"-c:v", "mpeg4", "-q:v", "2"}},
        {"late-h264.ts", {"-c:v", "libx264", "-preset", "ultrafast", "-g", "100"}}}) {
    const std::filesystem::path film = app.Home() / name;
    std::vector<std::string> arguments{
        "-f",   "lavfi", "-i", "color=c=black:s=64x48:r=10:d=2,format=gray,geq=lum='12*N'",
        "-f",   "lavfi", "-i", "sine=frequency=1000:duration=2",
        "-c:a", "aac"};
    arguments.insert(arguments.end(), encoder.begin(), encoder.end());
    arguments.insert(arguments.end(), {"-pix_fmt", "yuv420p", "-output_ts_offset", "10", film.string()});
    RunFfmpeg(app, arguments);
    // The picture on show at a time is the last one of its pictures at or before it, by the file's own clock.
    const double lead = PicturesLead(app, film);
    EXPECT_THAT(lead, testing::AllOf(testing::Ge(0), testing::Lt(0.05))) << name;
    const auto pictureAt = [&](double seconds) { return static_cast<int>(std::floor((seconds - lead) * 10 + 1e-6)); };
    seeks = 0;
    player->url = film.string();
    player->Prepare();
    ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared(); })) << name;
    EXPECT_NEAR(player->Length(), 2, 0.1) << name;
    EXPECT_THAT(Grey(), Shows(0)) << name;
    // The picture moves on with the sound that the device takes, and the sound is heard.
    const auto movesOnWithTheSound = [&](double until) {
      player->Play();
      const Hearing heard = HearUntil([&] { return player->Time() >= until; }, 40);
      ASSERT_GE(player->Time(), until) << name;
      EXPECT_GE(heard.sounding, 0.5 * 0.05 * heard.pieces) << name << " until " << until;
      player->Pause();
      const int picture = pictureAt(player->Time());
      ASSERT_TRUE(app.StepUntil([&] { return Grey() >= 12 * picture - 5; })) << name;
      EXPECT_THAT(Grey(), Shows(picture)) << name;
    };
    movesOnWithTheSound(0.5);
    player->SetTime(1.25);
    ASSERT_TRUE(app.StepUntil([&] { return seeks == 1; })) << name;
    EXPECT_THAT(Grey(), Shows(12)) << name;
    movesOnWithTheSound(1.6);
  }
}

TEST_F(Films, AFilmWhoseSoundChangesItsChannelsIsHeardThroughAtItsLevel) {
  // A second of mono sound, then one of 5.1 with every channel at half of full scale, as a broadcast recording
  // changes from a programme to a film.
  const auto part = [&](const std::string& name, const std::string& pan, const std::string& offset) {
    RunFfmpeg(app, {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=10:d=1", "-f", "lavfi", "-i",
                    "sine=frequency=1000:sample_rate=48000:duration=1", "-af", "volume=4," + pan, "-c:v", "mpeg2video",
                    "-c:a", "ac3", "-output_ts_offset", offset, (app.Home() / name).string()});
    return ReadFile(app.Home() / name);
  };
  const std::filesystem::path film = app.Home() / "changing.ts";
  WriteFile(film, part("mono.ts", "pan=mono|c0=c0", "0") +
                      part("six.ts", "pan=5.1|FL=c0|FR=c0|FC=c0|LFE=c0|BL=c0|BR=c0", "1"));
  Load(film);
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); }));
  // The loudest heard in each part, away from the join.
  float mono = 0, folded = 0;
  for (int piece = 0; piece < 100 && ends == 0; ++piece) {
    const double time = player->Time();
    std::vector<float> heard(2 * AudioMixer::kRate / 20);
    Slot<AudioMixer>().Mix(heard);
    for (const float sample : heard) {
      if (time < 0.8) mono = std::max(mono, std::abs(sample));
      if (time > 1.2) folded = std::max(folded, std::abs(sample));
    }
    app.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(ends, 1);
  EXPECT_THAT(errors, testing::IsEmpty());
  // Mono sound is a centre, heard 3 dB down in each ear; the six channels together come to the level of one, unclipped.
  EXPECT_NEAR(mono, 0.5 * 0.707, 0.05);
  EXPECT_NEAR(folded, 0.5, 0.05);
}

TEST_F(Films, AStillPictureOverALongerSoundShowsAndIsHeardToTheEnd) {
  // Its decoder gives the one picture only at the end of the file, behind two seconds of sound.
  const std::filesystem::path film = app.Home() / "still.mp4";
  RunFfmpeg(app,
            {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=10:d=0.1", "-f", "lavfi", "-i",
             "sine=frequency=1000:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", film.string()});
  Load(film);
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); }));
  EXPECT_NEAR(player->Length(), 2, 0.1);
  double latest = 0;
  const Hearing heard = HearUntil(
      [&] {
        latest = std::max(latest, player->Time());
        return ends > 0;
      },
      100);
  EXPECT_EQ(ends, 1);
  EXPECT_GT(latest, 1.9);
  // Heard without a break but in the last two pieces, which the end may cut.
  EXPECT_GE(heard.sounding, 0.05 * (heard.pieces - 2) - 0.001);
  EXPECT_GT(heard.pieces, 20);
  EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(Films, ASeekAskedForWhileTheEndIsWrittenIsKept) {
  // The one picture comes at the end of the file, with twenty seconds of sound still to be written behind it, which
  // waits for the player to take it: a seek asked for once the picture shows comes while the end is written.
  const std::filesystem::path film = app.Home() / "still_long.mp4";
  RunFfmpeg(
      app, {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=10:d=0.1", "-f", "lavfi", "-i",
            "sine=frequency=1000:duration=20", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", film.string()});
  Load(film);
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); }));
  player->SetTime(10);
  HearUntil([&] { return seeks > 0; }, 100);
  EXPECT_EQ(seeks, 1);
  HearUntil([&] { return player->Time() >= 11; }, 100);
  EXPECT_GE(player->Time(), 11);
  EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(Films, AStillPictureBehindMoreThanAMinuteOfSoundShowsAndIsHeardFromTheStart) {
  // More sound comes before the one picture than is held back for it: the picture is had out of its decoder then.
  const std::filesystem::path film = app.Home() / "long_still.mp4";
  RunFfmpeg(app, {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=10:d=0.1", "-f", "lavfi", "-i",
                  "sine=frequency=1000:duration=75", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                  "32k", film.string()});
  Load(film);
  player->Play();
  ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); }));
  EXPECT_THAT(errors, testing::IsEmpty());
  EXPECT_NEAR(player->Length(), 75, 0.5);
  const Hearing heard = HearUntil([&] { return player->Time() >= 2; }, 100);
  EXPECT_GE(player->Time(), 2);
  EXPECT_GE(heard.sounding, 0.05 * (heard.pieces - 1) - 0.001);
  EXPECT_GT(Grey(), 100);
  // A seek leaves more than a minute of sound before the end, which would give the picture up, as the start did.
  player->SetTime(5);
  ASSERT_TRUE(app.StepUntil([&] { return seeks > 0 || !errors.empty(); }));
  const Hearing after = HearUntil([&] { return player->Time() >= 6; }, 100);
  EXPECT_GE(player->Time(), 6);
  EXPECT_GE(after.sounding, 0.05 * (after.pieces - 1) - 0.001);
  EXPECT_GT(Grey(), 100);
  EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(Films, AFilmWhosePicturesStartMoreThanAMinuteIntoItsSoundPlaysFromTheStartAndAgain) {
  // Sixty-two seconds of sound come in the file before the first picture, more than is held decoded for it.
  const std::filesystem::path film = app.Home() / "late_pictures.mp4";
  std::vector<std::string> arguments = LatePictures(64, 62);
  arguments.insert(arguments.end(),
                   {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "32k", film.string()});
  RunFfmpeg(app, arguments);
  Load(film);
  for (int round = 0; round < 2; ++round) {
    player->Play();
    ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); })) << round;
    ASSERT_THAT(errors, testing::IsEmpty());
    EXPECT_NEAR(player->Length(), 64, 0.5);
    EXPECT_THAT(Grey(), Shows(0));
    // Heard from the start, and on past the minute held decoded to where the pictures move on with the sound. The
    // sound is taken here ten times as fast as it plays, which a decoder on a busy machine falls behind now and then:
    // most of it must be heard, as none was while the pictures were waited for.
    const auto heardMostOf = [](const Hearing& heard) { return heard.sounding >= 0.5 * 0.05 * heard.pieces; };
    const Hearing start = HearUntil([&] { return player->Time() >= 2; }, 100);
    EXPECT_TRUE(heardMostOf(start)) << round << ": " << start.sounding << " s of " << start.pieces << " pieces";
    // What shows the film's progress follows its clock while the first picture stands in.
    EXPECT_EQ(player->PictureTime(), player->Time()) << round;
    ASSERT_TRUE(app.StepUntil([&] { return player->Time() >= 60.5; })) << round;
    const Hearing later = HearUntil([&] { return player->Time() >= 62.5; }, 100);
    EXPECT_TRUE(heardMostOf(later)) << round << ": " << later.sounding << " s of " << later.pieces << " pieces";
    ASSERT_TRUE(app.StepUntil([&] { return Grey() >= 12 * 5 - 5; })) << round;
    EXPECT_LT(player->Time(), 63) << round;
    player->SetTime(63);
    ASSERT_TRUE(app.StepUntil([&] { return seeks > round; })) << round;
    EXPECT_THAT(Grey(), Shows(10)) << round;
    player->Stop();
  }
  EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(Films, AFilmWhosePicturesComeLateIsHeardFromItsStartAgain) {
  // Fourteen seconds of sound before the first picture; in the last film eight channels of it, some 19 MB.
  const std::vector<std::string> aac{"-c:a", "aac", "-b:a", "32k"};
  Load(app.Home() / "none.mp4");
  for (const auto& [name, sound] :
       {std::pair{"late_pictures.mp4", aac}, std::pair{"late_pictures.mkv", aac}, std::pair{"late_pictures.ts", aac},
        std::pair<const char*, std::vector<std::string>>{
            "loud_before_pictures.ts",
            {"-af", "pan=7.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0|c6=c0|c7=c0", "-c:a", "s302m", "-strict", "-2",
             "-sample_fmt", "s32"}}}) {
    const std::filesystem::path film = app.Home() / name;
    std::vector<std::string> arguments = LatePictures(16, 14);
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    arguments.insert(arguments.end(), sound.begin(), sound.end());
    arguments.push_back(film.string());
    RunFfmpeg(app, arguments);
    seeks = 0;
    player->url = film.string();
    player->Prepare();
    ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); })) << name;
    ASSERT_THAT(errors, testing::IsEmpty()) << name;
    // Back to the start, as a film played again or looping is: the sound is heard from there, and goes on under the
    // pictures, which come with it.
    player->SetTime(0);
    ASSERT_TRUE(app.StepUntil([&] { return seeks == 1; })) << name;
    player->Play();
    const Hearing before = HearUntil([&] { return player->Time() >= 13.5; }, 400);
    ASSERT_GE(player->Time(), 13.5) << name;
    EXPECT_GE(before.sounding, 0.5 * 0.05 * before.pieces) << name << ": " << before.sounding << " s";
    const Hearing later = HearUntil([&] { return Grey() >= 12 * 5 - 5; }, 100);
    EXPECT_GE(later.sounding, 0.5 * 0.05 * later.pieces) << name << ": " << later.sounding << " s";
    EXPECT_LT(player->Time(), 15) << name;
    player->Stop();
  }
}

TEST_F(Films, AnMpeg4FilmWhosePicturesStartSecondsIntoItsSoundShowsThem) {
  // Eight seconds of sound come before the first picture, which alone tells the pictures' size in these files.
  for (const char* kind : {"mp4", "ts", "mkv", "avi"}) {
    const std::filesystem::path film = app.Home() / fmt::format("late_mpeg4.{}", kind);
    std::vector<std::string> arguments = LatePictures(10, 8);
    arguments.insert(arguments.end(), {"-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                                       "32k", film.string()});
    RunFfmpeg(app, arguments);
    // Prepared, not played, so that the picture shown is the first however long the preparing takes. A scene loaded
    // beside the last would hold a second player of the same name, and the first would be looked at again.
    if (player) {
      player->url = film.string();
    } else {
      Load(film);
    }
    player->Prepare();
    ASSERT_TRUE(app.StepUntil([&] { return player->IsPrepared() || !errors.empty(); })) << kind;
    EXPECT_THAT(errors, testing::IsEmpty()) << kind;
    EXPECT_EQ(player->Size(), Int2(64, 48)) << kind;
    EXPECT_THAT(Grey(), Shows(0)) << kind;
    errors.clear();
  }
}

TEST_F(Films, AFilmWhosePicturesNeverTellTheirSizeIsLookedThroughFurtherOnlyOnce) {
  // Its pictures are declared, but none of them comes.
  const std::filesystem::path film = app.Home() / "never.ts";
  RunFfmpeg(app, {"-f",
                  "lavfi",
                  "-i",
                  "sine=frequency=1000:duration=30",
                  "-f",
                  "lavfi",
                  "-i",
                  "color=c=black:s=64x48:r=10:d=1",
                  "-filter_complex",
                  "[1:v]trim=start=5[v]",
                  "-map",
                  "[v]",
                  "-map",
                  "0:a",
                  "-c:v",
                  "mpeg4",
                  "-c:a",
                  "aac",
                  "-b:a",
                  "32k",
                  film.string()});
  const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(opens, 0);
  const OnExit closing([&] { close(opens); });
  // Closes too, or the opens that follow one another unread would be told as one.
  ASSERT_GE(inotify_add_watch(opens, film.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
  Load(film);
  player->Prepare();
  ASSERT_TRUE(app.StepUntil([&] { return !errors.empty(); }));
  EXPECT_THAT(errors.front(), testing::HasSubstr("holds no pictures"));
  // Each event of a watched file is one record without a name. The watch does not block.
  std::array<inotify_event, 32> events{};
  // NOLINTNEXTLINE(clang-analyzer-unix.BlockInCriticalSection)
  const ssize_t read = std::max<ssize_t>(::read(opens, events.data(), sizeof(events)), 0);
  const auto told = std::span(events).first(static_cast<std::size_t>(read) / sizeof(inotify_event));
  EXPECT_EQ(std::ranges::count_if(told, [](const inotify_event& event) { return (event.mask & IN_OPEN) != 0; }), 2)
      << "once as usual, and once further";
  EXPECT_EQ(app.log.Count("which is looked through further"), 1);
}

TEST_F(Films, AFullScreenFilmFitsTheScreenAndEndsByItselfOrAtAKey) {
  const std::filesystem::path film = MakeFilm(app, "tour.mp4");
  app.Load("[]");
  const Vec2 screen(Slot<Screen>().Size());
  const Color blue(0.f, 0.f, 1.f);
  for (const auto& [scaling, size] :
       {std::pair(FullScreenMovieScalingMode::AspectFit, Vec2(64, 48) * std::min(screen.x / 64, screen.y / 48)),
        std::pair(FullScreenMovieScalingMode::Fill, screen),
        std::pair(FullScreenMovieScalingMode::None, Vec2(64, 48))}) {
    const Ref<FullScreenMovie> movie =
        FullScreenMovie::Play(film.string(), blue, FullScreenMovieControlMode::CancelOnInput, scaling);
    ASSERT_TRUE(app.StepUntil([&] { return movie->Owner().FindChild("Picture")->IsActiveSelf(); }));
    app.Step();
    EXPECT_EQ(movie->Owner().FindChild("Picture")->Get<Rectangle>()->Size(), size);
    if (scaling == FullScreenMovieScalingMode::None) {
      const Bitmap shot = Screenshot();
      SavePicture(shot, "full_screen_film");
      const Color middle = ColorAt(shot, screen / 2.f);
      EXPECT_NEAR(middle.b, middle.r, 0.05f);  // A grey picture of the film's start.
      EXPECT_LT(middle.b, 0.3f);
      EXPECT_TRUE(Looks(ColorAt(shot, {4, 4}), blue));
      EXPECT_TRUE(Looks(ColorAt(shot, screen / 2.f + Vec2(40, 0)), blue));
    }
    Input().Post(KeyChanged{Key::Space, true});
    app.Step(2);
    EXPECT_FALSE(movie);
  }
  const Ref<FullScreenMovie> movie = FullScreenMovie::Play(film.string(), kBlack, FullScreenMovieControlMode::Hidden,
                                                           FullScreenMovieScalingMode::AspectFit);
  Input().Post(KeyChanged{Key::Escape, true});
  app.Step(2);
  EXPECT_TRUE(movie);
  EXPECT_TRUE(app.StepUntil([&] { return !movie; }));
  EXPECT_FALSE(FullScreenMovie::Current());
}

}  // namespace
}  // namespace veltora
