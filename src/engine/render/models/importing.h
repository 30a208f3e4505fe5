#pragma once

namespace veltora {

/// Lets content use pictures, glTF models, and "@builtin/Quad", "Cube", "Sphere" and "Plane".
void RegisterRenderImporters();

}  // namespace veltora
