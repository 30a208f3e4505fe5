/*
 * Writes still pictures and recordings of the scene to disk. The still captures render a camera
 * through `RenderPicture`, encode the result and hand it to `SaveCapture`, all within the call.
 * The two recorders instead live from enabling to disabling: they fix the clock's capture rate,
 * start a routine that reads the screen at the end of each frame, and release the rate when
 * disabled. The rates of recorders running together are kept in one shared list. When a routine
 * cannot go on, it disables its component, so that the cleanup is the same as for an ordinary
 * stop.
 */
#include "media/captures/captures.h"

#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/screen/screen.h"
#include "engine/system/folders.h"
#include "engine/system/process.h"
#include "viewer/layers/layer_model.h"

namespace veltora {

namespace {

std::string ScreenSize() {
  const Int2 size = Slot<Screen>().Size();
  return fmt::format("{}x{}", size.x, size.y);
}

std::string Stamp(DateTime date) { return FormatDate(date, "yyyyMMdd_HHmmss", Culture::Invariant()); }

/// The enlargement of a screen frame, brought within the largest picture there can be.
int FrameScale(int captureScale, Int2 screen) {
  const std::int64_t pixels = std::max<std::int64_t>(std::int64_t{screen.x} * screen.y, 1);
  // Bounds the longer edge at 16384: a 1920 x 1080 screen allows 16384 / 1920 = 8 before the loop
  // checks the pixel count. The 1 in the list keeps an empty screen from dividing by zero.
  int largest = std::max(1, 16384 / std::max({screen.x, screen.y, 1}));
  while (largest > 1 && pixels * largest * largest > Bitmap::kMaxPixels) --largest;
  return std::clamp(captureScale, 1, largest);
}

/// The recorders that fix the capture rate, in the order they started, each with its rate, and the rate before the
/// first of them. Two may record at once and stop in either order: time keeps the rate of those still recording, and
/// flows again as it did once the last has stopped.
struct FixedRates {
  std::vector<std::pair<const Component*, int>> recorders;
  int before = 0;
};

// The newest entry sets the clock. If A starts at 25 and B at 30, the clock goes to 25, then 30;
// when B stops first it returns to 25, and when A stops first it stays at 30. The address only
// identifies the recorder and is never followed.
void FixCaptureRate(const Component& recorder, int rate) {
  FixedRates& fixed = Slot<FixedRates>();
  std::erase_if(fixed.recorders, [&](const auto& entry) { return entry.first == &recorder; });
  // Read only for the first recorder and before the clock is overwritten; later recorders would
  // find another recorder's rate here.
  if (fixed.recorders.empty()) fixed.before = Clock().captureRate;
  fixed.recorders.emplace_back(&recorder, rate);
  Clock().captureRate = rate;
}

void ReleaseCaptureRate(const Component& recorder) {
  FixedRates& fixed = Slot<FixedRates>();
  const auto found = std::ranges::find(fixed.recorders, &recorder, &std::pair<const Component*, int>::first);
  // A recorder without an entry leaves the clock alone, so releasing twice does no harm.
  if (found == fixed.recorders.end()) return;
  fixed.recorders.erase(found);
  Clock().captureRate = fixed.recorders.empty() ? fixed.before : fixed.recorders.back().second;
}

void WarnOfScale(int captureScale, Int2 screen) {
  // Warns only of a scale that was lowered; one below 1 is raised to 1 silently.
  if (const int scale = FrameScale(captureScale, screen); scale < captureScale) {
    LogWarning("A capture scale of {} is too large for a screen of {}x{}; {} is used", captureScale, screen.x, screen.y,
               scale);
  }
}

}  // namespace

Int2 ResampledRenderSize(Int2 wanted, bool resample, int resamplingSize) {
  if (!resample || wanted.x <= 0 || wanted.y <= 0) return wanted;
  // The smaller ratio fits both edges and keeps the proportions. For 1024 x 512 and a square of
  // 2048 the ratios are 2 and 4, so it renders 2048 x 1024. A very thin picture can round to an
  // edge of 0, which `RenderPicture` refuses.
  const double s =
      std::min(static_cast<double>(resamplingSize) / wanted.x, static_cast<double>(resamplingSize) / wanted.y);
  return {static_cast<int>(std::nearbyint(s * wanted.x)), static_cast<int>(std::nearbyint(s * wanted.y))};
}

Bitmap RenderPicture(Camera& camera, Int2 wanted, bool resample, int resamplingSize) {
  const Int2 size = ResampledRenderSize(wanted, resample, resamplingSize);
  if (size.x <= 0 || size.y <= 0) throw Error("A capture needs a size, not {}x{}", size.x, size.y);
  Bitmap picture = camera.RenderToBitmap(size);
  if (resample && picture.Size() != wanted) picture = Scaled(picture, wanted.x, wanted.y, ScaleFilter::Average);
  return picture;
}

void SaveCapture(const Path& file, std::string_view bytes) {
  CreateFolder(file.parent_path());
  LogInfo("Save screenshot to path : {}", file.string());
  WriteFile(file, bytes);
}

void CaptureCameraBehaviour::CaptureCameraItem::Describe(TypeBuilder<CaptureCameraItem>& type) {
  type.Fields(FIELD(suffixName), FIELD(size));
}

void CaptureCameraBehaviour::CaptureCameraItem::CaptureNow(Camera& camera, const std::string& path,
                                                           const std::string& filename, CaptureFormat format,
                                                           bool resample, int resamplingSize) const {
  const Bitmap picture = RenderPicture(camera, size.ToInt2(), resample, resamplingSize);
  const bool png = format == CaptureFormat::png;
  SaveCapture(Path(path + "/" + filename + suffixName + (png ? ".png" : ".jpg")),
              png ? EncodePng(picture) : EncodeJpeg(picture));
}

void CaptureCameraBehaviour::Describe(TypeBuilder<CaptureCameraBehaviour>& type) {
  type.Fields(FIELD(useResampling), FIELD(baseResamplingSize), FIELD(format), FIELD(filename), FIELD(resolutions));
  type.Operations(OPERATION(CaptureNow));
}

void CaptureCameraBehaviour::CaptureNow(const std::string& path) {
  Camera& camera = Require<Camera>();
  for (const CaptureCameraItem& item : resolutions) {
    item.CaptureNow(camera, path, filename, format, useResampling, baseResamplingSize);
  }
}

void VeltoraCapture360::VeltoraCapture360Item::Describe(TypeBuilder<VeltoraCapture360Item>& type) {
  type.Fields(FIELD(rangeX), FIELD(rangeY), FIELD(distance), FIELD(scale), FIELD(countX), FIELD(countY),
              FIELD(basename), FIELD(centerTarget), FIELD(offset), FIELD(stateMode), FIELD(activeTarget),
              FIELD(layerModel));
}

void VeltoraCapture360::VeltoraCapture360Item::CaptureNow(Camera& camera, const std::string& path,
                                                          IntVector2 resolution, int quality, bool resample,
                                                          int resamplingSize) {
  // Runs from 0 up to and including the count. A `GameObjectList` of 3 objects thus has 4 states,
  // from none shown to all shown, and a count of 0 still gives one round. The default grid writes
  // 24 x 3 = 72 pictures for each state.
  for (int k = 0; k <= GetStateCount(); ++k) {
    for (int y = 0; y < countY; ++y) {
      for (int x = 0; x < countX; ++x) CaptureNow(camera, path, x, y, k, resolution, quality, resample, resamplingSize);
    }
  }
}

void VeltoraCapture360::VeltoraCapture360Item::CaptureNow(Camera& camera, const std::string& path, int x, int y, int k,
                                                          IntVector2 resolution, int quality, bool resample,
                                                          int resamplingSize) {
  MoveCamera(camera, x, y, k);
  const Bitmap picture = RenderPicture(camera, resolution.ToInt2(), resample, resamplingSize);
  SaveCapture(Path(fmt::format("{}/{}_{}_{}_{}.jpg", path, basename, k, y, x)), EncodeJpeg(picture, quality));
}

void VeltoraCapture360::VeltoraCapture360Item::MoveCamera(Camera& camera, int x, int y, int k) {
  SetState(k);
  // Divides by the count, not the count less one, so the upper end of a range is not reached. Over
  // 0 to 360 degrees, 24 columns step by 15 and end at 345, which avoids taking the first view
  // twice; 3 rows over 0 to 80 stand at 0, 26.7 and 53.3.
  const float pitch = rangeY.Lerp(countY > 0 ? static_cast<float>(y) / static_cast<float>(countY) : 0);
  const float yaw = rangeX.Lerp(countX > 0 ? static_cast<float>(x) / static_cast<float>(countX) : 0);
  const Vec3 direction = FromEuler({-pitch, yaw, 0}) * kForward;
  const Vec3 centre = centerTarget ? centerTarget->Position() : Vec3();
  camera.Owner().SetPosition((centre + offset + direction * distance) * scale);
  camera.Owner().LookAt(centre + offset);
}

void VeltoraCapture360::VeltoraCapture360Item::SetState(int k) {
  // An empty entry is skipped but keeps its index. In a list, k = 2 shows the first two objects;
  // in a combination each object follows its own bit, so k = 5, binary 101, shows objects 0 and 2.
  // The bound of 31 keeps the shift within an int.
  for (std::size_t i = 0; i < activeTarget.size(); ++i) {
    if (!activeTarget[i]) continue;
    if (stateMode == StateMode::GameObjectList) activeTarget[i]->SetActive(static_cast<int>(i) < k);
    if (stateMode == StateMode::GameObjectCombinaison) activeTarget[i]->SetActive(i < 31 && ((k >> i) & 1) != 0);
  }
  if (stateMode == StateMode::LayerModel && layerModel) layerModel->SetValue(k);
}

int VeltoraCapture360::VeltoraCapture360Item::GetStateCount() const {
  switch (stateMode) {
    case StateMode::LayerModel:
      return layerModel ? layerModel->Count() : 0;
    case StateMode::GameObjectCombinaison:
      // Beyond 30 objects the count would not fit; nobody turns a table that long.
      return activeTarget.size() < 31 ? 1 << activeTarget.size() : 1 << 30;
    case StateMode::GameObjectList:
      return static_cast<int>(activeTarget.size());
  }
  return 0;
}

void VeltoraCapture360::Describe(TypeBuilder<VeltoraCapture360>& type) {
  type.Fields(FIELD(config), FIELD(m_Camera), FIELD(resolution), FIELD(quality), FIELD(useResampling),
              FIELD(baseResamplingSize));
  type.Operations(OPERATION(CaptureNow));
}

void VeltoraCapture360::CaptureNow(const std::string& path) {
  config.CaptureNow(*m_Camera, path, resolution, quality, useResampling, baseResamplingSize);
}

// Both are defined here because the header only declares `Process`, and destroying the
// `unique_ptr` needs the complete type.
VideoScreenCaptureFfmpeg::VideoScreenCaptureFfmpeg() = default;
VideoScreenCaptureFfmpeg::~VideoScreenCaptureFfmpeg() = default;

void VideoScreenCaptureFfmpeg::Describe(TypeBuilder<VideoScreenCaptureFfmpeg>& type) {
  type.Fields(FIELD(frameRate), FIELD(captureScale), FIELD(averageBitrate), FIELD(minBitrate), FIELD(maxBitrate));
  type.Operations(OPERATION(ReleaseTex));
}

// The order matters: options before "-i" describe the input, those after it the film. Raw video
// carries no header, so the rate, "rgb24" and the size must match what `UpdateCoroutine` writes to
// the pipe, the "-" input. "vflip" turns its bottom-up rows upright, and "-y" overwrites without a
// question that nobody could answer over that pipe.
std::vector<std::string> VideoScreenCaptureFfmpeg::EncoderArguments(const Path& encoder,
                                                                    const VideoScreenCaptureFfmpeg& settings,
                                                                    Int2 frameSize, const Path& output) {
  return {encoder.string(),
          "-f",
          "rawvideo",
          "-r",
          std::to_string(settings.frameRate),
          "-pix_fmt",
          "rgb24",
          "-s",
          fmt::format("{}x{}", frameSize.x, frameSize.y),
          "-i",
          "-",
          "-vf",
          "vflip",
          "-preset",
          "ultrafast",
          "-b:v",
          fmt::format("{}k", settings.averageBitrate),
          "-minrate",
          fmt::format("{}k", settings.minBitrate),
          "-maxrate",
          fmt::format("{}k", settings.maxBitrate),
          "-pix_fmt",
          "yuv420p",
          "-vcodec",
          "libx264",
          "-y",
          output.string()};
}

void VideoScreenCaptureFfmpeg::OnEnabled() {
  oldFrameRate_ = Clock().captureRate;
  // Fixed before the encoder is looked for; each failure below goes through `Fail`, whose
  // disabling releases the rate again.
  FixCaptureRate(*this, frameRate);
  startRecordDate_ = DateTime::Now();
  const Path parent = DataFolder().parent_path();
  currentCaptureDirectory_ = parent / "__Builds" / "FfmpegVideo";
  CreateFolder(currentCaptureDirectory_);
  LogInfo("{}{}", parent.string(), localFFmpegPath);
  // Joined as strings because `localFFmpegPath` starts with a slash: the path operator `/` would
  // take it as absolute and drop `parent`.
  const Path encoder = parent.string() + localFFmpegPath;
  frameCount_ = 0;
  LogInfo("Start Recording : {} @{} : {}", currentCaptureDirectory_.string(), frameRate, ScreenSize());
  old_ = Slot<Screen>().Size();
  WarnOfScale(captureScale, old_);
  // Settled once for the whole recording, since the encoder is told the frame size only at its
  // start.
  c_ = old_ * FrameScale(captureScale, old_);
  LogInfo("FF Process : {}", encoder.string());
  outputFile_ = currentCaptureDirectory_ / ("Video_" + Stamp(startRecordDate_) + ".mp4");
  const std::vector<std::string> arguments = EncoderArguments(encoder, *this, c_, outputFile_);
  // As it has always been logged: two spaces after "-r".
  std::string written;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    written += (i == 1 ? "" : arguments[i - 1] == "-r" ? "  " : " ") + arguments[i];
  }
  LogInfo("ARG : {}", written);
  if (!std::filesystem::exists(encoder)) {
    // Expected where no encoder has been linked in: one plain line rather than the platform's error.
    Fail(fmt::format("The screen is not recorded: no encoder is linked at {} (see the README)", encoder.string()));
    return;
  }
  try {
    ffmpegProcess_ = std::make_unique<Process>(arguments, ProcessOptions{.pipeInput = true});
  } catch (const std::exception& error) {
    Fail(fmt::format("The encoder {} cannot be started: {}", encoder.string(), error.what()));
    return;
  }
  // Started last, because the routine uses `ffmpegProcess_` without checking that it exists.
  Start(UpdateCoroutine());
}

