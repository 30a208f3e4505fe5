#include "media/registration.h"

#include "engine/core/type_registry.h"
#include "engine/render/assets/shader.h"
#include "media/captures/captures.h"
#include "media/documents/ios_wrappers.h"
#include "media/documents/ui_pdf_converter.h"
#include "media/galleries/folder_galleries.h"
#include "media/galleries/gallery_lists.h"
#include "media/panoramas/cube_to_equirectangular.glsl.h"
#include "media/panoramas/masked_sphere.glsl.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"
#include "media/panoramas/resource_panoramas.h"
#include "media/video/timeline_controls.h"
#include "media/video/video_panel.h"

namespace veltora {

void RegisterMedia(TypeRegistry& types) {
  // Documents.
  types.Add<ScenixUiPdfConverter, Decode, OrlixPlugin, OpenDocumentPluginBehaviour>();

  // Panoramas.
  types.Add<PanoramaPoi, PanoramaInfo, App360Loader, App360LoaderWithSphere, Cube360Behaviour, Sphere360Behaviour,
            CustomSO, Load360, EquirectangularEffect>();
  // Captures.
  types.Add<CaptureCameraBehaviour, CaptureCameraBehaviour::CaptureCameraItem, VeltoraCapture360,
            VeltoraCapture360::VeltoraCapture360Item, VideoScreenCaptureFfmpeg, VideoScreenShotCapture>();

  // Galleries.
  types.Add<GalerieGenerator, GalerieItem360, GalerieItem360::DisplayInfo, GalerieItemFilm, GalerieItemImage,
            GalerieItemPdf, Galerie360ListGenerator, Galerie360ListGenerator::DisplayInfo, Galerie360ListItem,
            GalerieListGenerator, GalerieListItem, GalerieVideoListGenerator, GalerieVideoListItem>();

  // Films and timelines.
  types.Add<VeltoraVideoPlayer, VeltoraVideoPlayerUiController, MobileVideoPlayer, TimelineUiController,
            TimelineUiPhaseBtnController, TimelineUiPhaseBtnController::RangePhaseBtn,
            TimelineUiPhaseBtnController::DurationPhaseBtn>();

  RegisterShader({"Panorama/Masked sphere",
                  kMaskedSphereGlsl,
                  {{"_Color", kWhite},
                   {"_MainTex", Ref<Texture>()},
                   {"_MaskScreenUV", Ref<Texture>()},
                   {"_Screen01", Ref<Texture>()},
                   {"_MaskTint", Ref<Texture>()},
                   {"_ColorTint01", kWhite},
                   {"_ColorTint02", kWhite},
                   {"_ColorTint03", kWhite},
                   {"_ColorTint04", kWhite},
                   {"_SrcBlend", 5.0f},
                   {"_DstBlend", 10.0f},
                   {"_ZWrite", 0.0f},
                   {"_Cull", 0.0f}},
                  kTransparentQueue});
  RegisterShader({"Hidden/Cube to equirectangular", BlitShaderSource(kCubeToEquirectangularGlsl)});
}

}  // namespace veltora
