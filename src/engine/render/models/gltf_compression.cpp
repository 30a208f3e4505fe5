#include <draco/compression/decode.h>
#include <meshoptimizer.h>

#include "engine/render/models/gltf_file.h"

namespace veltora {
namespace {

using tinygltf::Value;

std::size_t SizeOf(const Value& value, std::string_view what) {
  if (!value.IsNumber() || !(value.GetNumberAsDouble() >= 0 && value.GetNumberAsDouble() < 0x1p40)) {
    throw Error("the compressed {} is not a size", what);
  }
  return static_cast<std::size_t>(value.GetNumberAsDouble());
}

/// The values of one attribute of a decoded mesh, point by point, as its accessor stores them: whole numbers stay
/// whole, so that a normalized accessor scales them as it would stored ones.
std::vector<double> ValuesOf(const draco::Mesh& mesh, const draco::PointAttribute& attribute, int components) {
  const bool isFloat = attribute.data_type() == draco::DT_FLOAT32 || attribute.data_type() == draco::DT_FLOAT64;
  std::vector<double> numbers(std::size_t{mesh.num_points()} * components);
  std::array<double, 4> floats{};
  std::array<std::int64_t, 4> integers{};
  for (draco::PointIndex point(0); point < mesh.num_points(); ++point) {
    const draco::AttributeValueIndex value = attribute.mapped_index(point);
    const bool read = isFloat ? attribute.ConvertValue<double>(value, components, floats.data())
                              : attribute.ConvertValue<std::int64_t>(value, components, integers.data());
    if (!read) throw Error("a compressed attribute lacks a value");
    for (int i = 0; i < components; ++i) {
      numbers[point.value() * components + i] = isFloat ? floats[i] : static_cast<double>(integers[i]);
    }
  }
  return numbers;
}

void UnpackDracoPrimitive(GltfFile& file, const tinygltf::Primitive& primitive, const Value& compression) {
  const int viewIndex = ToInt(SizeOf(Member(compression, "bufferView"), "buffer view"));
  const std::string_view bytes = file.View(viewIndex);
  draco::DecoderBuffer buffer;
  buffer.Init(bytes.data(), bytes.size());
  draco::Decoder decoder;
  auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
  if (!decoded.ok() || !decoded.value()) throw Error("a compressed mesh cannot be decoded");
  const draco::Mesh& mesh = *decoded.value();
  file.Spend(std::size_t{mesh.num_faces()} * 3);

  if (primitive.indices < 0) throw Error("a compressed mesh names no indices");
  const tinygltf::Accessor& indices = GltfFile::At(file.model.accessors, primitive.indices, "accessor");
  if (indices.count != std::size_t{mesh.num_faces()} * 3) throw Error("a compressed mesh has another count of indices");
  std::vector<double> order;
  order.reserve(indices.count);
  for (draco::FaceIndex face(0); face < mesh.num_faces(); ++face) {
    for (const draco::PointIndex point : mesh.face(face)) order.push_back(point.value());
  }
  file.SetAccessorNumbers(primitive.indices, std::move(order));

  const Value& attributes = Member(compression, "attributes");
  for (const std::string& name : attributes.Keys()) {
    const auto accessorIndex = primitive.attributes.find(name);
    if (accessorIndex == primitive.attributes.end()) continue;
    const tinygltf::Accessor& accessor = GltfFile::At(file.model.accessors, accessorIndex->second, "accessor");
    const draco::PointAttribute* attribute =
        mesh.GetAttributeByUniqueId(static_cast<std::uint32_t>(SizeOf(attributes.Get(name), "attribute")));
    const int components = tinygltf::GetNumComponentsInType(accessor.type);
    if (!attribute || components < 1 || components > 4 || accessor.count != mesh.num_points()) {
      throw Error("the compressed attribute {} does not match its accessor", name);
    }
    file.Spend(accessor.count * components);
    file.SetAccessorNumbers(accessorIndex->second, ValuesOf(mesh, *attribute, components));
  }
}

/// Leaves a message for anything that the decoder would otherwise take on trust.
void UnpackMeshoptView(GltfFile& file, int viewIndex, const Value& compression) {
  const std::size_t count = SizeOf(Member(compression, "count"), "count");
  const std::size_t stride = SizeOf(Member(compression, "byteStride"), "stride");
  const std::string mode = Member(compression, "mode").IsString() ? Member(compression, "mode").Get<std::string>() : "";
  const Value& filterValue = Member(compression, "filter");
  const std::string filter = filterValue.IsString() ? filterValue.Get<std::string>() : "NONE";
  const bool isIndexes = mode == "TRIANGLES" || mode == "INDICES";
  if (mode != "ATTRIBUTES" && !isIndexes) throw Error("\"{}\" is no way to compress a buffer view", mode.substr(0, 40));
  if (isIndexes ? stride != 2 && stride != 4 : stride == 0 || stride > 256 || stride % 4 != 0) {
    throw Error("a compressed buffer view has the stride {}", stride);
  }
  if (mode == "TRIANGLES" && count % 3 != 0) throw Error("a compressed list of triangles is not in threes");
  file.Spend(count * stride / 4 + 1);

  const int bufferIndex = ToInt(SizeOf(Member(compression, "buffer"), "buffer"));
  const std::vector<unsigned char>& buffer = GltfFile::At(file.model.buffers, bufferIndex, "buffer").data;
  const std::size_t offset = SizeOf(Member(compression, "byteOffset"), "offset");
  const std::size_t length = SizeOf(Member(compression, "byteLength"), "length");
  if (offset > buffer.size() || length > buffer.size() - offset) {
    throw Error("compressed buffer view {} lies outside its buffer", viewIndex);
  }
  std::string bytes(count * stride, '\0');
  const unsigned char* source = buffer.data() + offset;
  const int failure = mode == "ATTRIBUTES"  ? meshopt_decodeVertexBuffer(bytes.data(), count, stride, source, length)
                      : mode == "TRIANGLES" ? meshopt_decodeIndexBuffer(bytes.data(), count, stride, source, length)
                                            : meshopt_decodeIndexSequence(bytes.data(), count, stride, source, length);
  if (failure != 0) throw Error("compressed buffer view {} cannot be decoded", viewIndex);

  if (filter == "OCTAHEDRAL" && mode == "ATTRIBUTES" && (stride == 4 || stride == 8)) {
    meshopt_decodeFilterOct(bytes.data(), count, stride);
  } else if (filter == "QUATERNION" && mode == "ATTRIBUTES" && stride == 8) {
    meshopt_decodeFilterQuat(bytes.data(), count, stride);
  } else if (filter == "EXPONENTIAL" && mode == "ATTRIBUTES") {
    meshopt_decodeFilterExp(bytes.data(), count, stride);
  } else if (filter != "NONE") {
    throw Error("the filter \"{}\" does not fit compressed buffer view {}", filter.substr(0, 40), viewIndex);
  }
  if (mode == "ATTRIBUTES") file.model.bufferViews[viewIndex].byteStride = stride;
  file.SetViewBytes(viewIndex, std::move(bytes));
}

}  // namespace

void UnpackGltfCompression(GltfFile& file) {
  for (int view = 0; view < std::ssize(file.model.bufferViews); ++view) {
    const auto& extensions = file.model.bufferViews[view].extensions;
    if (const auto found = extensions.find("EXT_meshopt_compression"); found != extensions.end()) {
      UnpackMeshoptView(file, view, found->second);
    }
  }
  for (const tinygltf::Mesh& mesh : file.model.meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      if (const auto found = primitive.extensions.find("KHR_draco_mesh_compression");
          found != primitive.extensions.end()) {
        UnpackDracoPrimitive(file, primitive, found->second);
      }
    }
  }
}

}  // namespace veltora
