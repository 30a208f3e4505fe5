#pragma once

#include "engine/render/assets/mesh.h"

namespace veltora {

enum class Primitive {
  Quad,    ///< A unit square in x and y, seen from -z.
  Cube,    ///< Of side 1.
  Sphere,  ///< Of diameter 1, with equirectangular texture coordinates.
  Plane,   ///< 10 x 10 in x and z, seen from above.
};

/// Joins `columns` x `rows` cells of vertices from `first` on, laid out row after row, into the triangles of the first
/// sub-mesh. When a row steps along `a` and the rows follow each other along `b`, the front faces along cross(b, a).
void AddGrid(MeshData& data, std::uint32_t first, std::uint32_t columns, std::uint32_t rows);

/// The shared mesh, centred on the origin.
Ref<Mesh> PrimitiveMesh(Primitive primitive);

}  // namespace veltora
