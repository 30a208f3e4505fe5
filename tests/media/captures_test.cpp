/*
 * Exercises the components that turn what is rendered into files: single pictures, a turntable of
 * states and angles, films piped to an encoder and numbered picture sequences. The recorders start
 * when the scene is loaded or they are enabled, take a frame for a step and end when disabled or
 * when a write fails. While they run they hold the clock's shared captureRate, which has to return
 * to its former value once the last of them stops. Small programs stand in for the encoder, to
 * swallow frames, count bytes or fail.
 */
#include "media/captures/captures.h"

#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/core/slots.h"
#include "engine/formats/image.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/text/date_time.h"
#include "support/test_app.h"
#include "support/time_zone.h"
#include "viewer/layers/layer_model.h"

namespace veltora {
namespace {

TEST(Captures, RenderLargerAndAverageDown) {
  // The longer side is brought to the base size and the shape is kept, downwards too: 4096 x 1024
  // becomes 2048 x 512. Without resampling the size asked for is used as it is.
  EXPECT_EQ(ResampledRenderSize({1024, 1024}, true, 2048), Int2(2048, 2048));
  EXPECT_EQ(ResampledRenderSize({4096, 1024}, true, 2048), Int2(2048, 512));
  EXPECT_EQ(ResampledRenderSize({300, 200}, false, 2048), Int2(300, 200));

  TestApp app;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {"clearMode": "SolidColor", "backgroundColor": "#FF0000"},
    "CaptureCameraBehaviour": {"format": "png", "resolutions": [{"suffixName": "_wide", "size": [64, 32]}],
                               "baseResamplingSize": 128}}}])");
  const Path folder = app.Home() / "shots";
  app.Find<CaptureCameraBehaviour>("Eye")->CaptureNow(folder.string());
  const Bitmap shot = DecodeImage(ReadFile(folder / "Capture_wide.png"));
  EXPECT_EQ(shot.Size(), Int2(64, 32));
  EXPECT_EQ(shot.At(10, 10).r, 255);

  // Pictures are JPEG unless told otherwise, one file for each size in turn.
  const Ref<CaptureCameraBehaviour> eye = app.Find<CaptureCameraBehaviour>("Eye");
  eye->format = CaptureCameraBehaviour::CaptureFormat::jpg;
  eye->resolutions.push_back({.suffixName = "_small", .size = {8, 8}});
  eye->CaptureNow(folder.string());
  EXPECT_EQ(DecodeImage(ReadFile(folder / "Capture_wide.jpg")).Size(), Int2(64, 32));
  EXPECT_EQ(DecodeImage(ReadFile(folder / "Capture_small.jpg")).Size(), Int2(8, 8));
  EXPECT_TRUE(ReadFile(folder / "Capture_small.jpg").starts_with("\xFF\xD8"));
  EXPECT_EQ(app.log.Count("Save screenshot to path : " + folder.string() + "/Capture_"), 3);
}

