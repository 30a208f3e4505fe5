#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/formats/image.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/system/files.h"
#include "engine/text/date_time.h"
#include "kit/values/int_vectors.h"
#include "kit/values/ranges.h"

// Tools for authors that write pictures and films of the scene to disk.
namespace veltora {

class Camera;
class LayerModel;
class Process;

/// The size to render at for a picture of `wanted` pixels: fitted to a square of `resamplingSize` when resampling,
/// and then scaled to `wanted` by averaging.
Int2 ResampledRenderSize(Int2 wanted, bool resample, int resamplingSize);
/// Renders the camera once at that size and brings the picture to `wanted`.
Bitmap RenderPicture(Camera& camera, Int2 wanted, bool resample, int resamplingSize);
/// Creates the folder when missing, logs and writes.
void SaveCapture(const Path& file, std::string_view bytes);

/// Renders the camera on its object once for each resolution, into image files.
class CaptureCameraBehaviour final : public Component {
 public:
  enum class CaptureFormat { jpg, png };
  struct CaptureCameraItem {
    std::string suffixName;
    IntVector2 size{1024, 1024};

    void CaptureNow(Camera& camera, const std::string& path, const std::string& filename, CaptureFormat format,
                    bool resample, int resamplingSize) const;
    static void Describe(TypeBuilder<CaptureCameraItem>& type);
  };

  bool useResampling = true;
  int baseResamplingSize = 2048;
  CaptureFormat format = CaptureFormat::jpg;
  std::string filename = "Capture";
  std::vector<CaptureCameraItem> resolutions;

  void CaptureNow(const std::string& path);
  static void Describe(TypeBuilder<CaptureCameraBehaviour>& type);
};

/// A turntable: orbits a camera round a target on a grid of angles, for every state of some objects or of a layer
/// model, and writes one JPEG per view.
class VeltoraCapture360 final : public Component {
 public:
  struct VeltoraCapture360Item {
    enum class StateMode { GameObjectList, GameObjectCombinaison, LayerModel };

    RangeFloat rangeX{0, 360};
    RangeFloat rangeY{0, 80};
    float distance = 10;
    Vec3 scale{1, 1, 1};
    int countX = 24;
    int countY = 3;
    std::string basename = "Capture360";
    Ref<SceneObject> centerTarget;
    Vec3 offset;
    StateMode stateMode = StateMode::LayerModel;
    std::vector<Ref<SceneObject>> activeTarget;
    Ref<veltora::LayerModel> layerModel;

    void CaptureNow(Camera& camera, const std::string& path, IntVector2 resolution, int quality, bool resample,
                    int resamplingSize);
    void CaptureNow(Camera& camera, const std::string& path, int x, int y, int k, IntVector2 resolution, int quality,
                    bool resample, int resamplingSize);
    void MoveCamera(Camera& camera, int x, int y, int k);
    void SetState(int k);
    int GetStateCount() const;
    static void Describe(TypeBuilder<VeltoraCapture360Item>& type);
  };

  VeltoraCapture360Item config;
  Ref<Camera> m_Camera;
  IntVector2 resolution{1024, 1024};
  int quality = 75;
  bool useResampling = false;
  int baseResamplingSize = 2048;

  void CaptureNow(const std::string& path);
  static void Describe(TypeBuilder<VeltoraCapture360>& type);
};

/// Records the screen to an H.264 film through an outside encoder, fed raw frames on its input. While it records,
/// every frame advances scene time by exactly 1 / frameRate.
class VideoScreenCaptureFfmpeg final : public Component {
 public:
  static constexpr const char* localFFmpegPath = "/VideoCaptureFfmpeg/MacOS/ffmpeg";

  int frameRate = 25;
  int captureScale = 1;
  int averageBitrate = 12000;  ///< kbit/s
  int minBitrate = 12000;
  int maxBitrate = 20000;

  std::int64_t FrameCount() const { return frameCount_; }
  const Path& CaptureDirectory() const { return currentCaptureDirectory_; }
  /// The film being written.
  const Path& OutputFile() const { return outputFile_; }
  /// The encoder's command line, as given to the encoder, one argument a string.
  static std::vector<std::string> EncoderArguments(const Path& encoder, const VideoScreenCaptureFfmpeg& settings,
                                                   Int2 frameSize, const Path& output);
  void ReleaseTex() { captureBuffer_.clear(); }

  VideoScreenCaptureFfmpeg();
  ~VideoScreenCaptureFfmpeg() override;
  static void Describe(TypeBuilder<VideoScreenCaptureFfmpeg>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine UpdateCoroutine();
  void Fail(const std::string& reason);

  int oldFrameRate_ = 0;
  Path currentCaptureDirectory_;
  Path outputFile_;
  std::int64_t frameCount_ = 0;
  DateTime startRecordDate_;
  std::unique_ptr<Process> ffmpegProcess_;
  Int2 old_;
  Int2 c_;
  std::string captureBuffer_;
};

/// Records the screen as a numbered sequence of PNG files, one a frame. A frame that cannot be written, as on a full
/// disk, disables the recorder with an error line, which gives the clock back its own rate.
class VideoScreenShotCapture final : public Component {
 public:
  std::string capturePath;
  std::string captureName;
  int frameRate = 25;
  int captureScale = 1;

  std::int64_t FrameCount() const { return frameCount_; }
  DateTime StartRecordDate() const { return startRecordDate_; }
  const Path& CaptureDirectory() const { return currentCaptureDirectory_; }

  static void Describe(TypeBuilder<VideoScreenShotCapture>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine Record();

  int oldFrameRate_ = 0;
  Path currentCaptureDirectory_;
  std::int64_t frameCount_ = 0;
  DateTime startRecordDate_;
};

}  // namespace veltora
