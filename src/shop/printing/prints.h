#pragma once

#include <memory>

#include "engine/core/event_hook.h"
#include "engine/core/function_ref.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"
#include "kit/values/int_vectors.h"
#include "widgets/dialogs/info_dialog.h"

// Files of what the user sees: a print layout filled with live camera views and object previews, written as a JPEG
// and a PDF; and a screenshot of the scene inside an overlay, written as a PNG. Both go to the temporary folder.
// What they tell the person, the wait, the save dialog's words and a failure, are terms: their English words stand
// for themselves, and the installation's terms give the other languages.
namespace veltora {

class Camera;
class QelnDocumentBehaviour;
class RawImage;
class RenderTexture;
class SaveFilePicker;
class ScenixUiPdfConverter;
class Texture;

/// "yyyyMMdd_HHmmss" of the local time now.
std::string PrintTimeStamp();

class CameraPrintRT final : public Component {
 public:
  // NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
  struct CameraPrintRT_Item {
    enum class AAValue { AA_1x = 1, AA_2x = 2, AA_4x = 4, AA_8x = 8 };

    Ref<Camera> camRT;
    Ref<RawImage> imgContainer;
    int samplingScale = 4;
    AAValue antiAliasing = AAValue::AA_1x;
    Ref<RenderTexture> rt;  ///< While the camera renders into the container.
    EventHook<> beforeCaptureAction;
    EventHook<> afterCaptureAction;

    /// The camera draws into its container every frame from now on, until `ClearRender`.
    /// Raises the second hook, and draws, only while `stillThere` says that the item is. Returns whether it still is.
    bool Render(FunctionRef<bool()> stillThere);
    void ClearRender();
    static void Describe(TypeBuilder<CameraPrintRT_Item>& type);
  };

  // NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
  struct CamPreview_Item {
    std::vector<Ref<SceneObject>> targets;
    Ref<RawImage> imgContainer;
    int samplingScale = 4;
    Vec3 rotation{0};
    float fov = 30;
    EventHook<> beforeCaptureAction;
    EventHook<> afterCaptureAction;

    /// Raises the second hook, and draws, only while `stillThere` says that the item is. Returns whether it still is.
    bool Render(FunctionRef<bool()> stillThere);
    void ClearTexture();
    static void Describe(TypeBuilder<CamPreview_Item>& type);
  };

  std::vector<CameraPrintRT_Item> sceneCameras;
  std::vector<CamPreview_Item> scenePreview;
  Ref<SceneObject> printCanvas;
  Ref<Camera> printCam;
  bool onlyClearCamOnDisable = false;
  IntVector2 renderTexPrintSize{2048, 1448};
  std::string printBaseName;
  bool autoShareAfterPrint = false;
  Ref<QelnDocumentBehaviour> docSharer;
  std::string currentPrintPath;
  Ref<Texture> printPreviewTex;
  Ref<RawImage> printPreview;
  EventHook<> closeAction;
  Ref<ScenixUiPdfConverter> pdfConvert;
  LocalizedString waitTitle = LocalizedString::Term("Information");
  LocalizedString waitText = LocalizedString::Term("Please Wait");
  LocalizedString saveTitle = LocalizedString::Term("Save");
  LocalizedString saveButton = LocalizedString::Term("Save");
  /// Shown, with one button, when the picture or the PDF cannot be made or written; the view is given back.
  LocalizedString failureTitle = LocalizedString::Term("Something went wrong");
  LocalizedString failureText = LocalizedString::Term("The print could not be made.");
  LocalizedString failureButton = LocalizedString::Term("OK");
  /// Shown in the same way when the place chosen for the last print does not take it.
  LocalizedString saveFailedText = LocalizedString::Term("The print could not be saved.");

  /// Ignored while a print runs.
  void Print();
  bool IsPrinting() const { return printing_; }
  void ShareLastPrint();
  void SaveLastPrint();
  void OnSaveDialogSuccess(const std::vector<std::string>& paths);
  void OnSaveDialogSuccess(const std::string& path);
  void OnSaveDialogCancel() {}
  static Ref<Texture> GetRTPixels(const RenderTexture& rt);

  static void Describe(TypeBuilder<CameraPrintRT>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine PrintRoutine();
  Routine SaveRoutine();
  void ClearAll();

  bool printing_ = false;
  std::shared_ptr<SaveFilePicker> picker_;
};

/// Renders the front camera, lets `screenCam` draw it inside an overlay, and shares the PNG.
class RuntimeScreenshot final : public Component {
 public:
  std::string screenName = "Capture";
  Ref<Camera> screenCam;
  Ref<RawImage> rImage;
  bool clampSize = true;
  int maxClampedSize = 2048;
  Ref<QelnDocumentBehaviour> documentShare;
  /// Shown, with one button, when the screenshot cannot be made or written; the cameras are given back.
  LocalizedString failureTitle = LocalizedString::Term("Something went wrong");
  LocalizedString failureText = LocalizedString::Term("The screenshot could not be saved.");
  LocalizedString failureButton = LocalizedString::Term("OK");

  /// Ignored while one runs.
  void TakeScreenshot();
  bool IsTakingScreenshot() const { return running_; }
  /// The enabled camera of the highest depth; none when there is no camera.
  static Ref<Camera> GetTargetCamera();
  /// The size of a capture of a screen of that size.
  Int2 CaptureSize(Int2 screen) const;
  static Ref<Texture> GetRTPixels(const RenderTexture& rt);
  /// The file the last screenshot went to.
  const std::string& LastPath() const { return lastPath_; }

  static void Describe(TypeBuilder<RuntimeScreenshot>& type);

 private:
  Routine ScreenshotRoutine();

  bool running_ = false;
  std::string lastPath_;
};

}  // namespace veltora
