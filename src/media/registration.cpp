#include "media/registration.h"

#include "engine/core/type_registry.h"
#include "media/documents/ui_pdf_converter.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"

namespace veltora {

void RegisterMedia(TypeRegistry& types) {
  // Documents.
  types.Add<ScenixUiPdfConverter, Decode>();

  // Panoramas.
  types.Add<PanoramaPoi, PanoramaInfo, App360Loader, App360LoaderWithSphere, Cube360Behaviour, Sphere360Behaviour,
            CustomSO>();
}

}  // namespace veltora
