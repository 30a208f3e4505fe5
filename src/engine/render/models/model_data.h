#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/drawing/stage.h"
#include "engine/render/models/model_clip.h"

namespace veltora {

/// A model as read from its file, checked and in the engine's axes. Every index is in range.
struct ModelData {
  struct Picture {
    std::string name;
    std::string file;  ///< Still encoded.
    Bitmap pixels;     ///< Instead of a file, for a picture made while reading.
    FilterMode filterMode = FilterMode::Trilinear;
    std::optional<FilterMode> filterModeLarger;  ///< Where a picture shown larger is read otherwise.
    bool mipmaps = true;
    WrapMode wrapU = WrapMode::Repeat, wrapV = WrapMode::Repeat;
    Pixel unread{255, 255, 255, 255};  ///< What a file that cannot be decoded shows: a normal map's is flat.
  };
  struct Look {
    std::string name;
    std::string shader = "Standard";
    SurfaceMode mode = SurfaceMode::Opaque;
    ShaderValues values;
    std::map<std::string, int> pictures;  ///< By property.
    std::vector<std::string> keywords;
  };
  struct Shape {
    std::string name;
    MeshData data;
    std::vector<int> looks;  ///< One for each sub-mesh.
    /// For each sub-mesh, the looks that the model's variants give it, by variant.
    std::vector<std::map<int, int>> variantLooks;
  };
  struct Node {
    std::string name;  ///< Unique among its siblings.
    int parent = -1;   ///< An earlier node, or -1 for the model's root.
    Vec3 position;
    Quat rotation;
    Vec3 scale{1};
    int shape = -1;
    std::vector<int> joints;           ///< The nodes that bend its shape, one for each of the shape's bind poses.
    std::vector<float> morphWeights;   ///< Empty: the shape's own.
    std::optional<LightSource> light;  ///< Shining along the node's z axis; its place and direction are unused.
  };
  struct Clip {
    std::string name;
    std::vector<ModelTrack> tracks;
  };

  std::vector<Picture> pictures;
  std::vector<Look> looks;
  std::vector<Shape> shapes;
  std::vector<Node> nodes;
  std::vector<Clip> clips;
  std::vector<std::string> variants;  ///< Names of the looks that the whole model can take.
  /// Mistakes of the file that it is drawn in spite of, such as a picture that is not there, for content to tell.
  std::vector<std::string> faults;
};

/// Reads a .gltf or .glb file; z is negated, so a model that faced the viewer faces -z. `readRelative` gives the
/// files that it refers to. Throws for anything malformed.
/// Any thread may call it.
ModelData ReadGltf(std::string_view bytes, const std::function<std::string(std::string_view)>& readRelative);

/// glTF gives factors, vertex colours and lights in linear light.
Color FromLinearLight(Vec4 linear);

}  // namespace veltora
