#pragma once

#include "engine/render/models/model_data.h"

namespace veltora {

/// The assets of a model, in the order of its data's lists.
struct ModelAssets {
  /// Takes the meshes, pictures and clips out of `data`; the nodes and each shape's looks stay. Main thread only.
  explicit ModelAssets(ModelData& data);

  std::vector<Ref<Texture>> textures;
  std::vector<Ref<Material>> materials;
  std::vector<Ref<Mesh>> meshes;
  std::vector<Ref<ModelClip>> clips;
};

}  // namespace veltora
