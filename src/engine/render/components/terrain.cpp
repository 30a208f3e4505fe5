/*
 * Turns the brightness of a height picture into a grid mesh, which the renderer base then draws
 * like other meshes. Setting a field only drops the kept mesh; the next request for the height
 * field reads the picture's pixels back, samples them at the place of each vertex and builds the
 * mesh anew.
 */
#include "engine/render/components/terrain.h"

#include "engine/core/type_builder.h"
#include "engine/render/assets/primitives.h"

namespace veltora {
namespace {

float Brightness(Pixel pixel) { return (static_cast<float>(pixel.r) + pixel.g + pixel.b) / (3 * 255.0f); }

/// The picture's brightness at a fraction of its width and height, between its pixels' centres.
float Sampled(const Bitmap& picture, Vec2 fraction) {
  // Fraction 0 is the first pixel and 1 the last, so a width of 5 spans 4 steps: 0.3 gives 1.2, a
  // mix of pixels 1 and 2 with weight 0.2.
  const Vec2 at = glm::clamp(fraction, Vec2(0), Vec2(1)) * Vec2(picture.Width() - 1, picture.Height() - 1);
  const Int2 low = glm::min(Int2(at), picture.Size() - 1);
  const Int2 high = glm::min(low + 1, picture.Size() - 1);
  const Vec2 t = at - Vec2(low);
  const float bottom = glm::mix(Brightness(picture.At(low.x, low.y)), Brightness(picture.At(high.x, low.y)), t.x);
  const float top = glm::mix(Brightness(picture.At(low.x, high.y)), Brightness(picture.At(high.x, high.y)), t.x);
  return glm::mix(bottom, top, t.y);
}

}  // namespace

void Terrain::Describe(TypeBuilder<Terrain>& type) {
  type.Base<Renderer>();
  type.Fields(FIELD(heightmap), FIELD(size));
}

void Terrain::OnFieldsChanged() { mesh_ = nullptr; }

const Ref<Mesh>& Terrain::HeightField() {
  // The heights are read on the processor, not bound for drawing; a kept mesh depends on them all the same.
  if (heightmap) heightmap->NoteRead();
  const std::pair source{heightmap.Id(), heightmap ? heightmap->PixelRevision() : 0};
  if (mesh_ && builtFrom_ == source) return mesh_;
  builtFrom_ = source;
  const Bitmap picture = heightmap ? heightmap->ReadPixels() : Bitmap();
  // At least two samples a side, or the division by `samples - 1` below would be by zero. A
  // picture 513 pixels wide gets 257 vertices, which fall on every second pixel.
  const Int2 samples = picture.IsEmpty() ? Int2(2) : glm::clamp(picture.Size(), Int2(2), Int2(kMostVerticesAlongASide));
  MeshData data;
  for (int row = 0; row < samples.y; ++row) {
    for (int column = 0; column < samples.x; ++column) {
      const Vec2 uv = Vec2(column, row) / Vec2(samples - 1);
      const float height = picture.IsEmpty() ? 0 : Sampled(picture, uv);
      data.positions.emplace_back(uv.x * size.x, height * size.y, uv.y * size.z);
      data.uv.push_back(uv);
    }
  }
  AddGrid(data, 0, static_cast<std::uint32_t>(samples.x - 1), static_cast<std::uint32_t>(samples.y - 1));
  data.RecalculateNormals();
  mesh_ = MakeAsset<Mesh>(std::move(data));
  mesh_->name = Owner().name;
  return mesh_;
}

}  // namespace veltora
