#include "media/registration.h"

#include "engine/core/type_registry.h"
#include "media/documents/ui_pdf_converter.h"

namespace veltora {

void RegisterMedia(TypeRegistry& types) {
  // Documents.
  types.Add<ScenixUiPdfConverter, Decode>();
}

}  // namespace veltora
