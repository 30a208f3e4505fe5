#pragma once

#include "engine/render/components/camera.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

struct GraphicHit {
  Ref<Graphic> graphic;
  Ref<Camera> camera;  ///< None on an overlay.
};

/// The graphics that take a pointer at a screen point, from front to back.
std::vector<GraphicHit> GraphicsAt(Vec2 screenPoint);
std::optional<GraphicHit> TopGraphicAt(Vec2 screenPoint);

}  // namespace veltora
