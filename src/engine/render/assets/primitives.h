#pragma once

#include "engine/render/assets/mesh.h"

namespace veltora {

enum class Primitive {
  Quad,    ///< A unit square in x and y, seen from -z.
  Cube,    ///< Of side 1.
  Sphere,  ///< Of diameter 1, with equirectangular texture coordinates.
  Plane,   ///< 10 x 10 in x and z, seen from above.
};

/// The shared mesh, centred on the origin.
Ref<Mesh> PrimitiveMesh(Primitive primitive);

}  // namespace veltora