TEST(Captures, ATurntableWritesEveryStateAndAngle) {
  TestApp app;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {},
     "VeltoraCapture360": {"m_Camera": ".", "resolution": [16, 16],
       "config": {"countX": 2, "countY": 1, "distance": 4, "stateMode": "GameObjectList",
                  "activeTarget": ["#A", "#B", "#C"]}}}},
    {"name": "A"}, {"name": "B"}, {"name": "C"}])");
  const Path folder = app.Home() / "turn";
  app.Find<VeltoraCapture360>("Eye")->CaptureNow(folder.string());
  EXPECT_EQ(ListFiles(folder).size(), 8u) << "Four states, two angles";
  // The numbers are state, pitch and yaw: the last state, 3, at the only pitch, 0, and the second
  // of two yaws, 1.
  EXPECT_TRUE(FileExists(folder / "Capture360_3_0_1.jpg"));
  EXPECT_TRUE(app.Find("C")->IsActiveSelf()) << "The last state has every object";
  EXPECT_NEAR(app.Find("Eye")->Position().x, 0, 1e-4f) << "Half a turn round: behind the centre";
  EXPECT_NEAR(app.Find("Eye")->Position().z, -4, 1e-4f);

  VeltoraCapture360::VeltoraCapture360Item item;
  item.stateMode = VeltoraCapture360::VeltoraCapture360Item::StateMode::GameObjectCombinaison;
  item.activeTarget = {app.Find("A"), app.Find("B")};
  // Two objects can be on or off in 2 x 2 ways. The state's bits say which: 2 is binary 10, so A,
  // the lowest bit, is off and B is on.
  EXPECT_EQ(item.GetStateCount(), 4);
  item.SetState(2);
  EXPECT_FALSE(app.Find("A")->IsActiveSelf());
  EXPECT_TRUE(app.Find("B")->IsActiveSelf());
  item.SetState(4);  // one past the last combination: none, as in the first
  EXPECT_FALSE(app.Find("A")->IsActiveSelf());
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
  item.stateMode = VeltoraCapture360::VeltoraCapture360Item::StateMode::GameObjectList;
  item.SetState(1);
  EXPECT_TRUE(app.Find("A")->IsActiveSelf());
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
  item.SetState(0);
  EXPECT_FALSE(app.Find("A")->IsActiveSelf());
}

TEST(Captures, ATurntableLooksDownFromAboveAndALayerModelGivesOneStateMore) {
  TestApp app;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {},
     "VeltoraCapture360": {"m_Camera": ".", "resolution": [8, 8], "config": {"layerModel": "#Model"}}}},
    {"name": "Model", "components": {"LayerModel": {"layerNames": ["A", "B", "C", "D"], "layerActiveStateMask": 15}}}])");
  app.Step();
  VeltoraCapture360::VeltoraCapture360Item& item = app.Find<VeltoraCapture360>("Eye")->config;
  Camera& camera = *app.Find<Camera>("Eye");
  // The third of three pitches of 0 to 80 degrees is 53.33 degrees up, at 10 from the centre.
  item.MoveCamera(camera, 0, 2, 0);
  const float pitch = glm::radians(160.0f / 3);
  EXPECT_NEAR(camera.Owner().Position().y, 10 * std::sin(pitch), 1e-3f);
  EXPECT_NEAR(camera.Owner().Position().z, 10 * std::cos(pitch), 1e-3f);
  item.MoveCamera(camera, 6, 0, 0);  // A quarter of the 24 yaws: to the right.
  EXPECT_NEAR(camera.Owner().Position().x, 10, 1e-3f);

  EXPECT_EQ(item.GetStateCount(), 4);
  item.SetState(4);
  EXPECT_EQ(app.Find<LayerModel>("Model")->Value(), 3) << "The state past the last layer shows the last again";
  item.countX = 2;
  item.countY = 1;
  const Path folder = app.Home() / "turn";
  app.Find<VeltoraCapture360>("Eye")->CaptureNow(folder.string());
  // Five states, 0 to 4, by two angles: the run goes one past GetStateCount, so the last layer is
  // taken twice.
  EXPECT_EQ(ListFiles(folder).size(), 10u);
  EXPECT_TRUE(FileExists(folder / "Capture360_4_0_1.jpg"));
}

/// Where the recorder looks for its encoder, with the folder made.
Path EncoderPlace(TestApp& app) {
  // The data folder gets a file and the app restarts before DataFolder() is asked, because the
  // encoder's place is reckoned from that folder's parent. Call this before loading a recorder,
  // which looks for its encoder as it starts.
  app.Write("data/keep.txt", "");
  app.Restart();
  const Path encoder = DataFolder().parent_path() / "VideoCaptureFfmpeg/MacOS/ffmpeg";
  CreateFolder(encoder.parent_path());
  return encoder;
}

