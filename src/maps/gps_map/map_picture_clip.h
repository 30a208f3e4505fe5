#pragma once

#include "engine/ui/graphics/graphic.h"

namespace veltora {

class UiGpsMap;

/// Cuts the graphic beside it to the rectangle of the map picture that it is drawn over, so that a line or an area
/// ends where the picture ends, as the map keeps its markers to the places within it. The rectangle is read whenever
/// the mesh is built; without a map, or while the picture has no area, the graphic is drawn whole.
class MapPictureClip final : public MeshModifier {
 public:
  Ref<UiGpsMap> map;

  void ModifyMesh(GraphicMesh& mesh) override;
  static void Describe(TypeBuilder<MapPictureClip>& type);
};

/// Cuts every graphic on `drawing` and below it to the picture of `map`. Calling it again changes nothing.
void ClipToMapPicture(const Ref<UiGpsMap>& map, SceneObject& drawing);

}  // namespace veltora
