/*
 * Checks the vertex and index lists of a mesh, keeps them in memory, and copies them to graphics
 * buffers when they are needed for drawing. SetData and SetMorphed reject lists that do not fit
 * before they change anything, then call Measure, which works out the boxes and raises the
 * revision. Submit compares that revision with the uploaded one and calls Upload when they differ,
 * so a change waits until the next draw. Measure and Submit use the indexes unchecked and rely on
 * the checks in SetData.
 */
#include "engine/render/assets/mesh.h"

#include <GLES3/gl3.h>

#include "engine/core/log.h"
#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"

namespace veltora {
namespace {

/// The locations in prelude.glsl.
enum Attribute : GLuint { kPosition, kNormal, kTangent, kUv, kUv2, kColor, kJoints, kJointWeights, kUv3, kUv4 };

template <class T>
std::size_t ByteSize(const std::vector<T>& list) {
  return list.size() * sizeof(T);
}

void PointAt(Attribute attribute, int floats, std::size_t offset) {
  glEnableVertexAttribArray(attribute);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the buffer offset, passed as a pointer
  glVertexAttribPointer(attribute, floats, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
}

/// Returns where the next list goes.
template <class T>
std::size_t UploadAttribute(Attribute attribute, const std::vector<T>& list, std::size_t offset) {
  if (list.empty()) {
    // With its array off, the shader reads the attribute's constant value instead. An earlier
    // upload of this mesh may have switched the array on.
    glDisableVertexAttribArray(attribute);
    return offset;
  }
  glBufferSubData(GL_ARRAY_BUFFER, offset, ByteSize(list), list.data());
  // The component count follows from the element type, so a Vec3 gives 12 / 4 = 3. This holds only
  // for types made of floats alone.
  PointAt(attribute, sizeof(T) / sizeof(float), offset);
  return offset + ByteSize(list);
}

void CheckTriangles(const MeshData& data) {
  if (!data.topologies.empty() && data.topologies.size() != data.subMeshes.size()) {
    throw Error("A mesh of {} sub-meshes says what {} of them draw", data.subMeshes.size(), data.topologies.size());
  }
  for (std::size_t i = 0; i < data.subMeshes.size(); ++i) {
    const auto& indexes = data.subMeshes[i];
    const MeshTopology topology = data.TopologyOf(i);
    if (topology == MeshTopology::Triangles && indexes.size() % 3 != 0) {
      throw Error("A list of {} indexes is not made of triangles", indexes.size());
    }
    if (topology == MeshTopology::Lines && indexes.size() % 2 != 0) {
      throw Error("A list of {} indexes is not made of lines", indexes.size());
    }
    // The test for emptiness comes first because the maximum of an empty range is undefined. A
    // sub-mesh without indexes is allowed, even in a mesh without vertices.
    if (!indexes.empty() && std::ranges::max(indexes) >= data.positions.size()) {
      throw Error("Index {} is out of range in a mesh of {} vertices", std::ranges::max(indexes),
                  data.positions.size());
    }
  }
}

void CheckJoints(const MeshData& data) {
  if (data.joints.size() != data.jointWeights.size())
    throw Error("A mesh has joints and weights for different vertices");
  const auto jointCount = static_cast<float>(data.bindPoses.size());
  for (std::size_t i = 0; i < data.joints.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      const float joint = data.joints[i][k];
      // Joints are stored as floats, so a usable one must be whole and in range: with 3 bind
      // poses, 2 passes while 3 and 1.5 throw. The negated form rejects NaN too. A joint of weight
      // 0 is not checked, since Measure skips it.
      if (data.jointWeights[i][k] != 0 && !(joint >= 0 && joint < jointCount && joint == std::floor(joint))) {
        throw Error("A vertex is bound to joint {} of {}", joint, data.bindPoses.size());
      }
    }
  }
}

void CheckMorphTargets(const MeshData& data) {
  for (const MorphTarget& target : data.morphTargets) {
    for (const std::size_t size :
         {target.positions.size(), target.normals.size(), target.tangents.size(), target.uv.size(), target.uv2.size(),
          target.uv3.size(), target.uv4.size(), target.colors.size()}) {
      if (size != 0 && size != data.positions.size()) {
        throw Error("A morph target of a mesh of {} vertices was given a list of {}", data.positions.size(), size);
      }
    }
  }
}

Bounds BoundsOf(const std::vector<Vec3>& positions) {
  if (positions.empty()) return {};
  Vec3 min = positions.front(), max = min;
  for (const Vec3& position : positions) {
    min = glm::min(min, position);
    max = glm::max(max, position);
  }
  return Bounds::FromCorners(min, max);
}

}  // namespace

// Adds each triangle's unnormalised cross product to its three corners and scales the sums to
// length 1 at the end. The length of a cross product is twice the triangle's area, so a triangle
// of area 2 pulls a shared vertex four times as hard as one of area 0.5. Lines and points
// contribute nothing. The check comes before the old normals are overwritten, so a list that it
// rejects leaves them as they were.
void MeshData::RecalculateNormals() {
  CheckTriangles(*this);
  normals.assign(positions.size(), Vec3(0));
  for (std::size_t subMesh = 0; subMesh < subMeshes.size(); ++subMesh) {
    if (TopologyOf(subMesh) != MeshTopology::Triangles) continue;
    const auto& indexes = subMeshes[subMesh];
    for (std::size_t first = 0; first < indexes.size(); first += 3) {
      const Vec3 corner = positions[indexes[first]];
      const Vec3 normal = glm::cross(positions[indexes[first + 1]] - corner, positions[indexes[first + 2]] - corner);
      for (std::size_t i = first; i < first + 3; ++i) normals[indexes[i]] += normal;
    }
  }
  for (Vec3& normal : normals) {
    const float length = glm::length(normal);
    // A vertex in no triangle, or one whose normals cancel out, has a sum of length 0, and
    // dividing by that would give NaN.
    normal = length > 0 ? normal / length : kUp;
  }
}

void Mesh::Describe(TypeBuilder<Mesh>&) {}

void Mesh::SetData(MeshData data) {
  for (const std::size_t size : {data.normals.size(), data.tangents.size(), data.uv.size(), data.uv2.size(),
                                 data.uv3.size(), data.uv4.size(), data.colors.size(), data.joints.size()}) {
    if (size != 0 && size != data.positions.size()) {
      throw Error("A mesh of {} vertices was given a list of {}", data.positions.size(), size);
    }
  }
  CheckTriangles(data);
  CheckJoints(data);
  CheckMorphTargets(data);
  // The checks read the argument and come before this move, so a list that they reject leaves the
  // mesh as it was.
  data_ = std::move(data);
  defines_.clear();
  if (!data_.colors.empty()) defines_ += "#define VERTEX_COLORS\n";
  if (!data_.tangents.empty()) defines_ += "#define TANGENTS\n";
  // Parts without tangents of their own carry a w of 0, and their frame is worked out where they are drawn.
  if (std::ranges::any_of(data_.tangents, [](const Vec4& tangent) { return tangent.w == 0; })) {
    defines_ += "#define TANGENTS_IN_PART\n";
  }
  if (!data_.uv3.empty() || !data_.uv4.empty()) defines_ += "#define MORE_UV_SETS\n";
  // A point's size is the vertex shader's to give.
  if (std::ranges::count(data_.topologies, MeshTopology::Points) != 0) defines_ += "#define POINTS\n";
  if (IsSkinned()) {
    // A mesh of 256 joints still gets SKINNED and one of 257 does not. Either way IsSkinned stays
    // true and Measure fills the joint boxes.
    if (std::ssize(data_.bindPoses) <= MeshData::kMaxJoints) {
      defines_ += "#define SKINNED\n";
    } else {
      LogWarning("A mesh has {} joints, more than the {} that the graphics device bends; it is bent on the processor",
                 data_.bindPoses.size(), MeshData::kMaxJoints);
    }
  }
  Measure();
}

// Positions, normals and tangents must match in length exactly, so an empty list passes only where
// the mesh has none. Since the vertex count stays the same, the indexes and joints that SetData
// checked remain valid and are not checked again.
void Mesh::SetMorphed(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec4> tangents,
                      MorphedSurface surface) {
  const auto fits = [](const auto& list, const auto& now) { return list.empty() || list.size() == now.size(); };
  if (positions.size() != data_.positions.size() || normals.size() != data_.normals.size() ||
      tangents.size() != data_.tangents.size() || !fits(surface.uv, data_.uv) || !fits(surface.uv2, data_.uv2) ||
      !fits(surface.uv3, data_.uv3) || !fits(surface.uv4, data_.uv4) || !fits(surface.colors, data_.colors)) {
    throw Error("A morphed mesh was given lists of other lengths");
  }
  data_.positions = std::move(positions);
  data_.normals = std::move(normals);
  data_.tangents = std::move(tangents);
  const auto replace = [](auto& now, auto& list) {
    if (!list.empty()) now = std::move(list);
  };
  replace(data_.uv, surface.uv);
  replace(data_.uv2, surface.uv2);
  replace(data_.uv3, surface.uv3);
  replace(data_.uv4, surface.uv4);
  replace(data_.colors, surface.colors);
  Measure();
}

const Bounds& Mesh::SubMeshBounds(int subMesh) const {
  return subMesh >= 0 && subMesh < std::ssize(subMeshBounds_) ? subMeshBounds_[subMesh] : bounds_;
}

void Mesh::Measure() {
  bounds_ = BoundsOf(data_.positions);
  subMeshBounds_.clear();
  for (const std::vector<std::uint32_t>& indexes : data_.subMeshes) {
    std::optional<Bounds> bounds;
    for (const std::uint32_t index : indexes) {
      const Vec3& position = data_.positions[index];
      bounds ? bounds->Include(position) : void(bounds = Bounds{position, Vec3(0)});
    }
    subMeshBounds_.push_back(bounds.value_or(bounds_));
  }
  // A joint that moves no vertex keeps nullopt, which tells it apart from one whose box is a
  // single point.
  jointBounds_.assign(IsSkinned() ? data_.bindPoses.size() : 0, std::nullopt);
  for (std::size_t i = 0; i < data_.joints.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      if (data_.jointWeights[i][k] == 0) continue;
      std::optional<Bounds>& bounds = jointBounds_[static_cast<std::size_t>(data_.joints[i][k])];
      bounds ? bounds->Include(data_.positions[i]) : void(bounds = Bounds{data_.positions[i], Vec3(0)});
    }
  }
  ++revision_;
  MarkPictureChanged();
}

