#include "maps/gps_map/map_picture_clip.h"

#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"
#include "maps/gps_map/gps_map.h"

namespace veltora {

void MapPictureClip::Describe(TypeBuilder<MapPictureClip>& type) { type.Fields(FIELD(map)); }

void MapPictureClip::ModifyMesh(GraphicMesh& mesh) {
  if (!map) return;
  const Ref<Rectangle> picture = map->Owner().Get<Rectangle>();
  if (!picture) return;
  // The picture's corners in this graphic's space, where the mesh lies: whatever turns or mirrors either, each side
  // keeps what lies towards the middle.
  std::array<Vec2, 4> corners{};
  const std::array<Vec3, 4> world = picture->WorldCorners();
  for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = Vec2(Owner().PointToLocal(world[i]));
  const Vec2 middle = (corners[0] + corners[2]) * 0.5f;
  std::array<Vec4, 4> sides{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec2 from = corners[i], to = corners[(i + 1) % corners.size()];
    Vec2 inward(from.y - to.y, to.x - from.x);
    if (glm::dot(inward, middle - from) < 0) inward = -inward;
    const float length = glm::length(inward);
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(glm::dot(inward, from))) return;
    inward /= length;
    sides[i] = Vec4(inward, 0, -glm::dot(inward, from));
  }
  for (const Vec4& side : sides) mesh.Clip(side);
}

void ClipToMapPicture(const Ref<UiGpsMap>& map, SceneObject& drawing) {
  for (const Ref<Graphic>& graphic : drawing.GetAllInChildren<Graphic>(Search::WithInactive)) {
    const Ref<MapPictureClip> clip = graphic->Owner().GetOrAdd<MapPictureClip>();
    if (clip->map != map) {
      clip->map = map;
      graphic->MarkMeshDirty();
    }
  }
}

}  // namespace veltora
