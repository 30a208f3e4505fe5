#include "commands.h"
#include "engine/content/content_library.h"
#include "engine/core/clock.h"
#include "engine/formats/image.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/drawing/canvas_source.h"
#include "engine/render/screen/screen.h"
#include "engine/render/screen/window.h"
#include "engine/scene/application.h"
#include "engine/scene/scenes.h"
#include "engine/text/strings.h"

namespace veltora {

void TakePicture(const PictureRequest& request) {
  const std::string extension = ToLowerAscii(request.file.extension().string());
  const bool jpeg = extension == ".jpg" || extension == ".jpeg";
  if (!jpeg && extension != ".png")
    throw Error("{}: a picture is written as .png, .jpg or .jpeg", request.file.string());
  Content().Open(request.folders);
  Slot<Window>().RequireContext();
  Slot<Screen>().SetSize(request.size);
  // Each frame lasts a thirtieth of a second however quickly it is drawn, so that what moves has moved as far on
  // any machine when the picture is taken.
  Clock().SetStep(1.0 / 30);
  if (!Scenes().Load(request.scene)) return;
  for (int frame = 0; frame <= request.frames && !App().IsQuitRequested(); ++frame) App().Step();
  // The scene as its cameras see it: buttons, titles and hints belong on the screen, not on the card.
  CanvasSource& canvases = Slot<CanvasSource>();
  const CanvasSource interface = std::exchange(canvases, {});
  const Bitmap picture = DrawScreen().ReadPixels();
  canvases = interface;
  WriteFile(request.file, jpeg ? EncodeJpeg(picture, 90) : EncodePng(picture));
}

}  // namespace veltora
