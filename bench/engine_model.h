#pragma once

#include "engine/render/drawing/stage.h"
#include "engine/render/lighting/environment.h"

// The model that drawing is measured on, and the view of it.
namespace veltora {

inline constexpr char kModel[] = "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
inline const Int2 kSize{1280, 720};
inline const Mat4 kView = ViewMatrix({350, 300, -600}, LookRotation({-350, -340, 600}));
inline const Mat4 kProjection = PerspectiveMatrix(40, 16.0f / 9, 10, 5000);

/// For a model that has not been turned into the engine's left-handed space.
inline const Mat4 kBareTransform = kProjection * kView * Compose({}, {}, {1, 1, -1});

}  // namespace veltora
