/*
 * Builds basic shapes as vertex and index lists, and keeps one mesh of each for everyone who asks.
 * PrimitiveMesh makes a shape on its first request, with triangles from AddGrid. Callers share the
 * mesh, so a change to it shows wherever that shape is used.
 */
#include "engine/render/assets/primitives.h"

#include "engine/core/value_types.h"

namespace veltora {
namespace {

struct PrimitiveMeshes {
  std::map<Primitive, Ref<Mesh>> made;
};

void AddSquare(MeshData& data, Vec3 center, Vec3 right, Vec3 up) {
  // Called before the corners exist: the vertex count at this point is the number of the first
  // corner pushed below. The corners then follow the grid's order, row after row.
  AddGrid(data, data.positions.size(), 1, 1);
  for (const Vec2& uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
    data.positions.push_back(center + right * (uv.x - 0.5f) + up * (uv.y - 0.5f));
    data.normals.push_back(Normalized(glm::cross(up, right)));
    data.uv.push_back(uv);
  }
}

void AddCube(MeshData& data) {
  for (const Vec3& normal : {kRight, -kRight, kUp, -kUp, kForward, -kForward}) {
    // This must not be parallel to the normal, or their cross product is zero.
    const Vec3 up = normal.y == 0 ? kUp : kForward;
    AddSquare(data, normal * 0.5f, glm::cross(normal, up), up);
  }
}

void AddSphere(MeshData& data) {
  constexpr int kColumns = 48, kRows = 24;
  AddGrid(data, 0, kColumns, kRows);
  for (int row = 0; row <= kRows; ++row) {
    // Both ends of a row are made, 49 vertices for 48 columns: they share a position but need a u
    // of 0 and of 1.
    for (int column = 0; column <= kColumns; ++column) {
      const Vec2 uv = Vec2(column, row) / Vec2(kColumns, kRows);
      const float longitude = uv.x * 2 * kPi, latitude = (uv.y - 0.5f) * kPi;
      const Vec3 normal(-std::sin(longitude) * std::cos(latitude), std::sin(latitude),
                        std::cos(longitude) * std::cos(latitude));
      data.positions.push_back(normal * 0.5f);
      data.normals.push_back(normal);
      data.uv.push_back(uv);
    }
  }
}

}  // namespace

void AddGrid(MeshData& data, std::uint32_t first, std::uint32_t columns, std::uint32_t rows) {
  data.subMeshes.resize(1);
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      // With first at 4 and one column, low is 4 and high is 6, so the triangles are 4, 6, 5 and
      // 6, 7, 5.
      const std::uint32_t low = first + row * (columns + 1) + column, high = low + columns + 1;
      data.subMeshes[0].insert(data.subMeshes[0].end(), {low, high, low + 1, high, high + 1, low + 1});
    }
  }
}

Ref<Mesh> PrimitiveMesh(Primitive primitive) {
  Ref<Mesh>& mesh = Slot<PrimitiveMeshes>().made[primitive];
  if (mesh) return mesh;
  MeshData data;
  switch (primitive) {
    case Primitive::Quad:
      AddSquare(data, {}, kRight, kUp);
      break;
    case Primitive::Cube:
      AddCube(data);
      break;
    case Primitive::Sphere:
      AddSphere(data);
      break;
    case Primitive::Plane:
      AddSquare(data, {}, kRight * 10.0f, kForward * 10.0f);
      break;
  }
  mesh = MakeAsset<Mesh>(std::move(data));
  mesh->name = EnumName(primitive);
  return mesh;
}

}  // namespace veltora
