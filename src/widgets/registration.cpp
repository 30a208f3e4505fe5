#include "widgets/registration.h"

#include "engine/core/type_registry.h"
#include "widgets/documents/document_behaviour.h"
#include "widgets/gallery/gallery_behaviour.h"
#include "widgets/gallery/grid_item_size.h"
#include "widgets/gallery/scroll_gallery.h"

namespace veltora {

void RegisterWidgets(TypeRegistry& types) {
  types.Add<ScrollGallery, ScrollGalleryItem, GridItemSize, QelnGalleryBehaviour, QelnDocumentBehaviour>();
}

}  // namespace veltora