TEST(Captures, TheEncoderIsGivenOneArgumentAFolderWithSpacesOrNot) {
  VideoScreenCaptureFfmpeg settings;
  const std::vector<std::string> arguments = VideoScreenCaptureFfmpeg::EncoderArguments(
      "/opt/my tools/ffmpeg", settings, {1920, 1080}, "/films/My Films/Video.mp4");
  EXPECT_EQ(arguments.front(), "/opt/my tools/ffmpeg");
  EXPECT_EQ(arguments.back(), "/films/My Films/Video.mp4");
  std::string joined;
  // Leaves out the first and last arguments, the program and the film, which are checked by
  // themselves above. ffmpeg applies options before -i to the input and later ones to the output,
  // so frames come in as rgb24 and the film is yuv420p.
  for (std::size_t i = 1; i + 1 < arguments.size(); ++i) joined += arguments[i] + " ";
  EXPECT_EQ(
      joined,
      "-f rawvideo -r 25 -pix_fmt rgb24 -s 1920x1080 -i - -vf vflip -preset ultrafast -b:v 12000k -minrate 12000k "
      "-maxrate 20000k -pix_fmt yuv420p -vcodec libx264 -y ");
}

TEST(Captures, AnEncoderThatDiesEndsTheRecordingWithAnError) {
  TestApp app;
  const Path encoder = EncoderPlace(app);
  // /bin/false ends at once without reading its input, so the failure shows only after the
  // recorder has begun and set the rate; hence the wait below.
  std::filesystem::create_symlink("/bin/false", encoder);
  app.Load(R"([{"name": "Recorder", "components": {"VideoScreenCaptureFfmpeg": {}}}])");
  const Ref<VideoScreenCaptureFfmpeg> recorder = app.Find<VideoScreenCaptureFfmpeg>("Recorder");
  EXPECT_EQ(Clock().captureRate, 25);
  EXPECT_TRUE(app.StepUntil([&] { return !recorder->IsEnabled(); }));
  EXPECT_EQ(Clock().captureRate, 0);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("The encoder"));

  // A missing encoder is the same.
  std::filesystem::remove(encoder);
  recorder->SetEnabled(true);
  // With nothing to start, enabling fails within the call, so no step is needed and the rate is
  // not left set.
  EXPECT_FALSE(recorder->IsEnabled());
  EXPECT_EQ(Clock().captureRate, 0);
  const std::string missing = app.log.TakeErrors();
  EXPECT_THAT(missing, testing::HasSubstr("no encoder is linked at " + encoder.string()));
  // The first and the last find agree only if the path occurs once; the check before this one
  // rules out that it is absent.
  EXPECT_EQ(missing.find(encoder.string()), missing.rfind(encoder.string())) << "Said once, plainly: " << missing;
}

TEST(Captures, EveryFrameReachesTheEncoderWhateverTheScaleAndAReleaseMidway) {
  TestApp app;
  const Path encoder = EncoderPlace(app);
  // Counts the bytes on its input and writes the number beside itself, as $0.bytes. The count
  // comes once the input is closed, which happens when the recorder is disabled.
  WriteFile(encoder, "#!/bin/sh\nwc -c > \"$0.bytes\"\n");
  std::filesystem::permissions(encoder, std::filesystem::perms::owner_all);
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Recorder", "components": {"VideoScreenCaptureFfmpeg": {"captureScale": 100000}}}])");
  const Ref<VideoScreenCaptureFfmpeg> recorder = app.Find<VideoScreenCaptureFfmpeg>("Recorder");
  EXPECT_TRUE(app.log.Contains("too large"));
  EXPECT_TRUE(app.log.Contains("ARG : -f rawvideo -r  25 -pix_fmt rgb24 -s "));
  app.Step(2);
  // Two steps before the release and two after it make the four frames expected, so the recording
  // has to go on without losing one.
  recorder->ReleaseTex();
  app.Step(2);
  recorder->SetEnabled(false);
  EXPECT_EQ(recorder->FrameCount(), 4);

  const Int2 screen = Slot<Screen>().Size();
  // The scale asked for is cut to the largest whole number that keeps the longer side within 16384
  // pixels; a side of 1920 would give 8.
  const std::int64_t scale = 16384 / std::max(screen.x, screen.y);
  Path written = encoder;
  written += ".bytes";
  // The shell creates the file before wc has counted, so an empty file means the number is still
  // to come.
  ASSERT_TRUE(app.StepUntil([&] { return FileExists(written) && !ReadFile(written).empty(); }));
  EXPECT_EQ(std::stoll(ReadFile(written)), std::int64_t{4} * screen.x * scale * screen.y * scale * 3);
}