Routine VideoScreenCaptureFfmpeg::UpdateCoroutine() {
  const std::size_t frameBytes = static_cast<std::size_t>(c_.x) * static_cast<std::size_t>(c_.y) * 3;
  while (IsActiveAndEnabled()) {
    co_await EndOfFrame();
    // Made anew after `ReleaseTex`.
    if (captureBuffer_.size() != frameBytes) captureBuffer_.assign(frameBytes, '\0');
    // Asked before writing, so that an encoder that has ended is reported with its exit code
    // rather than as a failed write.
    if (const std::optional<int> ended = ffmpegProcess_->Poll()) {
      Fail(fmt::format("The encoder stopped with code {} after {} frames", *ended, frameCount_));
      co_return;
    }
    const Bitmap screen = ScreenTarget().ReadPixels();
    // The grab fills the lower left of the frame; rows go from the bottom up, which the encoder flips.
    const int width = std::min(screen.Width(), c_.x), height = std::min(screen.Height(), c_.y);
    for (int y = 0; y < height; ++y) {
      const std::span<const Pixel> row = screen.Row(y);
      // Rows are spaced by the frame's width, not the screen's, at 3 bytes a pixel: in a frame 200
      // wide, row 2 starts at byte 1200.
      char* out = captureBuffer_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c_.x) * 3;
      for (std::ptrdiff_t x = 0; x < width; ++x) {
        out[x * 3] = static_cast<char>(row[x].r);
        out[x * 3 + 1] = static_cast<char>(row[x].g);
        out[x * 3 + 2] = static_cast<char>(row[x].b);
      }
    }
    // Counted before the write, hence the `frameCount_ - 1` when that write fails.
    ++frameCount_;
    try {
      ffmpegProcess_->Write(captureBuffer_);
    } catch (const std::exception& error) {
      Fail(fmt::format("The encoder took no more frames after {}: {}", frameCount_ - 1, error.what()));
      co_return;
    }
  }
}

