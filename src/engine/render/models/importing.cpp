#include "engine/render/models/importing.h"

#include "engine/content/importers.h"
#include "engine/core/value_types.h"
#include "engine/render/components/material_variants.h"
#include "engine/render/models/model_assets.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

FinishImport ImportPicture(ImportSource source) {
  return [source = std::move(source)]() mutable {
    if (DetectImageFormat(source.bytes) == ImageFormat::Unknown) throw Error("this is not a PNG, JPEG or TIFF picture");
    return ImportedFile{.main = Texture::FromFile(std::move(source.bytes), source.name)};
  };
}

ImportedFile BuildModel(const std::string& name, ModelData& data) {
  const ModelAssets assets(data);
  std::unique_ptr<SceneObject> root = SceneObject::CreateDetached(name);
  std::vector<SceneObject*> objects;
  std::vector<std::string> paths;
  MaterialVariants* variants = nullptr;
  if (!data.variants.empty()) {
    variants = root->Add<MaterialVariants>().Get();
    variants->variants = data.variants;
  }
  for (const ModelData::Node& node : data.nodes) {
    SceneObject& object = *SceneObject::Create(node.name, node.parent < 0 ? root.get() : objects.at(node.parent));
    objects.push_back(&object);
    paths.push_back(node.parent < 0 ? node.name : paths.at(node.parent) + "/" + node.name);
    object.SetLocalPosition(node.position);
    object.SetLocalRotation(node.rotation);
    object.SetLocalScale(node.scale);
    if (node.shape < 0) continue;
    object.Add<MeshFilter>()->sharedMesh = assets.meshes.at(node.shape);
    MeshRenderer& renderer = *object.Add<MeshRenderer>();
    const ModelData::Shape& shape = data.shapes.at(node.shape);
    for (const int look : shape.looks) renderer.sharedMaterials.push_back(assets.materials.at(look));
    for (int slot = 0; variants && slot < std::ssize(shape.variantLooks); ++slot) {
      for (const auto& [variant, look] : shape.variantLooks[slot]) {
        variants->looks.push_back({paths.back(), slot, variant, assets.materials.at(look)});
      }
    }
  }
  ImportedFile file{.root = std::move(root)};
  const auto add = [&](const auto& list) { file.parts.insert(file.parts.end(), list.begin(), list.end()); };
  add(assets.meshes);
  add(assets.materials);
  add(assets.textures);
  add(assets.clips);
  return file;
}

FinishImport ImportModel(ImportSource source) {
  return [name = source.name, data = ReadGltf(source.bytes, source.readRelative)]() mutable {
    return BuildModel(name, data);
  };
}

}  // namespace

void RegisterRenderImporters() {
  Importers& importers = Slot<Importers>();
  importers.Add<Texture>({".png", ".jpg", ".jpeg", ".tif", ".tiff"}, ImportPicture);
  importers.Add<SceneObject>({".gltf", ".glb"}, ImportModel);
  for (const Primitive shape : {Primitive::Quad, Primitive::Cube, Primitive::Sphere, Primitive::Plane}) {
    importers.AddBuiltIn(EnumName(shape), [shape] { return PrimitiveMesh(shape); });
  }
}

}  // namespace veltora
