#include "engine/render/models/gltf_file.h"

namespace veltora {
namespace {

using tinygltf::Value;

const Value& Member(const Value& object, const std::string& name) {
  static const Value kNone;
  return object.Has(name) ? object.Get(name) : kNone;
}

const Value& Extension(const tinygltf::ExtensionMap& extensions, const std::string& name) {
  static const Value kNone;
  const auto found = extensions.find(name);
  return found == extensions.end() ? kNone : found->second;
}

float NumberOr(const Value& value, float otherwise) {
  return value.IsNumber() ? static_cast<float>(value.GetNumberAsDouble()) : otherwise;
}

Vec4 VectorOr(const Value& list, Vec4 vector) {
  for (int i = 0; i < 4 && i < static_cast<int>(list.ArrayLen()); ++i) vector[i] = NumberOr(list.Get(i), vector[i]);
  return vector;
}

Vec4 VectorOr(const std::vector<double>& list, Vec4 vector) {
  for (int i = 0; i < 4 && i < std::ssize(list); ++i) vector[i] = static_cast<float>(list[i]);
  return vector;
}

WrapMode ToWrapMode(int mode) {
  if (mode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) return WrapMode::Clamp;
  return mode == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? WrapMode::Mirror : WrapMode::Repeat;
}

/// Scale and offset, for coordinates whose v runs upwards.
Vec4 TilingOf(const tinygltf::ExtensionMap& extensions) {
  const Value& transform = Extension(extensions, "KHR_texture_transform");
  const Vec4 scale = VectorOr(Member(transform, "scale"), Vec4(1));
  const Vec4 offset = VectorOr(Member(transform, "offset"), Vec4(0));
  return {scale.x, scale.y, offset.x, 1 - scale.y - offset.y};
}

class MaterialReader {
 public:
  MaterialReader(GltfFile& file, ModelData& result) : file_(file), result_(result) {}

  ModelData::Look Read(const tinygltf::Material& material) {
    look_ = {.name = material.name};
    ReadFactors(material);
    ReadMaps(material);
    ReadSpecularGlossiness(Extension(material.extensions, "KHR_materials_pbrSpecularGlossiness"));
    if (material.extensions.contains("KHR_materials_unlit")) look_.shader = "Unlit";
    if (const Value& shader = Member(material.extras, "shader"); shader.IsString()) {
      look_.shader = shader.Get<std::string>();
    }
    if (material.alphaMode == "MASK") look_.mode = SurfaceMode::Cutout;
    if (material.alphaMode == "BLEND") look_.mode = SurfaceMode::Fade;
    if (material.doubleSided) look_.values["_Cull"] = static_cast<float>(CullMode::Off);
    return std::move(look_);
  }

 private:
  void ReadFactors(const tinygltf::Material& material) {
    const tinygltf::PbrMetallicRoughness& pbr = material.pbrMetallicRoughness;
    const Value& emission = Extension(material.extensions, "KHR_materials_emissive_strength");
    const float strength = NumberOr(Member(emission, "emissiveStrength"), 1);
    ShaderValues& values = look_.values;
    values["_Color"] = FromLinearLight(VectorOr(pbr.baseColorFactor, Vec4(1)));
    values["_Metallic"] = static_cast<float>(pbr.metallicFactor);
    values["_Glossiness"] = 1 - static_cast<float>(pbr.roughnessFactor);
    values["_EmissionColor"] = FromLinearLight(VectorOr(material.emissiveFactor, Vec4(0)) * strength).WithAlpha(1);
    values["_Cutoff"] = static_cast<float>(material.alphaCutoff);
    values["_BumpScale"] = static_cast<float>(material.normalTexture.scale);
    values["_OcclusionStrength"] = static_cast<float>(material.occlusionTexture.strength);
  }

  void ReadMaps(const tinygltf::Material& material) {
    // These four share one set of coordinates; the last that is present decides.
    ReadMap("_EmissionMap", material.emissiveTexture, "_MainTex_ST", "_MainUV");
    ReadMap("_BumpMap", material.normalTexture, "_MainTex_ST", "_MainUV");
    ReadMap("_MetallicRoughnessMap", material.pbrMetallicRoughness.metallicRoughnessTexture, "_MainTex_ST", "_MainUV");
    ReadMap("_MainTex", material.pbrMetallicRoughness.baseColorTexture, "_MainTex_ST", "_MainUV");
    ReadMap("_OcclusionMap", material.occlusionTexture, "_OcclusionMap_ST", "_OcclusionUV");
  }

  template <class Info>
  void ReadMap(const char* property, const Info& info, const char* tilingProperty, const char* setProperty) {
    if (info.index < 0) return;
    look_.pictures[property] = PictureOf(info.index);
    look_.values[tilingProperty] = TilingOf(info.extensions);
    look_.values[setProperty] = info.texCoord == 1 ? 1.0f : 0.0f;
  }

  /// The older way to describe a surface; its diffuse colour and glossiness carry over.
  void ReadSpecularGlossiness(const Value& surface) {
    if (!surface.IsObject()) return;
    look_.values["_Color"] = FromLinearLight(VectorOr(Member(surface, "diffuseFactor"), Vec4(1)));
    look_.values["_Glossiness"] = NumberOr(Member(surface, "glossinessFactor"), 1);
    look_.values["_Metallic"] = 0.0f;
    const int texture = ToInt(NumberOr(Member(Member(surface, "diffuseTexture"), "index"), -1));
    if (texture >= 0) look_.pictures["_MainTex"] = PictureOf(texture);
  }

  int PictureOf(int index) {
    const tinygltf::Texture& texture = GltfFile::At(file_.model.textures, index, "texture");
    const auto [known, isNew] = pictures_.try_emplace({texture.source, texture.sampler}, result_.pictures.size());
    if (!isNew) return known->second;
    ModelData::Picture picture{.file = file_.ReadImage(texture.source)};
    const std::string& name = file_.model.images[texture.source].name;
    picture.name = name.empty() ? fmt::format("Image {}", texture.source) : name;
    if (texture.sampler >= 0) {
      const tinygltf::Sampler& sampler = GltfFile::At(file_.model.samplers, texture.sampler, "sampler");
      picture.wrapU = ToWrapMode(sampler.wrapS);
      picture.wrapV = ToWrapMode(sampler.wrapT);
      if (sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) picture.filterMode = FilterMode::Point;
    }
    result_.pictures.push_back(std::move(picture));
    return known->second;
  }

  GltfFile& file_;
  ModelData& result_;
  ModelData::Look look_;
  std::map<std::pair<int, int>, int> pictures_;  ///< By image and sampler.
};

}  // namespace

void ReadGltfMaterials(GltfFile& file, ModelData& result) {
  MaterialReader reader(file, result);
  for (const tinygltf::Material& material : file.model.materials) {
    ModelData::Look look = reader.Read(material);
    if (look.name.empty()) look.name = fmt::format("Material {}", result.looks.size());
    result.looks.push_back(std::move(look));
  }
  // For triangles that name no material: the format's own default.
  result.looks.push_back(
      {.name = "Default", .values = {{"_Color", kWhite}, {"_Metallic", 1.0f}, {"_Glossiness", 0.0f}}});
}

}  // namespace veltora
