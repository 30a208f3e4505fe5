#include "engine/render/models/model_assets.h"

namespace veltora {

ModelAssets::ModelAssets(ModelData& data) {
  for (ModelData::Picture& picture : data.pictures) {
    Texture& texture = *textures.emplace_back(
        picture.file.empty() ? MakeAsset<Texture>(std::move(picture.pixels))
                             : Texture::FromFile(std::move(picture.file), picture.name, picture.unread));
    texture.name = picture.name;
    texture.filterMode = picture.filterMode;
    texture.filterModeLarger = picture.filterModeLarger;
    texture.mipmaps = picture.mipmaps;
    texture.wrapMode = picture.wrapU;
    texture.wrapModeV = picture.wrapV;
  }
  for (const ModelData::Look& look : data.looks) {
    Material& material = *materials.emplace_back(MakeAsset<Material>(look.shader));
    material.name = look.name;
    if (look.mode != SurfaceMode::Opaque) material.SetMode(look.mode);
    for (const auto& [property, value] : look.values) material.SetValue(property, value);
    for (const std::string& keyword : look.keywords) material.SetKeyword(keyword, true);
    for (const auto& [property, picture] : look.pictures) material.SetTexture(property, textures.at(picture));
  }
  for (ModelData::Shape& shape : data.shapes) {
    meshes.emplace_back(MakeAsset<Mesh>(std::move(shape.data)))->name = shape.name;
  }
  for (ModelData::Clip& source : data.clips) {
    ModelClip& clip = *clips.emplace_back(MakeAsset<ModelClip>());
    clip.name = source.name;
    clip.tracks = std::move(source.tracks);
  }
}

}  // namespace veltora