void VideoScreenCaptureFfmpeg::Fail(const std::string& reason) {
  LogError("{}", reason);
  // Dropped before disabling, so that `OnDisabled` finds no process and does not try to close the
  // input of a failed encoder.
  ffmpegProcess_.reset();
  SetEnabled(false);
}

void VideoScreenCaptureFfmpeg::OnDisabled() {
  ReleaseTex();
  ReleaseCaptureRate(*this);
  LogInfo("Stop Recording : {}@{} : {}", currentCaptureDirectory_.string(), frameRate, ScreenSize());
  LogInfo("Frame Recorded : {}", frameCount_);
  // Closing its input lets the encoder finish the file on its own; nobody waits for it.
  if (ffmpegProcess_) ffmpegProcess_->CloseInput();
  ffmpegProcess_.reset();
}

void VideoScreenShotCapture::Describe(TypeBuilder<VideoScreenShotCapture>& type) {
  type.Fields(FIELD(capturePath), FIELD(captureName), FIELD(frameRate), FIELD(captureScale));
}

void VideoScreenShotCapture::OnEnabled() {
  startRecordDate_ = DateTime::Now();
  // The folder is made beside this path, not in it: "/films/scene" records under
  // "/films/__Builds".
  const Path base = capturePath.empty() ? DataFolder() : Path(capturePath);
  // The name may make sub-folders, never lead out of the builds' folder.
  currentCaptureDirectory_ = JoinInside(base.parent_path() / "__Builds",
                                        "VideoScreenShotCapture_" + captureName + "_" + Stamp(startRecordDate_));
  CreateFolder(currentCaptureDirectory_);
  oldFrameRate_ = Clock().captureRate;
  // Comes after the folder is created, so an exception from that step leaves the clock untouched.
  FixCaptureRate(*this, frameRate);
  frameCount_ = 0;
  LogInfo("Start Recording : {} @{} : {}", currentCaptureDirectory_.string(), frameRate, ScreenSize());
  WarnOfScale(captureScale, Slot<Screen>().Size());
  Start(Record());
}