std::string_view Mesh::Defines() const { return defines_; }

void Mesh::Upload() const {
  const GLenum usage = vertexArray_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  if (!vertexArray_) {
    vertexArray_.Create(GpuHandle::Kind::VertexArray);
    vertices_.Create(GpuHandle::Kind::Buffer);
    indexes_.Create(GpuHandle::Kind::Buffer);
  }
  // The vertex array comes first, since the attribute pointers and the index buffer binding below
  // are stored in it.
  glBindVertexArray(vertexArray_.Name());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.Name());
  const std::size_t size = ByteSize(data_.positions) + ByteSize(data_.normals) + ByteSize(data_.tangents) +
                           ByteSize(data_.uv) + ByteSize(data_.uv2) + ByteSize(data_.colors) + ByteSize(data_.joints) +
                           ByteSize(data_.jointWeights) + ByteSize(data_.uv3) + ByteSize(data_.uv4);
  // Recorded before the memory is asked for, so a failed upload also counts as done. Submit then
  // skips the mesh instead of trying and logging again on every draw.
  uploadedRevision_ = revision_;
  // Running byte offsets with the total at the end: sub-meshes of 6 and 3 indexes give 0, 24, 36.
  indexOffsets_.assign(1, 0);
  for (const auto& indexes : data_.subMeshes) indexOffsets_.push_back(indexOffsets_.back() + ByteSize(indexes));
  isOnDevice_ = GpuMade([&] { glBufferData(GL_ARRAY_BUFFER, size, nullptr, usage); });
  if (isOnDevice_) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexes_.Name());
    isOnDevice_ = GpuMade([&] { glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexOffsets_.back(), nullptr, usage); });
  }
  if (!isOnDevice_) {
    // Buffers without storage must not be drawn from. A change of the mesh tries again.
    LogError("{}: the graphics device has no memory for a mesh of {} vertices, so it is not drawn", name,
             data_.positions.size());
    return;
  }
  std::size_t offset = UploadAttribute(kUv, data_.uv, 0);
  offset = UploadAttribute(kUv2, data_.uv2, offset);
  // Without a second set, kUv2 reads the first, which lies at offset 0 because it is uploaded
  // first. This must follow the upload of uv2, which switches the array off when that list is
  // empty.
  if (data_.uv2.empty() && !data_.uv.empty()) PointAt(kUv2, 2, 0);
  offset = UploadAttribute(kPosition, data_.positions, offset);
  offset = UploadAttribute(kNormal, data_.normals, offset);
  offset = UploadAttribute(kTangent, data_.tangents, offset);
  offset = UploadAttribute(kColor, data_.colors, offset);
  offset = UploadAttribute(kJoints, data_.joints, offset);
  offset = UploadAttribute(kJointWeights, data_.jointWeights, offset);
  offset = UploadAttribute(kUv3, data_.uv3, offset);
  UploadAttribute(kUv4, data_.uv4, offset);
  // These constants are read where the normal or colour array is off: a normal towards -z, and
  // white. They belong to the context and not to the vertex array, so they outlast the drawing of
  // this mesh.
  glVertexAttrib3f(kNormal, 0, 0, -1);
  glVertexAttrib4f(kColor, 1, 1, 1, 1);

  for (std::size_t i = 0; i < data_.subMeshes.size(); ++i) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, indexOffsets_[i], ByteSize(data_.subMeshes[i]), data_.subMeshes[i].data());
  }
}

void Mesh::Submit(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount() || data_.subMeshes[subMesh].empty()) return;
  if (!vertexArray_ || uploadedRevision_ != revision_) Upload();
  if (!isOnDevice_) return;
  glBindVertexArray(vertexArray_.Name());
  const MeshTopology topology = data_.TopologyOf(subMesh);
  const GLenum mode = topology == MeshTopology::Lines    ? GL_LINES
                      : topology == MeshTopology::Points ? GL_POINTS
                                                         : GL_TRIANGLES;
  // The last vertex number cannot wrap below 0: this sub-mesh has indexes, and each was checked to
  // be below the vertex count. The pointer argument is a byte offset into the index buffer that
  // the vertex array holds.
  glDrawRangeElements(mode, 0, data_.positions.size() - 1, data_.subMeshes[subMesh].size(), GL_UNSIGNED_INT,
                      reinterpret_cast<const void*>(indexOffsets_[subMesh]));  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace veltora
