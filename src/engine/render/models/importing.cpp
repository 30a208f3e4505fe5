#include "engine/render/models/importing.h"

#include "engine/content/importers.h"
#include "engine/core/value_types.h"
#include "engine/render/components/light.h"
#include "engine/render/components/material_variants.h"
#include "engine/render/components/renderer.h"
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

void AddLight(SceneObject& object, const LightSource& source) {
  Light& light = *object.Add<Light>();
  light.kind = source.type;
  // The colour keeps its hue and the intensity its strength, so that content can change either.
  const float intensity = std::max({source.color.r, source.color.g, source.color.b});
  light.intensity = intensity;
  light.color = FromLinearLight(Vec4(intensity > 0 ? source.color / intensity : Vec3(1), 1));
  light.range = source.range;
  light.spotAngle = source.spotAngle;
  light.innerSpotAngle = source.innerSpotAngle;
  light.inverseSquare = source.inverseSquare;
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
  }
  // Joints may come after what they bend.
  for (std::size_t i = 0; i < data.nodes.size(); ++i) {
    const ModelData::Node& node = data.nodes[i];
    SceneObject& object = *objects[i];
    if (node.light) AddLight(object, *node.light);
    if (node.shape < 0) continue;
    const Ref<Mesh>& mesh = assets.meshes.at(node.shape);
    Renderer* renderer = nullptr;
    if (node.joints.empty() && mesh->Data().morphTargets.empty()) {
      object.Add<MeshFilter>()->sharedMesh = mesh;
      renderer = object.Add<MeshRenderer>().Get();
    } else {
      DeformedMeshRenderer& deformed = *object.Add<DeformedMeshRenderer>();
      deformed.mesh = mesh;
      for (const int joint : node.joints) deformed.joints.emplace_back(objects.at(joint));
      deformed.morphWeights = node.morphWeights.empty() ? mesh->Data().morphWeights : node.morphWeights;
      renderer = &deformed;
    }
    const ModelData::Shape& shape = data.shapes.at(node.shape);
    for (const int look : shape.looks) renderer->sharedMaterials.push_back(assets.materials.at(look));
    for (int slot = 0; variants && slot < std::ssize(shape.variantLooks); ++slot) {
      for (const auto& [variant, look] : shape.variantLooks[slot]) {
        variants->looks.push_back({paths.at(i), slot, variant, assets.materials.at(look)});
      }
    }
  }
  ImportedFile file{.root = std::move(root), .faults = std::move(data.faults)};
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