TEST(Captures, TheFilmReusesItsFolderAndEachPictureSequenceHasAFolderOfItsOwn) {
  const TimeZone paris("Europe/Paris");
  TestApp app;
  const Path encoder = EncoderPlace(app);
  // Swallows the frames, so that the encoder stays alive for as long as the film lasts.
  WriteFile(encoder, "#!/bin/sh\ncat > /dev/null\n");
  std::filesystem::permissions(encoder, std::filesystem::perms::owner_all);
  const Path builds = DataFolder().parent_path() / "__Builds";
  WriteFile(builds / "FfmpegVideo/earlier.mp4", "kept");
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the moment is a date
  Clock().SetNow(ParseIsoDate("2024-01-31T13:05:09Z").value().ToInstant());
  // The clock is set before loading because names carry the starting moment in local time: Paris
  // is an hour ahead of UTC in January, so 13:05:09 becomes 140509.
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Film", "components": {"VideoScreenCaptureFfmpeg": {}}},
               {"name": "Pictures", "components": {"VideoScreenShotCapture": {"captureName": "Walk"}}}])");
  EXPECT_TRUE(app.log.Contains(" -y " + (builds / "FfmpegVideo/Video_20240131_140509.mp4").string()));
  EXPECT_EQ(ReadFile(builds / "FfmpegVideo/earlier.mp4"), "kept");
  const Ref<VideoScreenShotCapture> pictures = app.Find<VideoScreenShotCapture>("Pictures");
  EXPECT_EQ(pictures->CaptureDirectory(), builds / "VideoScreenShotCapture_Walk_20240131_140509");
  app.Step();
  pictures->SetEnabled(false);
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the moment is a date
  Clock().SetNow(ParseIsoDate("2024-01-31T13:06:10Z").value().ToInstant());
  pictures->SetEnabled(true);
  EXPECT_EQ(pictures->CaptureDirectory(), builds / "VideoScreenShotCapture_Walk_20240131_140610");
  app.Step();
  EXPECT_TRUE(FileExists(builds / "VideoScreenShotCapture_Walk_20240131_140509/frame_00000000.png"));
  EXPECT_TRUE(FileExists(builds / "VideoScreenShotCapture_Walk_20240131_140610/frame_00000000.png"));
  app.Find("Film")->SetActive(false);
  app.Find("Pictures")->SetActive(false);
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST(Captures, APictureSequenceNamedOutOfTheBuildsFolderIsRefusedInWords) {
  TestApp app;
  const Path builds = DataFolder().parent_path() / "__Builds";
  // A slash is allowed as long as the folder stays inside __Builds. In the other name the first ..
  // merges with the prefix into VideoScreenShotCapture_.., the second undoes that folder, the
  // third leaves __Builds and the fourth leaves the folder round it, so the search below covers
  // two levels.
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Sub", "components": {"VideoScreenShotCapture": {"captureName": "walk/first"}}},
               {"name": "Out", "components": {"VideoScreenShotCapture": {"captureName": "../../../../escape"}}}])");
  app.Step();
  EXPECT_EQ(app.Find<VideoScreenShotCapture>("Sub")->CaptureDirectory().parent_path(),
            builds / "VideoScreenShotCapture_walk");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("does not name something inside " + builds.string()));
  EXPECT_EQ(app.Find<VideoScreenShotCapture>("Out")->FrameCount(), 0);
  for (const Path& folder : {app.Home(), app.Home().parent_path()}) {
    for (const Path& inside : ListFolders(folder)) EXPECT_FALSE(inside.filename().string().starts_with("escape"));
  }
}

