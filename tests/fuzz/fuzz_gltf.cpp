// A glTF model, written as text or as a binary container, whose other files are missing. Its meshes are also checked
// as the engine takes them, morphed at their own weights, shape and surface, and bent by the joints of each node that
// shows one, as they stand in the model, mirroring or flattening it as they may.
#include <deque>

#include "engine/render/components/renderer.h"
#include "engine/render/models/model_data.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(gltf) {
  fuzz::Refusing([&] {
    ModelData model = ReadGltf(text, [](std::string_view path) -> std::string { throw Error("No file {}", path); });
    std::deque<Mesh> meshes;  // Meshes stay where they are made.
    for (ModelData::Shape& shape : model.shapes) {
      const Mesh& mesh = meshes.emplace_back(std::move(shape.data));
      std::vector<Vec3> positions, normals;
      std::vector<Vec4> tangents;
      Morph(mesh.Data(), mesh.Data().morphWeights, positions, normals, tangents);
      MorphSurface(mesh.Data(), mesh.Data().morphWeights);
    }
    // Each node's place in the model; a parent comes before its children.
    std::vector<Mat4> placed;
    for (const ModelData::Node& node : model.nodes) {
      const Mat4 own = Compose(node.position, node.rotation, node.scale);
      placed.push_back(node.parent >= 0 ? placed[static_cast<std::size_t>(node.parent)] * own : own);
    }
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
      const ModelData::Node& node = model.nodes[n];
      if (node.shape < 0 || node.joints.empty()) continue;
      const MeshData& data = meshes[static_cast<std::size_t>(node.shape)].Data();
      const Mat4 fromNode = glm::inverse(placed[n]);
      std::vector<Mat4> palette;
      for (std::size_t i = 0; i < data.bindPoses.size() && i < node.joints.size(); ++i) {
        palette.push_back(fromNode * placed[static_cast<std::size_t>(node.joints[i])] * data.bindPoses[i]);
      }
      std::vector<Vec3> positions, normals;
      std::vector<Vec4> tangents;
      Bend(data, palette, positions, normals, tangents);
    }
  });
}
