// A glTF model, written as text or as a binary container, whose other files are missing. Its meshes are also checked
// as the engine takes them, and morphed at their own weights, shape and surface.
#include "engine/render/components/renderer.h"
#include "engine/render/models/model_data.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(gltf) {
  fuzz::Refusing([&] {
    ModelData model = ReadGltf(text, [](std::string_view path) -> std::string { throw Error("No file {}", path); });
    for (ModelData::Shape& shape : model.shapes) {
      const Mesh mesh(std::move(shape.data));
      std::vector<Vec3> positions, normals;
      std::vector<Vec4> tangents;
      Morph(mesh.Data(), mesh.Data().morphWeights, positions, normals, tangents);
      MorphSurface(mesh.Data(), mesh.Data().morphWeights);
    }
  });
}
