#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/geometry.h"
#include "engine/render/gpu/gpu_handle.h"

namespace veltora {

/// How far the vertices move towards one shape of the mesh at full weight. Each list is empty or one a vertex.
struct MorphTarget {
  std::string name;
  std::vector<Vec3> positions, normals, tangents;
  std::vector<Vec2> uv, uv2, uv3, uv4;
  std::vector<Vec4> colors;  ///< In linear light, with the alpha.
};

/// The texture coordinates and colours of a mesh at some weights of its morph targets; a list that no target moves
/// stays empty.
struct MorphedSurface {
  std::vector<Vec2> uv, uv2, uv3, uv4;
  std::vector<Color> colors;
};

/// What the indexes of a sub-mesh draw: three a triangle, two a line one pixel wide, or one a point of one pixel.
enum class MeshTopology { Triangles, Lines, Points };

/// Each list beside `positions` is either empty or as long as it. Front faces wind clockwise.
struct MeshData {
  /// The most joints that bend a mesh on the graphics device; its renderer bends one with more itself.
  static constexpr int kMaxJoints = 256;

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec4> tangents;  ///< v runs along cross(normal, tangent) * w; a w of 0 leaves the frame to the shader.
  std::vector<Vec2> uv;
  std::vector<Vec2> uv2;       ///< Lightmaps. Shaders see `uv` here when it is empty.
  std::vector<Vec2> uv3, uv4;  ///< Further sets, which few meshes have, for the textures that name them.
  std::vector<Color> colors;
  std::vector<std::vector<std::uint32_t>> subMeshes;  ///< Three indexes a triangle; one list for each material slot.
  /// What each sub-mesh draws; empty when all of them are triangles.
  std::vector<MeshTopology> topologies;
  /// Four joints a vertex, as whole numbers below the count of `bindPoses`, and their weights, which sum to 1.
  std::vector<Vec4> joints, jointWeights;
  /// For each joint: from the mesh to the joint as it stood when the mesh was bound to it.
  std::vector<Mat4> bindPoses;
  std::vector<MorphTarget> morphTargets;
  std::vector<float> morphWeights;  ///< Those that the mesh is shown at unless its renderer says otherwise.

  /// Gives each vertex the mean of its triangles' normals, weighted by area. Throws for an index out of range.
  void RecalculateNormals();
  MeshTopology TopologyOf(std::size_t subMesh) const {
    return subMesh < topologies.size() ? topologies[subMesh] : MeshTopology::Triangles;
  }
};

/// Triangles that can be drawn. They go to the graphics device when they first are.
class Mesh final : public Asset {
 public:
  Mesh() = default;
  explicit Mesh(MeshData data) { SetData(std::move(data)); }

  const MeshData& Data() const { return data_; }
  /// Throws, changing nothing, for a list of the wrong length or an index out of range.
  void SetData(MeshData data);
  int SubMeshCount() const { return static_cast<int>(data_.subMeshes.size()); }
  const Bounds& LocalBounds() const { return bounds_; }
  /// The box round the vertices that a sub-mesh's triangles use; the whole mesh's for one that does not exist.
  const Bounds& SubMeshBounds(int subMesh) const;
  bool IsSkinned() const { return !data_.joints.empty(); }
  /// For each joint, in the pose that the mesh was bound in, the box round the vertices that it moves.
  const std::vector<std::optional<Bounds>>& JointBounds() const { return jointBounds_; }
  /// Replaces what morphing changes; the lists must be as long as before, and those of `surface` too where they are
  /// not empty.
  void SetMorphed(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec4> tangents,
                  MorphedSurface surface = {});
  /// Grows with every change.
  std::uint64_t Revision() const { return revision_; }

  /// For the renderer: VERTEX_COLORS, TANGENTS, MORE_UV_SETS, SKINNED and POINTS, as far as it has them.
  std::string_view Defines() const;
  /// For the renderer: draws with the current program. A sub-mesh that does not exist draws nothing.
  void Submit(int subMesh) const;

  static void Describe(TypeBuilder<Mesh>& type);
  static int LiveCount() { return LiveCounter<Mesh>::Count(); }

 private:
  void Upload() const;

  MeshData data_;
  void Measure();

  Bounds bounds_;
  std::vector<Bounds> subMeshBounds_;
  std::vector<std::optional<Bounds>> jointBounds_;
  std::string defines_;
  std::uint64_t revision_ = 0;
  mutable std::uint64_t uploadedRevision_ = 0;
  mutable bool isOnDevice_ = false;  ///< The driver had the memory for the buffers of the uploaded revision.
  mutable GpuHandle vertexArray_, vertices_, indexes_;
  mutable std::vector<std::size_t> indexOffsets_;
  LiveCounter<Mesh> live_;
};

}  // namespace veltora
