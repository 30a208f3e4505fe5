#include <tuple>

#include "engine/render/models/gltf_file.h"

namespace veltora {
namespace {

using tinygltf::Value;

const Value& Extension(const tinygltf::ExtensionMap& extensions, const std::string& name) {
  static const Value kNone;
  const auto found = extensions.find(name);
  return found == extensions.end() ? kNone : found->second;
}

float NumberOr(const Value& value, float otherwise) {
  return value.IsNumber() ? ToFloat(value.GetNumberAsDouble()) : otherwise;
}

Vec4 VectorOr(const Value& list, Vec4 vector) {
  for (int i = 0; i < 4 && i < static_cast<int>(list.ArrayLen()); ++i) vector[i] = NumberOr(list.Get(i), vector[i]);
  return vector;
}

Vec4 VectorOr(const std::vector<double>& list, Vec4 vector) {
  for (int i = 0; i < 4 && i < std::ssize(list); ++i) vector[i] = ToFloat(list[i]);
  return vector;
}

WrapMode ToWrapMode(int mode) {
  if (mode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) return WrapMode::Clamp;
  return mode == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? WrapMode::Mirror : WrapMode::Repeat;
}

/// A sampler's filters. Without a filter for pictures shown smaller, they are read as those shown larger are, from
/// levels blended as usual; without one for pictures shown larger, those are read as a mix of texels.
void ReadFilters(const tinygltf::Sampler& sampler, ModelData::Picture& picture) {
  const bool isNearestLarger = sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
  switch (sampler.minFilter) {
    case TINYGLTF_TEXTURE_FILTER_NEAREST:
    case TINYGLTF_TEXTURE_FILTER_LINEAR:
      picture.mipmaps = false;
      picture.filterMode =
          sampler.minFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? FilterMode::Point : FilterMode::Bilinear;
      break;
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
      picture.filterMode = FilterMode::Point;
      break;
    case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
      picture.filterMode = FilterMode::Bilinear;
      break;
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
      picture.filterMode = FilterMode::PointBetweenLevels;
      break;
    case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR:
      picture.filterMode = FilterMode::Trilinear;
      break;
    default:
      if (isNearestLarger) picture.filterMode = FilterMode::Point;
      return;
  }
  picture.filterModeLarger = isNearestLarger ? FilterMode::Point : FilterMode::Bilinear;
}

/// Where a texture is read: a set of coordinates and an affine map of it, for coordinates whose v runs upwards.
/// A map without a turn is a scale and an offset, "<texture>_ST"; the turn holds the two other entries.
struct Coordinates {
  int set = 0;
  Vec4 tiling{1, 1, 0, 0};
  Vec2 turn{0};
  bool operator==(const Coordinates&) const = default;
};

Coordinates CoordinatesOf(int texCoord, const tinygltf::ExtensionMap& extensions) {
  const Value& transform = Extension(extensions, "KHR_texture_transform");
  const Vec4 scale = VectorOr(Member(transform, "scale"), Vec4(1));
  const Vec4 offset = VectorOr(Member(transform, "offset"), Vec4(0));
  const float angle = NumberOr(Member(transform, "rotation"), 0);
  const float set = NumberOr(Member(transform, "texCoord"), static_cast<float>(texCoord));
  // The file's v runs downwards: u' = offset + R(angle) * scale * u there, with R turning the coordinates
  // anticlockwise, which is the same map with v flipped on both sides here.
  const float c = std::cos(angle), s = angle == 0 ? 0 : std::sin(angle);
  // Four sets are read; a texture on another reads the first.
  return {.set = set == 1 || set == 2 || set == 3 ? static_cast<int>(set) : 0,
          .tiling = {c * scale.x, c * scale.y, offset.x + s * scale.y, 1 - offset.y - c * scale.y},
          .turn = {-s * scale.y, s * scale.x}};
}

/// The part of a colour that the eye sees as brightness.
float Brightness(Vec3 color) {
  return std::sqrt(0.299f * color.r * color.r + 0.587f * color.g * color.g + 0.114f * color.b * color.b);
}

struct MetalRough {
  Vec4 base;  ///< Linear, with alpha.
  float metallic = 0, roughness = 1;
};

/// A specular-glossiness surface as the nearest metal-rough one: metals have a dark diffuse colour and a coloured
/// specular one, which becomes their base colour.
MetalRough FromSpecularGlossiness(Vec4 diffuse, Vec3 specular, float glossiness) {
  constexpr float kDielectric = 0.04f;
  const float specularStrength = std::max({specular.r, specular.g, specular.b});
  const float keptDiffuse = (1 - specularStrength) / (1 - kDielectric);
  const float specularBrightness = Brightness(specular);
  float metallic = 0;
  if (specularBrightness >= kDielectric) {
    const float b = Brightness(Vec3(diffuse)) * keptDiffuse + specularBrightness - 2 * kDielectric;
    const float c = kDielectric - specularBrightness;
    metallic =
        std::clamp((-b + std::sqrt(std::max(b * b - 4 * kDielectric * c, 0.0f))) / (2 * kDielectric), 0.0f, 1.0f);
  }
  const Vec3 fromDiffuse = Vec3(diffuse) * keptDiffuse / std::max(1 - metallic, 1e-4f);
  const Vec3 fromSpecular = (specular - Vec3(kDielectric * (1 - metallic))) / std::max(metallic, 1e-4f);
  const Vec3 base = glm::clamp(glm::mix(fromDiffuse, fromSpecular, metallic * metallic), Vec3(0), Vec3(1));
  return {.base = Vec4(base, diffuse.a), .metallic = metallic, .roughness = 1 - glossiness};
}

float ToLinear(std::uint8_t value) {
  const float c = value / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

/// The textures of a specular-glossiness surface as a base colour and a metal-rough one, texel by texel.
std::pair<Bitmap, Bitmap> ConvertedMaps(const Bitmap& diffuseMap, const Bitmap& specularMap, Vec4 diffuseFactor,
                                        Vec3 specularFactor, float glossinessFactor) {
  const Bitmap& larger = diffuseMap.Pixels().size() >= specularMap.Pixels().size() ? diffuseMap : specularMap;
  const Int2 size = larger.IsEmpty() ? Int2(1) : larger.Size();
  const auto matched = [&](const Bitmap& map) {
    if (map.IsEmpty()) return Bitmap(size.x, size.y, Pixel{255, 255, 255, 255});
    return map.Size() == size ? map : Scaled(map, size.x, size.y);
  };
  const Bitmap diffuse = matched(diffuseMap), specular = matched(specularMap);
  Bitmap base(size.x, size.y), finish(size.x, size.y);
  for (std::size_t i = 0; i < diffuse.Pixels().size(); ++i) {
    const Pixel d = diffuse.Pixels()[i], s = specular.Pixels()[i];
    const MetalRough surface = FromSpecularGlossiness(
        Vec4(ToLinear(d.r), ToLinear(d.g), ToLinear(d.b), d.a / 255.0f) * diffuseFactor,
        Vec3(ToLinear(s.r), ToLinear(s.g), ToLinear(s.b)) * specularFactor, s.a / 255.0f * glossinessFactor);
    base.Pixels()[i] = ToPixel(FromLinearLight(surface.base));
    finish.Pixels()[i] = {0, ToByte(surface.roughness), ToByte(surface.metallic), 255};
  }
  return {std::move(base), std::move(finish)};
}

/// What each extension of a surface sets: its keyword, factors and maps.
struct FactorOf {
  const char* name;
  const char* property;
  float otherwise;
};
struct MapOf {
  const char* name;
  const char* property;
};
struct SurfaceExtension {
  const char* extension;
  const char* keyword;
  std::vector<FactorOf> factors;
  std::vector<MapOf> maps;
  /// The layer changes nothing while its first factor is 0, and is then left out.
  bool isNothingAtZero = false;
};

const std::vector<SurfaceExtension>& SurfaceExtensions() {
  static const std::vector<SurfaceExtension> kExtensions{
      {"KHR_materials_clearcoat",
       "_CLEARCOAT",
       {{"clearcoatFactor", "_Clearcoat", 0}, {"clearcoatRoughnessFactor", "_ClearcoatRoughness", 0}},
       {{"clearcoatTexture", "_ClearcoatMap"},
        {"clearcoatRoughnessTexture", "_ClearcoatRoughnessMap"},
        {"clearcoatNormalTexture", "_ClearcoatNormalMap"}}},
      {"KHR_materials_sheen",
       "_SHEEN",
       {{"sheenRoughnessFactor", "_SheenRoughness", 0}},
       {{"sheenColorTexture", "_SheenColorMap"}, {"sheenRoughnessTexture", "_SheenRoughnessMap"}}},
      {"KHR_materials_transmission",
       "_TRANSMISSION",
       {{"transmissionFactor", "_Transmission", 0}},
       {{"transmissionTexture", "_TransmissionMap"}}},
      {"KHR_materials_volume",
       "_VOLUME",
       {{"thicknessFactor", "_Thickness", 0}, {"attenuationDistance", "_AttenuationDistance", 0}},
       {{"thicknessTexture", "_ThicknessMap"}}},
      {"KHR_materials_ior", "_SPECULAR", {{"ior", "_Ior", 1.5f}}, {}},
      {"KHR_materials_specular",
       "_SPECULAR",
       {{"specularFactor", "_Specular", 1}},
       {{"specularTexture", "_SpecularMap"}, {"specularColorTexture", "_SpecularColorMap"}}},
      {"KHR_materials_anisotropy",
       "_ANISOTROPY",
       {{"anisotropyStrength", "_AnisotropyStrength", 0}, {"anisotropyRotation", "_AnisotropyRotation", 0}},
       {{"anisotropyTexture", "_AnisotropyMap"}}},
      {"KHR_materials_iridescence",
       "_IRIDESCENCE",
       {{"iridescenceFactor", "_Iridescence", 0},
        {"iridescenceIor", "_IridescenceIor", 1.3f},
        {"iridescenceThicknessMinimum", "_IridescenceThicknessMinimum", 100},
        {"iridescenceThicknessMaximum", "_IridescenceThicknessMaximum", 400}},
       {{"iridescenceTexture", "_IridescenceMap"}, {"iridescenceThicknessTexture", "_IridescenceThicknessMap"}},
       true},
  };
  return kExtensions;
}

/// The texel of a normal map that leans the surface nowhere.
constexpr Pixel kFlatNormal{128, 128, 255, 255};

class MaterialReader {
 public:
  MaterialReader(GltfFile& file, ModelData& result) : file_(file), result_(result) {}

  ModelData::Look Read(const tinygltf::Material& material) {
    look_ = {.name = material.name};
    coordinates_.clear();
    ReadFactors(material);
    ReadMaps(material);
    ReadSpecularGlossiness(Extension(material.extensions, "KHR_materials_pbrSpecularGlossiness"));
    ReadSurfaceExtensions(material.extensions);
    PlaceCoordinates();
    if (material.extensions.contains("KHR_materials_unlit")) {
      look_.shader = "Unlit";
      look_.keywords.emplace_back(kLinearColorBlend);
    }
    if (const Value& shader = Member(material.extras, "shader"); shader.IsString()) {
      look_.shader = shader.Get<std::string>();
    }
    if (material.alphaMode == "MASK") look_.mode = SurfaceMode::Cutout;
    if (material.alphaMode == "BLEND") look_.mode = SurfaceMode::Fade;
    // What shows through is what lies behind, so it is drawn after it.
    if (material.extensions.contains("KHR_materials_transmission") && look_.mode == SurfaceMode::Opaque) {
      look_.mode = SurfaceMode::Transparent;
    }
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
    values["_Metallic"] = ToFloat(pbr.metallicFactor);
    values["_Glossiness"] = 1 - ToFloat(pbr.roughnessFactor);
    values["_EmissionColor"] = FromLinearLight(VectorOr(material.emissiveFactor, Vec4(0)) * strength).WithAlpha(1);
    values["_Cutoff"] = ToFloat(material.alphaCutoff);
    values["_BumpScale"] = ToFloat(material.normalTexture.scale);
    values["_OcclusionStrength"] = ToFloat(material.occlusionTexture.strength);
  }

  void ReadMaps(const tinygltf::Material& material) {
    ReadMap("_MainTex", material.pbrMetallicRoughness.baseColorTexture);
    ReadMap("_MetallicRoughnessMap", material.pbrMetallicRoughness.metallicRoughnessTexture);
    ReadMap("_BumpMap", material.normalTexture);
    ReadMap("_EmissionMap", material.emissiveTexture);
    ReadMap("_OcclusionMap", material.occlusionTexture);
  }

  template <class Info>
  void ReadMap(const std::string& property, const Info& info) {
    ReadMap(property, info.index, info.texCoord, info.extensions);
  }

  void ReadMap(const std::string& property, const Value& info) {
    if (!info.IsObject()) return;
    ReadMap(property, TextureIndex(info), ToInt(NumberOr(Member(info, "texCoord"), 0)), ExtensionsOf(info));
  }

  void ReadMap(const std::string& property, int texture, int texCoord, const tinygltf::ExtensionMap& extensions) {
    if (texture < 0) return;
    const int picture = PictureOf(texture, property == "_BumpMap" || property == "_ClearcoatNormalMap");
    if (picture < 0) return;
    look_.pictures[property] = picture;
    coordinates_[property] = CoordinatesOf(texCoord, extensions);
  }

  /// The base colour's coordinates are worked out once for each vertex and shared by every texture that reads the
  /// same; any other texture works out its own.
  void PlaceCoordinates() {
    std::optional<Coordinates> shared;
    for (const char* property : {"_MainTex", "_MetallicRoughnessMap", "_BumpMap", "_EmissionMap"}) {
      const auto found = coordinates_.find(property);
      // The shared coordinates are worked out by every vertex, from the first two sets.
      if (!shared && found != coordinates_.end() && found->second.turn == Vec2(0) && found->second.set < 2) {
        shared = found->second;
      }
    }
    const Coordinates main = shared.value_or(Coordinates{});
    look_.values["_MainTex_ST"] = main.tiling;
    look_.values["_MainUV"] = static_cast<float>(main.set);
    for (const auto& [property, where] : coordinates_) {
      if (property == "_OcclusionMap" && where.turn == Vec2(0) && where.set < 2) {
        look_.values["_OcclusionMap_ST"] = where.tiling;
        look_.values["_OcclusionUV"] = static_cast<float>(where.set);
      } else if (where != main) {
        look_.keywords.push_back("OWN_UV" + property);
        look_.values[property + "_Transform"] = where.tiling;
        look_.values[property + "_UV"] = static_cast<float>(where.set);
        look_.values[property + "_Turn"] = Vec4(where.turn, 0, 0);
      }
    }
  }

  /// An older way to describe a surface, turned into the nearest metal-rough one.
  void ReadSpecularGlossiness(const Value& surface) {
    if (!surface.IsObject()) return;
    const Vec4 diffuse = VectorOr(Member(surface, "diffuseFactor"), Vec4(1));
    const Vec3 specular = VectorOr(Member(surface, "specularFactor"), Vec4(1));
    const float glossiness = NumberOr(Member(surface, "glossinessFactor"), 1);
    for (const char* replaced : {"_MainTex", "_MetallicRoughnessMap"}) {
      look_.pictures.erase(replaced);
      coordinates_.erase(replaced);
    }
    const Value& diffuseInfo = Member(surface, "diffuseTexture");
    const Value& specularInfo = Member(surface, "specularGlossinessTexture");
    const Value& placed = TextureIndex(diffuseInfo) >= 0 ? diffuseInfo : specularInfo;
    const int texture = TextureIndex(placed);
    if (texture < 0) {
      const MetalRough converted = FromSpecularGlossiness(diffuse, specular, glossiness);
      look_.values["_Color"] = FromLinearLight(converted.base);
      look_.values["_Metallic"] = converted.metallic;
      look_.values["_Glossiness"] = 1 - converted.roughness;
      return;
    }
    auto [base, finish] = ConvertedMaps(Decoded(TextureIndex(diffuseInfo)), Decoded(TextureIndex(specularInfo)),
                                        diffuse, specular, glossiness);
    // Both maps read where the diffuse one did.
    const Coordinates where = CoordinatesOf(ToInt(NumberOr(Member(placed, "texCoord"), 0)), ExtensionsOf(placed));
    const ModelData::Picture model = Described(texture);
    const auto add = [&](const char* property, std::string_view suffix, Bitmap pixels) {
      ModelData::Picture& picture = result_.pictures.emplace_back(model);
      picture.name += suffix;
      picture.pixels = std::move(pixels);
      file_.Spend(picture.pixels.Pixels().size());
      look_.pictures[property] = std::ssize(result_.pictures) - 1;
      coordinates_[property] = where;
    };
    add("_MainTex", " (base colour)", std::move(base));
    add("_MetallicRoughnessMap", " (metal and roughness)", std::move(finish));
    look_.values["_Color"] = kWhite;
    look_.values["_Metallic"] = 1.0f;
    look_.values["_Glossiness"] = 0.0f;
  }

  static int TextureIndex(const Value& info) { return ToInt(NumberOr(Member(info, "index"), -1)); }

  static tinygltf::ExtensionMap ExtensionsOf(const Value& info) {
    tinygltf::ExtensionMap extensions;
    const Value& own = Member(info, "extensions");
    if (own.IsObject()) {
      for (const std::string& name : own.Keys()) extensions[name] = own.Get(name);
    }
    return extensions;
  }

  /// The pixels of a texture, or none.
  Bitmap Decoded(int texture) {
    if (texture < 0) return {};
    const auto [source, format] = SourceOf(GltfFile::At(file_.model.textures, texture, "texture"));
    if (source < 0) {
      LeaveOut(texture, format);
      return {};
    }
    if (IsMissing(source)) return {};
    try {
      return DecodeImage(file_.ReadImage(source));
    } catch (const Error& error) {
      LogWarning("The picture \"{}\" cannot be read: {}", NameOf(source).substr(0, 80), error.what());
      return {};
    }
  }

  void ReadSurfaceExtensions(const tinygltf::ExtensionMap& extensions) {
    for (const SurfaceExtension& kind : SurfaceExtensions()) {
      const Value& extension = Extension(extensions, kind.extension);
      if (!extension.IsObject()) continue;
      if (kind.isNothingAtZero && NumberOr(Member(extension, kind.factors[0].name), kind.factors[0].otherwise) == 0) {
        continue;
      }
      if (std::ranges::count(look_.keywords, kind.keyword) == 0) look_.keywords.emplace_back(kind.keyword);
      for (const FactorOf& factor : kind.factors) {
        look_.values[factor.property] = NumberOr(Member(extension, factor.name), factor.otherwise);
      }
      for (const MapOf& map : kind.maps) ReadMap(map.property, Member(extension, map.name));
    }
    const auto color = [&](const char* extension, const char* name, Vec4 otherwise, const char* property) {
      const Value& found = Extension(extensions, extension);
      if (found.IsObject()) look_.values[property] = FromLinearLight(VectorOr(Member(found, name), otherwise));
    };
    color("KHR_materials_sheen", "sheenColorFactor", Vec4(0, 0, 0, 1), "_SheenColor");
    color("KHR_materials_volume", "attenuationColor", Vec4(1), "_AttenuationColor");
    color("KHR_materials_specular", "specularColorFactor", Vec4(1), "_SpecularColor");
    const Value& coat = Extension(extensions, "KHR_materials_clearcoat");
    if (coat.IsObject()) {
      look_.values["_ClearcoatNormalScale"] = NumberOr(Member(Member(coat, "clearcoatNormalTexture"), "scale"), 1);
    }
    // Without a specular extension the dielectric reflects as much as its index of refraction says.
    if (std::ranges::count(look_.keywords, "_SPECULAR") != 0) {
      look_.values.try_emplace("_Ior", 1.5f);
      look_.values.try_emplace("_Specular", 1.0f);
      look_.values.try_emplace("_SpecularColor", kWhite);
    }
  }

  /// The index of the picture, or -1 for one in a format that cannot be read. A normal map whose picture turns out to
  /// be damaged is drawn as flat as one without a map, and a colour read from the same picture stays as it is, so
  /// each has a picture of its own.
  int PictureOf(int index, bool isNormalMap) {
    const tinygltf::Texture& texture = GltfFile::At(file_.model.textures, index, "texture");
    const auto [image, format] = SourceOf(texture);
    if (image < 0) {
      LeaveOut(index, format);
      return -1;
    }
    const auto [known, isNew] = pictures_.try_emplace({image, texture.sampler, isNormalMap}, result_.pictures.size());
    if (!isNew) return known->second;
    const bool isRequiredPacked =
        texture.source < 0 && std::ranges::count(file_.model.extensionsRequired, kPacked) != 0;
    if (IsMissing(image)) {
      // A file that requires the packed pictures is not to be shown without them, nor where one is not there.
      if (isRequiredPacked) {
        throw Error("{}, and the file requires the extension {}",
                    file_.MissingImageFile(image).value_or("a picture is not there"), kPacked);
      }
      return known->second = -1;
    }
    ModelData::Picture picture = Described(index);
    if (isNormalMap) picture.unread = kFlatNormal;
    picture.file = file_.ReadImage(image);
    // A KTX2 picture may hold what cannot be drawn; the model is better drawn without it than with a blank.
    if (DetectImageFormat(picture.file) == ImageFormat::Ktx2 || file_.model.images[image].mimeType == "image/ktx2") {
      try {
        CheckKtx2(picture.file);
      } catch (const Error& error) {
        // A file that requires the packed pictures is not to be shown without them.
        if (isRequiredPacked) {
          throw Error("the picture \"{}\" cannot be drawn, and the file requires the extension {}: {}",
                      NameOf(image).substr(0, 80), kPacked, error.what());
        }
        LogWarning("The picture \"{}\" cannot be drawn: {}; the model is drawn without it", NameOf(image).substr(0, 80),
                   error.what());
        return known->second = -1;
      }
    }
    result_.pictures.push_back(std::move(picture));
    return known->second;
  }

  /// Whether the file of an image is not there or holds nothing, which the model is drawn without, as where its
  /// maps have no picture; said once for each image.
  bool IsMissing(int image) {
    const std::optional<std::string> missing = file_.MissingImageFile(image);
    if (missing && missingImages_.insert(image).second) {
      result_.faults.push_back(fmt::format("{}; the model is drawn without it", *missing));
    }
    return missing.has_value();
  }

  /// Says once for each extension that a texture without a picture that can be read is left out, or refuses the file
  /// that requires the extension that names its picture.
  void LeaveOut(int texture, std::string_view format) {
    if (!format.empty() && std::ranges::count(file_.model.extensionsRequired, format) != 0) {
      throw Error(
          "the texture {} has its picture only in a format that cannot be read, and the file requires the extension {}",
          texture, format);
    }
    if (!unreadFormats_.insert(std::string(format)).second) return;
    if (format.empty()) {
      LogWarning("The model's texture {} has no picture in a format that can be read", texture);
    } else {
      LogWarning("The model's pictures of the extension {} cannot be read; it is drawn without them", format);
    }
  }

  /// Packed pictures, which are read where they hold what can be drawn.
  static constexpr std::string_view kPacked = "KHR_texture_basisu";
  /// Extensions that give a texture a picture in a format that is not read; its own source stands in for it.
  static constexpr std::string_view kUnreadFormats[] = {"EXT_texture_webp", "MSFT_texture_dds"};

  struct Source {
    int image = -1;
    std::string_view format;  ///< The extension that names a picture that cannot be read, without another.
  };

  /// The texture's picture: a texture whose only picture is a packed one names it in its extension.
  Source SourceOf(const tinygltf::Texture& texture) const {
    if (texture.source >= 0) return {texture.source};
    const Value& packed = Member(Extension(texture.extensions, std::string(kPacked)), "source");
    const int image = packed.IsInt() ? packed.GetNumberAsInt() : -1;
    if (image >= 0 && image < std::ssize(file_.model.images)) return {image};
    for (const std::string_view format : kUnreadFormats) {
      if (texture.extensions.contains(std::string(format))) return {-1, format};
    }
    return {-1, packed.IsInt() ? kPacked : std::string_view()};
  }

  /// What the file says of an image, for messages.
  std::string NameOf(int image) const {
    const tinygltf::Image& source = GltfFile::At(file_.model.images, image, "image");
    if (!source.uri.empty() && !source.uri.starts_with("data:")) return source.uri;
    return source.name.empty() ? fmt::format("Image {}", image) : source.name;
  }

  /// A picture's name and sampling, without its pixels.
  ModelData::Picture Described(int index) const {
    const tinygltf::Texture& texture = GltfFile::At(file_.model.textures, index, "texture");
    const int image = SourceOf(texture).image;
    // A picture made from one that cannot be read is named after its texture.
    const std::string& name = image < 0 ? "" : GltfFile::At(file_.model.images, image, "image").name;
    ModelData::Picture picture{.name = !name.empty() ? name
                                       : image < 0   ? fmt::format("Texture {}", index)
                                                     : fmt::format("Image {}", image)};
    if (texture.sampler >= 0) {
      const tinygltf::Sampler& sampler = GltfFile::At(file_.model.samplers, texture.sampler, "sampler");
      picture.wrapU = ToWrapMode(sampler.wrapS);
      picture.wrapV = ToWrapMode(sampler.wrapT);
      ReadFilters(sampler, picture);
    }
    return picture;
  }

  GltfFile& file_;
  ModelData& result_;
  ModelData::Look look_;
  std::map<std::string, Coordinates> coordinates_;      ///< By property.
  std::map<std::tuple<int, int, bool>, int> pictures_;  ///< By image, sampler and whether a normal map reads it.
  std::set<std::string> unreadFormats_;                 ///< Those said to be left out, by extension.
  std::set<int> missingImages_;                         ///< Those said to be missing.
};

}  // namespace

void ReadGltfMaterials(GltfFile& file, ModelData& result) {
  MaterialReader reader(file, result);
  for (const tinygltf::Material& material : file.model.materials) {
    ModelData::Look look = reader.Read(material);
    if (look.name.empty()) look.name = fmt::format("Material {}", result.looks.size());
    result.looks.push_back(std::move(look));
  }
  const Value& variants = Member(Extension(file.model.extensions, "KHR_materials_variants"), "variants");
  for (int i = 0; i < static_cast<int>(variants.ArrayLen()); ++i) {
    const Value& name = Member(variants.Get(i), "name");
    result.variants.push_back(name.IsString() ? name.Get<std::string>().substr(0, 200) : fmt::format("Variant {}", i));
  }
  // For triangles that name no material: the format's own default.
  result.looks.push_back(
      {.name = "Default", .values = {{"_Color", kWhite}, {"_Metallic", 1.0f}, {"_Glossiness", 0.0f}}});
}

}  // namespace veltora
