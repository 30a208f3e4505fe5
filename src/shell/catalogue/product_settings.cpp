/*
 * Lists the fields of three settings types for the type builder and does nothing else; each list
 * names all the data members its type has in the header, so a new member needs an entry here as
 * well.
 */
#include "shell/catalogue/product_settings.h"

#include "engine/core/type_builder.h"

namespace veltora {

void VeltorProductAuthoringData::Describe(TypeBuilder<VeltorProductAuthoringData>& type) {
  type.Fields(FIELD(titre), FIELD(imagePath), FIELD(showDescription), FIELD(description), FIELD(sceneName),
              FIELD(childrenFolderPath));
}

void VeltorProductLocalizationUpdate::Describe(TypeBuilder<VeltorProductLocalizationUpdate>& type) {
  type.Fields(FIELD(updateFromWeb), FIELD(downloadCache), FIELD(serverFile), FIELD(assetFileName),
              FIELD(localizationSource));
}

void VeltorProductArDatabaseLoadBehaviour::Describe(TypeBuilder<VeltorProductArDatabaseLoadBehaviour>& type) {
  type.Fields(FIELD(useTemporalyCachePath), FIELD(addDatabasePath));
}

}  // namespace veltora