TEST(Captures, ScreenPicturesAreNumberedFromZero) {
  TestApp app;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Recorder", "components": {"VideoScreenShotCapture": {"captureName": "Walk"}}}])");
  app.Step(3);
  const Ref<VideoScreenShotCapture> recorder = app.Find<VideoScreenShotCapture>("Recorder");
  recorder->SetEnabled(false);
  EXPECT_EQ(recorder->FrameCount(), 3);
  EXPECT_TRUE(FileExists(recorder->CaptureDirectory() / "frame_00000000.png"));
  EXPECT_TRUE(FileExists(recorder->CaptureDirectory() / "frame_00000002.png"));
  const Int2 screen = Slot<Screen>().Size();
  const std::string folder = recorder->CaptureDirectory().string();
  EXPECT_TRUE(app.log.Contains(fmt::format("Start Recording : {} @25 : {}x{}", folder, screen.x, screen.y)));
  EXPECT_TRUE(app.log.Contains(fmt::format("Stop Recording : {}@25 : {}x{}", folder, screen.x, screen.y)));
  EXPECT_TRUE(app.log.Contains("Frame Recorded : 3"));

  // A folder of its own is made beside the one it is given, as beside the data folder.
  recorder->capturePath = (app.Home() / "films" / "base").string();
  recorder->SetEnabled(true);
  EXPECT_EQ(recorder->CaptureDirectory().parent_path(), app.Home() / "films" / "__Builds");
  EXPECT_EQ(recorder->FrameCount(), 0);
  app.Step();
  recorder->SetEnabled(false);
  EXPECT_TRUE(FileExists(recorder->CaptureDirectory() / "frame_00000000.png"));
}

TEST(Captures, AFrameThatCannotBeWrittenEndsTheRecordingAndGivesTimeBack) {
  TestApp app;
  const int rate = Clock().captureRate;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Recorder", "components": {"VideoScreenShotCapture": {"captureName": "Full"}}}])");
  app.Step(2);
  const Ref<VideoScreenShotCapture> recorder = app.Find<VideoScreenShotCapture>("Recorder");
  EXPECT_NE(Clock().captureRate, rate);
  // A plain file in the folder's place makes the next frame fail. That frame is not counted, so
  // the count stays at 2, and the steps after it find the recorder off.
  RemoveFolder(recorder->CaptureDirectory());
  WriteFile(recorder->CaptureDirectory(), "in the way");
  app.Step(3);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("The recording stops after 2 frames"));
  EXPECT_EQ(recorder->FrameCount(), 2);
  EXPECT_FALSE(recorder->IsEnabled());
  EXPECT_EQ(Clock().captureRate, rate);
}

TEST(Captures, TwoRecordersKeepTheRateOfTheOneStillRecordingAndGiveTimeBackAfterTheLast) {
  TestApp app;
  const int rate = Clock().captureRate;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Slow", "components": {"VideoScreenShotCapture": {"captureName": "Slow", "frameRate": 25}}},
               {"name": "Fast", "components": {"VideoScreenShotCapture": {"captureName": "Fast", "frameRate": 50}}}])");
  app.Step();
  app.Find("Slow")->SetActive(false);
  // Stopping one must neither restore the old rate while the other runs nor leave its own 25
  // behind.
  EXPECT_EQ(Clock().captureRate, 50) << "The one still recording keeps its rate";
  app.Find("Fast")->SetActive(false);
  EXPECT_EQ(Clock().captureRate, rate);
}

}  // namespace
}  // namespace veltora
