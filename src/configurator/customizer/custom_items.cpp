#include "configurator/customizer/custom_items.h"

#include "engine/core/type_builder.h"
#include "engine/formats/image.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"

namespace veltora {

void AVeltoraCustomItem::Describe(TypeBuilder<AVeltoraCustomItem>& type) {
  type.Base<DataAsset>();
  type.Fields(FIELD(preview), FIELD(previewTint), FIELD(objectName), FIELD(description), FIELD(useLocalization),
              FIELD(uiPrefabOverride));
}

std::string AVeltoraCustomItem::GetText(const std::string& text) const { return TranslateIf(useLocalization, text); }

void VeltoraCustomGoItem::Describe(TypeBuilder<VeltoraCustomGoItem>& type) {
  type.Base<AVeltoraCustomItem>();
  type.Fields(FIELD(size), FIELD(positionOffset), FIELD(rotationOffset), FIELD(prefabObject));
}

Task<std::string> VeltoraCustomGoItem::GetObjectNameAsync() const {
  co_return prefabObject ? prefabObject->name : std::string();
}

Ref<SceneObject> VeltoraCustomGoItem::Instanciate(const Ref<SceneObject>& parent, Vec3 position, Quat rotation) const {
  const Ref<SceneObject> copy = Instantiate(prefabObject, parent);
  copy->SetLocalPosition(position + positionOffset);
  copy->SetLocalRotation(rotation * FromEuler(rotationOffset));
  return copy;
}

void VeltoraCustomMaterialItem::Describe(TypeBuilder<VeltoraCustomMaterialItem>& type) {
  type.Base<AVeltoraCustomItem>();
  type.Fields(FIELD(material));
}

Task<Ref<Sprite>> EmptyVeltoraCustomItemInfo::GetItemPreviewAsync() const {
  if (!sprite_) {
    Bitmap chequer(2, 2, ToPixel(Color{1, 0, 0, 1}));
    chequer.At(0, 0) = ToPixel(kWhite);
    chequer.At(1, 1) = ToPixel(kWhite);
    sprite_ = MakeAsset<Sprite>(MakeAsset<Texture>(std::move(chequer), false));
  }
  co_return sprite_;
}

}  // namespace veltora