Routine VideoScreenShotCapture::Record() {
  while (true) {
    co_await EndOfFrame();
    Bitmap screen = ScreenTarget().ReadPixels();
    // Worked out anew for each frame from the screen as read, so a resized window changes the size
    // of the following pictures.
    if (const int scale = FrameScale(captureScale, screen.Size()); scale > 1) {
      screen = Scaled(screen, screen.Width() * scale, screen.Height() * scale);
    }
    try {
      // Numbered from 0 and padded to eight digits, as in frame_00000012.png, so that sorting by
      // name keeps the order of the frames.
      WriteFile(currentCaptureDirectory_ / fmt::format("frame_{:08}.png", frameCount_), EncodePng(screen));
    } catch (const Error& error) {
      // A full disk ends the recording, not the run: time flows as it did before it started.
      LogError("The recording stops after {} frames: {}", frameCount_, error.what());
      SetEnabled(false);
      co_return;
    }
    // Reached only after a successful write, so the count logged at the end is the number of files
    // written.
    ++frameCount_;
  }
}

void VideoScreenShotCapture::OnDisabled() {
  ReleaseCaptureRate(*this);
  LogInfo("Stop Recording : {}@{} : {}", currentCaptureDirectory_.string(), frameRate, ScreenSize());
  LogInfo("Frame Recorded : {}", frameCount_);
}

}  // namespace veltora
