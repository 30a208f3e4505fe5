/*
 * Captures what cameras and previews show and writes it to files. `CameraPrintRT` prints whenever
 * it is enabled: it fills the picture containers of a canvas, saves the canvas as a JPEG, converts
 * it to a PDF, and can then share the PDF or move the JPEG to a place the person chooses.
 * `RuntimeScreenshot` renders the front camera into a texture, shows that through an overlay
 * camera and saves the second render as a PNG. Both work over several frames in a routine, refuse
 * a second run through a flag, and use an exit guard to put cameras and canvas back however the
 * run ends.
 */
#include "shop/printing/prints.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "configurator/previews/cam_preview.h"
#include "engine/core/boundary.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/formats/image.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/system/file_picker.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/text/date_time.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout.h"
#include "kit/dispatch/unchanged_list.h"
#include "media/documents/ui_pdf_converter.h"
#include "shop/printing/pdf_printer.h"
#include "widgets/documents/document_behaviour.h"

namespace veltora {

namespace {

// Drops the fraction of a side before scaling, then limits the result to 1 to 16384: a side of
// 300.7 at scale 2 gives 600, and an empty container still gives one pixel. Each side is limited
// on its own, so 10000 by 5000 at scale 2 becomes 16384 by 10000 and loses its ratio.
Int2 ScaledSize(const RawImage& container, int samplingScale) {
  const Vec2 size = container.GetRectangle().Size();
  const auto scaled = [&](float side) {
    const double value = std::trunc(static_cast<double>(side)) * samplingScale;
    return static_cast<int>(std::clamp(value, 1.0, 16384.0));
  };
  return {scaled(size.x), scaled(size.y)};
}

// The texture is made from pixels read out of the target, so it can go on being shown after the
// print lets go of the target.
Ref<Texture> ReadBack(const RenderTexture& rt) { return MakeAsset<Texture>(rt.ReadPixels(), false); }

}  // namespace

// Always 15 characters, with each number padded: five seconds past 9:07 ends in "_090705". Two
// stamps within one second are equal, so the callers pass the name through `UnusedTemporaryName`.
std::string PrintTimeStamp() {
  const DateFields now = DateTime::Now().Fields();
  return fmt::format("{:04}{:02}{:02}_{:02}{:02}{:02}", now.year, now.month, now.day, now.hour, now.minute, now.second);
}

void CameraPrintRT::CameraPrintRT_Item::Describe(TypeBuilder<CameraPrintRT_Item>& type) {
  type.Name("CameraPrintRT_Item");
  type.Fields(FIELD(camRT), FIELD(imgContainer), FIELD(samplingScale), FIELD(antiAliasing), FIELD(beforeCaptureAction),
              FIELD(afterCaptureAction));
}

// The hooks may change the list that holds this very item, so `stillThere` is asked after each of
// them before a member is used again. False tells the caller to stop walking the list. A missing
// camera or container is logged, yet the closing hook is still raised, so whatever the first hook
// prepared can be undone.
bool CameraPrintRT::CameraPrintRT_Item::Render(FunctionRef<bool()> stillThere) {
  beforeCaptureAction.Raise();
  if (!stillThere()) return false;
  if (camRT && imgContainer) {
    ClearRender();
    rt = MakeAsset<RenderTexture>(ScaledSize(*imgContainer, samplingScale), static_cast<int>(antiAliasing));
    // The camera keeps this target after the render, and the container shows it directly without a
    // copy, until `ClearRender` parts them.
    camRT->targetTexture = rt;
    camRT->Render();
    imgContainer->SetTexture(rt);
  } else {
    LogError("A camera of the print has no camera or no container");
  }
  afterCaptureAction.Raise();
  return stillThere();
}

// The camera is released only while it still draws into this item's own target; a target set by
// someone else stays. `rt` is emptied last because that comparison needs it.
void CameraPrintRT::CameraPrintRT_Item::ClearRender() {
  if (camRT && rt && camRT->targetTexture == rt) camRT->targetTexture = {};
  if (imgContainer) imgContainer->SetTexture({});
  rt = {};
}

void CameraPrintRT::CamPreview_Item::Describe(TypeBuilder<CamPreview_Item>& type) {
  type.Name("CamPreview_Item");
  type.Fields(FIELD(targets), FIELD(imgContainer), FIELD(samplingScale), FIELD(rotation), FIELD(fov),
              FIELD(beforeCaptureAction), FIELD(afterCaptureAction));
}

// Follows the same contract as the camera item: the hooks surround the capture, and false means
// that the list has changed and this item must not be used any more.
bool CameraPrintRT::CamPreview_Item::Render(FunctionRef<bool()> stillThere) {
  beforeCaptureAction.Raise();
  if (!stillThere()) return false;
  if (imgContainer) {
    ClearTexture();
    const Int2 size = ScaledSize(*imgContainer, samplingScale);
    imgContainer->SetTexture(
        VeltoraCamPreview::Preview(targets, fov, FromEuler(rotation), size.x, size.y, 1, true, 31, 1));
  } else {
    LogError("A preview of the print has no container");
  }
  afterCaptureAction.Raise();
  return stillThere();
}

void CameraPrintRT::CamPreview_Item::ClearTexture() {
  if (imgContainer && imgContainer->MainTexture()) imgContainer->SetTexture({});
}

void CameraPrintRT::Describe(TypeBuilder<CameraPrintRT>& type) {
  type.Fields(FIELD(sceneCameras), FIELD(scenePreview), FIELD(printCanvas), FIELD(printCam),
              FIELD(onlyClearCamOnDisable), FIELD(renderTexPrintSize), FIELD(printBaseName), FIELD(autoShareAfterPrint),
              FIELD(docSharer), FIELD(printPreview), FIELD(closeAction), FIELD(pdfConvert), FIELD(waitTitle),
              FIELD(waitText), FIELD(saveTitle), FIELD(saveButton), FIELD(failureTitle), FIELD(failureText),
              FIELD(failureButton), FIELD(saveFailedText));
  type.Operations(OPERATION(Print), OPERATION(ShareLastPrint), OPERATION(SaveLastPrint),
                  OVERLOAD(OnSaveDialogSuccess, const std::string&), OPERATION(OnSaveDialogCancel));
}

Ref<Texture> CameraPrintRT::GetRTPixels(const RenderTexture& rt) { return ReadBack(rt); }

void CameraPrintRT::OnEnabled() { Print(); }

// A call during a print is dropped, not queued. The flag is raised by the routine itself and
// lowered by its exit guard.
void CameraPrintRT::Print() {
  if (printing_) return;
  Start(PrintRoutine());
}

void CameraPrintRT::ClearAll() {
  for (CameraPrintRT_Item& item : sceneCameras) item.ClearRender();
  for (CamPreview_Item& item : scenePreview) item.ClearTexture();
}

// The order matters: the canvas is shown, the containers are filled, the print camera captures
// them, and only then is the PDF converted. The JPEG is finished before the PDF begins, so a
// failed conversion still leaves a picture that can be saved.
Routine CameraPrintRT::PrintRoutine() {
  printing_ = true;
  InfoDialogHandle dialog = InfoDialogSingleton::ShowDialog(waitTitle.Resolve(), waitText.Resolve());
  Ref<RenderTexture> printTarget;
  bool finished = false;
  // However the print ends, the view is as it was: the dialog goes, the cameras draw on the screen again.
  const OnExit restore([&] {
    if (dialog) dialog->Close();
    if (printCanvas) printCanvas->SetActive(false);
    if (printCam && printTarget && printCam->targetTexture == printTarget) printCam->targetTexture = {};
    if (!finished) ClearAll();
    printing_ = false;
  });
  if (printCanvas) printCanvas->SetActive(true);
  // The canvas has just been switched on, and the sizes of its containers are read further down,
  // so it gets two frames first.
  co_await NextFrame();
  co_await NextFrame();

  std::optional<std::string> failure;
  try {
    if (printCam) {
      // This first render comes before the containers are filled. The picture that is saved comes
      // from the second render below, into the same target.
      printTarget = MakeAsset<RenderTexture>(renderTexPrintSize.ToInt2());
      printCam->targetTexture = printTarget;
      printCam->Render();
      co_await NextFrame();
    }
    // A hook that changes a list ends the walk of that list there.
    for (std::size_t i = 0; i < sceneCameras.size(); ++i) {
      if (!sceneCameras[i].Render(Unchanged(sceneCameras))) break;
    }
    for (std::size_t i = 0; i < scenePreview.size(); ++i) {
      if (!scenePreview[i].Render(Unchanged(scenePreview))) break;
    }
    co_await NextFrame();

    if (printCam && printTarget) {
      // Renders again now that the containers hold their pictures, and waits a frame before
      // reading the pixels back.
      printCam->Render();
      co_await NextFrame();
      printPreviewTex = ReadBack(*printTarget);
      const std::string path =
          TemporaryFile(UnusedTemporaryName(printBaseName + "_" + PrintTimeStamp() + ".jpg")).string();
      LogInfo("Save screenshot to path : {}", path);
      WriteFile(path, EncodeJpeg(printPreviewTex->ReadPixels()));
      NoteHandedOnDocument(path);
      // Only a picture that is there is the last print: one that could not be written leaves the one before.
      currentPrintPath = path;
      co_await NextFrame();
    }

    // A missing converter is logged but does not count as a failure: the print goes on and the
    // JPEG remains available.
    if (pdfConvert) {
      if (pdfConvert->rootPdf) RebuildLayout(pdfConvert->rootPdf->Owner());
      co_await NextFrame();
      co_await NextFrame();
      // The stamp is taken anew, so the PDF can bear a later second than the JPEG of the same
      // print.
      co_await pdfConvert->Convert(UnusedTemporaryName(printBaseName + "_" + PrintTimeStamp() + ".pdf"));
    } else {
      LogError("The print {} has no PDF converter", ObjectPath());
    }
  } catch (const Cancelled&) {
    // A print that was stopped shows no failure message; the exit guard still puts the view back.
    throw;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (failure) {
    // The wait gives way to the message; the view is given back on the way out.
    if (dialog) dialog->Close();
    dialog.reset();
    TellPrintFailure(*this, *failure, failureTitle, failureText, failureButton);
    co_return;
  }

  // Done here and not left to the guard, so that the canvas is gone before the wait dialog closes.
  // The guard repeats the step later, finds `printTarget` empty and leaves the camera alone.
  if (printCanvas) printCanvas->SetActive(false);
  if (printCam && printTarget && printCam->targetTexture == printTarget) printCam->targetTexture = {};
  printTarget = {};
  if (printPreview) {
    printPreview->SetTexture(printPreviewTex);
  } else {
    printPreviewTex = {};
  }
  // With the flag set, the containers keep their pictures until `OnDisabled` clears them.
  if (!onlyClearCamOnDisable) ClearAll();
  // Keeps the guard from clearing those pictures after a successful print; on a failure or a stop
  // it clears them whatever the flag says.
  finished = true;
  co_await NextFrame();
  if (dialog) dialog->Close();
  dialog.reset();
  if (autoShareAfterPrint) ShareLastPrint();
}

// Forgets the print without deleting its file here. The flag is lowered too, since the next
// enabling prints at once and would otherwise be refused.
void CameraPrintRT::OnDisabled() {
  if (printPreview) printPreview->SetTexture({});
  printPreviewTex = {};
  currentPrintPath.clear();
  ClearAll();
  printing_ = false;
  picker_.reset();
}

// Shares the PDF, whereas `SaveLastPrint` deals with the JPEG. The file is looked for each time,
// as it lies outside this component's control and may have been removed.
void CameraPrintRT::ShareLastPrint() {
  if (pdfConvert && !pdfConvert->currentPdfPath.empty() && FileExists(pdfConvert->currentPdfPath)) {
    if (docSharer) docSharer->ShareDocument(pdfConvert->currentPdfPath);
    return;
  }
  currentPrintPath.clear();
  LogError("No Print to share (file does not exits)");
}

void CameraPrintRT::SaveLastPrint() {
  if (currentPrintPath.empty() || !FileExists(currentPrintPath)) {
    currentPrintPath.clear();
    LogError("No Print to save (file does not exits)");
    return;
  }
  // `picker_` doubles as the mark of an open dialog: it is set here and emptied when the routine
  // ends or the component is disabled.
  if (picker_) return;  // A dialog is already open.
  picker_ = std::make_shared<SaveFilePicker>(
      SaveFilePicker::Options{.title = saveTitle.Resolve(),
                              .button = saveButton.Resolve(),
                              .fileName = std::filesystem::path(currentPrintPath).filename().string()});
  Start(SaveRoutine());
}

// Holds its own share of the picker, which therefore lives on when `OnDisabled` empties the
// member. The guard compares the two, so an old routine that ends late does not forget a newer
// dialog.
Routine CameraPrintRT::SaveRoutine() {
  const std::shared_ptr<SaveFilePicker> picker = picker_;
  const OnExit forget([this, picker] {
    if (picker_ == picker) picker_.reset();
  });
  // No value means that the dialog is still open, while an empty list means that nothing was
  // chosen. The error is looked at before the list, so a failed dialog is not taken for a
  // cancelled one.
  std::optional<std::vector<Path>> chosen;
  while (!(chosen = picker->Poll())) co_await NextFrame();
  if (!picker->Error().empty()) {
    TellPrintFailure(*this, fmt::format("The save dialog failed: {}", picker->Error()), failureTitle, saveFailedText,
                     failureButton);
    co_return;
  }
  if (chosen->empty()) {
    OnSaveDialogCancel();
    co_return;
  }
  std::vector<std::string> paths;
  for (const Path& path : *chosen) paths.push_back(path.string());
  OnSaveDialogSuccess(paths);
}

void CameraPrintRT::OnSaveDialogSuccess(const std::vector<std::string>& paths) {
  // One print is one file, so any further chosen paths are ignored.
  if (!paths.empty()) OnSaveDialogSuccess(paths.front());
}

// The checks of `SaveLastPrint` are repeated because the dialog may have been open for long:
// disabling the component clears the path, and the temporary file can vanish.
void CameraPrintRT::OnSaveDialogSuccess(const std::string& path) {
  if (currentPrintPath.empty()) {
    LogError("No Print to save");
    return;
  }
  if (!FileExists(currentPrintPath)) {
    currentPrintPath.clear();
    LogError("No Print to save (file does not exits)");
    return;
  }
  // Into a chosen folder under its own name, or to the chosen file.
  const std::filesystem::path source = currentPrintPath;
  // Choosing a folder "Pictures" for "Flyer.jpg" gives "Pictures/Flyer.jpg"; a path that is no
  // existing folder is taken as the complete file name.
  const std::filesystem::path target =
      FolderExists(path) ? std::filesystem::path(path) / source.filename() : std::filesystem::path(path);
  // Onto another disk the copy replaces the chosen file only once it is whole, so a full disk keeps what was there.
  try {
    MoveFile(source, target);
  } catch (const Error& error) {
    TellPrintFailure(*this, fmt::format("The print could not be saved to {}: {}", target.string(), error.what()),
                     failureTitle, saveFailedText, failureButton);
    return;
  }
  // The file was moved, not copied, so the old path leads nowhere. A later save starts from here
  // and moves the file again. After a failed move the old path stays, and the person can try once
  // more.
  currentPrintPath = target.string();
  closeAction.Raise();
}

void RuntimeScreenshot::Describe(TypeBuilder<RuntimeScreenshot>& type) {
  type.Fields(FIELD(screenName), FIELD(screenCam), FIELD(rImage), FIELD(clampSize), FIELD(maxClampedSize),
              FIELD(documentShare), FIELD(failureTitle), FIELD(failureText), FIELD(failureButton));
  type.Operations(OPERATION(TakeScreenshot), OPERATION(GetTargetCamera));
}

Ref<Texture> RuntimeScreenshot::GetRTPixels(const RenderTexture& rt) { return ReadBack(rt); }

// Picks the enabled camera with the greatest depth. Of several with the same depth the first one
// listed wins, and without any the result is empty.
Ref<Camera> RuntimeScreenshot::GetTargetCamera() {
  Ref<Camera> best;
  for (const Ref<Camera>& camera : Camera::AllEnabled()) {
    if (camera && (!best || camera->depth > best->depth)) best = camera;
  }
  return best;
}

// Fits the screen into a square of `maxClampedSize`, keeping its ratio through the smaller of the
// two scales. With a limit of 1000, a 2000 by 1000 screen gives min(0.5, 1) and so 1000 by 500; a
// 500 by 250 screen is enlarged to the same size. A screen without area returns early, before the
// division.
Int2 RuntimeScreenshot::CaptureSize(Int2 screen) const {
  if (screen.x <= 0 || screen.y <= 0) return {1, 1};
  double scale = 1;
  if (clampSize) scale = std::min(double(maxClampedSize) / screen.x, double(maxClampedSize) / screen.y);
  const auto side = [&](int pixels) {
    return static_cast<int>(std::clamp(std::nearbyint(scale * pixels), 1.0, 16384.0));
  };
  return {side(screen.x), side(screen.y)};
}

void RuntimeScreenshot::TakeScreenshot() {
  if (running_) return;
  Start(ScreenshotRoutine());
}

Routine RuntimeScreenshot::ScreenshotRoutine() {
  const Ref<Camera> camera = GetTargetCamera();
  if (!camera) {
    LogError("No camera found for screenshot");
    co_return;
  }
  // Raised only once a camera is found, as the return above comes before the guard that would
  // lower it again.
  running_ = true;
  const Ref<RenderTexture> remembered = camera->targetTexture;
  Ref<RenderTexture> overlayTarget;
  // However it ends, the cameras draw where they drew before.
  const OnExit restore([&] {
    if (camera) camera->targetTexture = remembered;
    if (screenCam) {
      screenCam->targetTexture = {};
      screenCam->Owner().SetActive(false);
    }
    if (rImage) rImage->SetTexture({});
    running_ = false;
  });
  std::optional<std::string> failure;
  try {
    const Screen& screen = Slot<Screen>();
    // Both targets take this one size, so the scene picture and the final capture have equal
    // resolution.
    const Int2 size = CaptureSize({screen.Width(), screen.Height()});
    const Ref<RenderTexture> sceneTarget = MakeAsset<RenderTexture>(size);
    camera->targetTexture = sceneTarget;
    camera->Render();
    co_await NextFrame();

    // The scene camera goes back to its own target as soon as its picture is taken, so it draws
    // normally during the overlay frames.
    camera->targetTexture = remembered;
    if (!screenCam || !rImage) throw std::runtime_error("The screenshot needs its overlay camera and picture");
    rImage->SetTexture(sceneTarget);
    overlayTarget = MakeAsset<RenderTexture>(size);
    screenCam->targetTexture = overlayTarget;
    screenCam->Owner().SetActive(true);
    co_await NextFrame();
    co_await NextFrame();
    screenCam->Render();
    co_await NextFrame();
    co_await NextFrame();

    // The overlay is taken down before the slower encoding and writing. `overlayTarget` still
    // holds the pixels, because the routine keeps its own reference.
    screenCam->targetTexture = {};
    screenCam->Owner().SetActive(false);
    rImage->SetTexture({});
    const std::filesystem::path path = TemporaryFile(UnusedTemporaryName(screenName + "_" + PrintTimeStamp() + ".png"));
    std::filesystem::create_directories(path.parent_path());
    LogInfo("Save screenshot to path : {}", path.string());
    WriteFile(path, EncodePng(overlayTarget->ReadPixels()));
    NoteHandedOnDocument(path);
    // Reached only after the file was written, so a failed screenshot leaves the path of the one
    // before.
    lastPath_ = path.string();
  } catch (const Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (failure) {
    TellPrintFailure(*this, *failure, failureTitle, failureText, failureButton);
    co_return;
  }
  if (documentShare) documentShare->ShareDocument(lastPath_);
}

}  // namespace veltora
