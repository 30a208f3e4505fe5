#include <condition_variable>
#include <thread>

#include "engine/core/thread_pool.h"
#include "engine/formats/base64.h"
#include "engine/formats/json.h"
#include "engine/render/components/material_variants.h"
#include "support/captured_log.h"
#include "support/ktx2_file.h"
#include "support/test_app.h"
#include "support/test_stage.h"
#include "viewer/looks/material_switches.h"

namespace veltora {
namespace {

// A torus knot drawn for these tests, and the same file packed by two compressors.
const Path kKnots = VELTORA_SOURCE_DIR "/tests/engine/render/models";
const Path kModels = "/usr/share/assimp/models/glTF2";

std::string DataUri(std::string_view bytes) { return "data:application/octet-stream;base64," + ToBase64(bytes); }

template <class T>
std::string Bytes(const std::vector<T>& values) {
  return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

/// A square of side 2 facing +z in the file (-z here), with two sets of coordinates, the second upside down, and
/// whatever materials, textures and images `parts` adds. Its primitive takes `primitive`'s members too.
/// With `moreSets`, the third set of coordinates is the first mirrored left to right, and the fourth the second.
std::string Square(std::string_view parts, std::string_view primitive = "", bool moreSets = false) {
  const std::vector<float> vertices{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const std::vector<float> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::vector<float> uv{0, 1, 1, 1, 1, 0, 0, 0};
  const std::vector<float> uv2{0, 0, 1, 0, 1, 1, 0, 1};
  const std::vector<float> uv3{1, 1, 0, 1, 0, 0, 1, 0};
  const std::vector<float> uv4{1, 0, 0, 0, 0, 1, 1, 1};
  const std::vector<std::uint16_t> order{0, 1, 2, 0, 2, 3};
  const std::string buffer = Bytes(vertices) + Bytes(normals) + Bytes(uv) + Bytes(uv2) + Bytes(order) +
                             std::string(4, '\0') + Bytes(uv3) + Bytes(uv4);
  Json file = Json::Parse(fmt::format(R"({{
    "asset": {{"version": "2.0"}}, "scene": 0, "scenes": [{{"nodes": [0]}}], "nodes": [{{"mesh": 0, "name": "Square"}}],
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2, "TEXCOORD_1": 3{}}},
                                 "indices": 4, "material": 0 {}}}]}}],
    "buffers": [{{"byteLength": {}, "uri": "{}"}}],
    "bufferViews": [{{"buffer": 0, "byteOffset": 0, "byteLength": 48}}, {{"buffer": 0, "byteOffset": 48, "byteLength": 48}},
                    {{"buffer": 0, "byteOffset": 96, "byteLength": 32}}, {{"buffer": 0, "byteOffset": 128, "byteLength": 32}},
                    {{"buffer": 0, "byteOffset": 160, "byteLength": 12}}, {{"buffer": 0, "byteOffset": 176, "byteLength": 32}},
                    {{"buffer": 0, "byteOffset": 208, "byteLength": 32}}],
    "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]}},
                  {{"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"}},
                  {{"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"}},
                  {{"bufferView": 3, "componentType": 5126, "count": 4, "type": "VEC2"}},
                  {{"bufferView": 4, "componentType": 5123, "count": 6, "type": "SCALAR"}},
                  {{"bufferView": 5, "componentType": 5126, "count": 4, "type": "VEC2"}},
                  {{"bufferView": 6, "componentType": 5126, "count": 4, "type": "VEC2"}}]}})",
                                      moreSets ? R"(, "TEXCOORD_2": 5, "TEXCOORD_3": 6)" : "", primitive, buffer.size(),
                                      DataUri(buffer)));
  const Json added = Json::Parse(parts);
  for (const JsonMember& member : added.Members()) file.Set(member.name, member.value);
  return file.Write();
}

/// Four colours in the four quarters of a picture: red at the top left, green at the top right, blue at the bottom
/// left and white at the bottom right, as a file holds it.
std::string Quarters() {
  Bitmap picture(2, 2);
  picture.At(0, 1) = {255, 0, 0, 255};
  picture.At(1, 1) = {0, 255, 0, 255};
  picture.At(0, 0) = {0, 0, 255, 255};
  picture.At(1, 0) = {255, 255, 255, 255};
  return "data:image/png;base64," + ToBase64(EncodePng(picture));
}

struct GltfExtensions : testing::Test, TestStage {
  ModelData Read(const std::string& text) {
    return ReadGltf(text, [](std::string_view name) -> std::string { throw Error("No file {}", name); });
  }

  /// Draws a model, facing the camera and filling most of the picture, and returns the picture.
  const Bitmap& DrawModel(ModelData data, Int2 size = Int2(128)) {
    stage.items.clear();
    const ModelAssets assets(data);
    for (const ModelData::Node& node : data.nodes) {
      if (node.shape < 0) continue;
      const Mat4 place = Compose(node.position, node.rotation, node.scale);
      for (int i = 0; i < assets.meshes[node.shape]->SubMeshCount(); ++i) {
        Add(assets.meshes[node.shape], assets.materials[data.shapes[node.shape].looks[i]], place, i);
      }
    }
    return Draw(size);
  }

  /// The pixels in the 5 x 5 round a point of the world that show the red as it is, or anything but the background.
  int Shown(Vec3 point, bool exactly) const {
    const Vec4 clip = view.projection * view.view * Vec4(point, 1);
    const Int2 at(glm::floor((Vec2(clip) / clip.w * 0.5f + 0.5f) * Vec2(picture.Size())));
    int count = 0;
    for (int y = at.y - 2; y <= at.y + 2; ++y) {
      for (int x = at.x - 2; x <= at.x + 2; ++x) {
        const Pixel pixel = picture.At(x, y);
        count += exactly ? pixel.r == 255 && pixel.g == 0 && pixel.b == 0 : pixel.r + pixel.g + pixel.b > 30;
      }
    }
    return count;
  }

  /// Where the model covers the background, as one letter a pixel.
  std::string Silhouette(const Path& file) {
    ModelData data = ReadModel(file);
    for (ModelData::Look& look : data.looks) look = {.shader = "Unlit"};
    Look({0.3f, 0.4f, -3}, {});
    const Bitmap& seen = DrawModel(std::move(data), Int2(96));
    std::string mask;
    for (const Pixel pixel : seen.Pixels()) mask.push_back(pixel.r > 128 ? '#' : '.');
    return mask;
  }
};

TEST_F(GltfExtensions, CompressedMeshesDrawTheSameSilhouetteAsTheirPlainSource) {
  const std::string plain = Silhouette(kKnots / "knot.glb");
  EXPECT_GT(std::ranges::count(plain, '#'), 1000);
  for (const char* packed : {"knot_draco.glb", "knot_meshopt.glb"}) {
    const std::string seen = Silhouette(kKnots / packed);
    std::size_t differences = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differences += plain[i] != seen[i];
    EXPECT_LT(differences, plain.size() / 200) << packed;
  }
  // A real file from another tool, with many meshes and nodes, beside its plain copy (tessellated otherwise).
  const Bounds engine = AddModel(kModels / "draco/2CylinderEngine.gltf");
  const Bounds plainEngine = AddModel(kModels / "2CylinderEngine-glTF-Binary/2CylinderEngine.glb");
  EXPECT_LT(glm::distance(engine.center, plainEngine.center), glm::length(plainEngine.size) * 0.01f);
  EXPECT_LT(glm::distance(engine.size, plainEngine.size), glm::length(plainEngine.size) * 0.01f);
}

TEST_F(GltfExtensions, ACompressedMeshUnpacksToThePointsAndNormalsOfItsPlainSource) {
  const ModelData plainData = ReadModel(kKnots / "knot.glb");
  const ModelData packedData = ReadModel(kKnots / "knot_draco.glb");
  const MeshData& plain = plainData.shapes.at(0).data;
  const MeshData& packed = packedData.shapes.at(0).data;
  ASSERT_EQ(packed.normals.size(), packed.positions.size());
  ASSERT_GT(packed.positions.size(), 100u);
  // The points come in another order; each lies where a plain one does, within what quantizing moves it, and faces
  // the same way.
  for (std::size_t i = 0; i < packed.positions.size(); ++i) {
    std::size_t nearest = 0;
    for (std::size_t j = 1; j < plain.positions.size(); ++j) {
      if (glm::distance(packed.positions[i], plain.positions[j]) <
          glm::distance(packed.positions[i], plain.positions[nearest])) {
        nearest = j;
      }
    }
    ASSERT_LT(glm::distance(packed.positions[i], plain.positions[nearest]), 0.002f) << i;
    EXPECT_NEAR(glm::length(packed.normals[i]), 1, 1e-4) << i;
    EXPECT_GT(glm::dot(packed.normals[i], plain.normals[nearest]), 0.99f) << i;
  }
}

/// The corners of a square of side 1 facing the viewer, visited in their order by one primitive of `mode`, in red
/// unless `material` says otherwise. The primitive also takes `attributes` of the buffer's black colours (accessor 2),
/// texture coordinates at 0 (3) and tangents (4), and the file whatever textures and images `parts` adds.
std::string Corners(int mode, bool withNormals,
                    std::string_view material = R"({"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}})",
                    std::string_view attributes = "", std::string_view parts = "{}") {
  const std::vector<float> vertices{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
  const std::vector<float> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::vector<float> colours(12, 0.0f), uv(8, 0.0f);
  const std::vector<float> tangents{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
  const std::string buffer = Bytes(vertices) + Bytes(normals) + Bytes(colours) + Bytes(uv) + Bytes(tangents);
  Json file = Json::Parse(fmt::format(R"({{"asset": {{"version": "2.0"}}, "nodes": [{{"mesh": 0}}],
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0{}{}}}, "mode": {}, "material": 0}}]}}],
    "materials": [{}],
    "buffers": [{{"byteLength": {}, "uri": "{}"}}],
    "bufferViews": [{{"buffer": 0, "byteLength": 48}}, {{"buffer": 0, "byteOffset": 48, "byteLength": 48}},
                    {{"buffer": 0, "byteOffset": 96, "byteLength": 48}}, {{"buffer": 0, "byteOffset": 144, "byteLength": 32}},
                    {{"buffer": 0, "byteOffset": 176, "byteLength": 64}}],
    "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                    "min": [-0.5, -0.5, 0], "max": [0.5, 0.5, 0]}},
                  {{"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"}},
                  {{"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC3"}},
                  {{"bufferView": 3, "componentType": 5126, "count": 4, "type": "VEC2"}},
                  {{"bufferView": 4, "componentType": 5126, "count": 4, "type": "VEC4"}}]}})",
                                      withNormals ? R"(, "NORMAL": 1)" : "", attributes, mode, material, buffer.size(),
                                      DataUri(buffer)));
  const Json added = Json::Parse(parts);
  for (const JsonMember& member : added.Members()) file.Set(member.name, member.value);
  return file.Write();
}

TEST_F(GltfExtensions, PointsAndLinesAreDrawnOnePixelWideAndUnlitWithoutNormals) {
  // The sides of the square that each mode draws: bottom, right, top and left.
  const struct {
    int mode;
    std::array<bool, 4> sides;
  } cases[] = {{0, {false, false, false, false}},
               {1, {true, false, true, false}},
               {2, {true, true, true, true}},
               {3, {true, true, true, false}}};
  const Vec3 middles[] = {{0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {-0.5f, 0, 0}};
  const Vec3 corners[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  const auto shown = [&](Vec3 point, bool exactly) { return Shown(point, exactly); };
  Look({0, 0, -3}, {});
  for (const auto& [mode, sides] : cases) {
    for (const bool withNormals : {false, true}) {
      const ModelData data = Read(Corners(mode, withNormals));
      ASSERT_EQ(data.shapes.at(0).data.subMeshes.size(), 1u);
      EXPECT_EQ(data.looks.at(data.shapes[0].looks.at(0)).shader, withNormals ? "Standard" : "Unlit") << mode;
      DrawModel(data);
      for (int i = 0; i < 4; ++i) {
        // Across a side a line is one pixel wide: at most two rows of the five, where it falls between them.
        const int onSide = shown(middles[i], !withNormals);
        EXPECT_EQ(onSide > 0, sides[i]) << mode << " " << withNormals << " side " << i;
        EXPECT_LE(onSide, 10) << mode << " " << withNormals << " side " << i;
        EXPECT_GT(shown(corners[i], !withNormals), 0) << mode << " " << withNormals << " corner " << i;
      }
      if (mode == 0) {
        for (const Vec3& corner : corners) EXPECT_EQ(shown(corner, false), 1) << withNormals;
      }
    }
  }
  // Unlit, they show their emission over their base colour: a black line that glows red is red.
  DrawModel(Read(Corners(1, false, R"({"pbrMetallicRoughness": {"baseColorFactor": [0, 0, 0, 1]},
                                       "emissiveFactor": [1, 0, 0]})")));
  EXPECT_GT(shown(middles[0], true), 0);
}

TEST_F(GltfExtensions, PointsAndLinesShowTheirColourAndEmissionSummedOrTheirLightWithoutANormalMap) {
  Look({0, 0, -3}, {});
  // Without normals: the base colour, times the vertex colours and the picture, with the emission added to it.
  const auto onePixel = [](Pixel pixel) {
    return fmt::format(R"({{"textures": [{{"source": 0}}], "images": [{{"uri": "data:image/png;base64,{}"}}]}})",
                       ToBase64(EncodePng(Bitmap(1, 1, pixel))));
  };
  const struct {
    const char* what;
    const char* material;
    const char* attributes;
    std::string parts;
  } unlit[] = {
      {"black vertex colours", R"({"emissiveFactor": [1, 0, 0]})", R"(, "COLOR_0": 2)", "{}"},
      {"a black picture",
       R"({"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "emissiveFactor": [1, 0, 0]})",
       R"(, "TEXCOORD_0": 3)", onePixel({0, 0, 0, 255})},
      {"a red picture of emission",
       R"({"pbrMetallicRoughness": {"baseColorFactor": [0, 0, 0, 1]}, "emissiveTexture": {"index": 0},
           "emissiveFactor": [1, 1, 1]})",
       R"(, "TEXCOORD_0": 3)", onePixel({255, 0, 0, 255})},
  };
  for (const auto& [what, material, attributes, parts] : unlit) {
    DrawModel(Read(Corners(1, false, material, attributes, parts)));
    EXPECT_GT(Shown({0, -0.5f, 0}, true), 0) << what;
  }
  // With normals, lit: a normal map needs a frame across a surface, which only the file's tangents give them.
  const std::string bumps = onePixel({128, 128, 255, 255});
  for (const int mode : {0, 1, 6}) {
    for (const bool tangents : {false, true}) {
      const ModelData data =
          Read(Corners(mode, true, R"({"normalTexture": {"index": 0}})",
                       tangents ? R"(, "TEXCOORD_0": 3, "TANGENT": 4)" : R"(, "TEXCOORD_0": 3)", bumps));
      const ModelData::Look& look = data.looks.at(data.shapes.at(0).looks.at(0));
      EXPECT_EQ(look.shader, "Standard") << mode;
      EXPECT_EQ(look.pictures.contains("_BumpMap"), tangents || mode == 6) << mode << " " << tangents;
    }
  }
}

TEST_F(GltfExtensions, UnlitVertexColoursBlendInLinearLightAsTheFileStoresThem) {
  // Black on the left edge and white on the right, linear as the file holds them: across the square the light rises
  // evenly, and each point shows it as stored. Blended as stored, the middle would be 128, not 188.
  const std::vector<float> vertices{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const std::vector<float> colours{0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  const std::vector<std::uint16_t> order{0, 1, 2, 0, 2, 3};
  const std::string buffer = Bytes(vertices) + Bytes(colours) + Bytes(order);
  {
    const std::string file = fmt::format(R"({{"asset": {{"version": "2.0"}}, "nodes": [{{"mesh": 0}}],
      "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "COLOR_0": 1}}, "indices": 2, "material": 0}}]}}],
      "materials": [{{"extensions": {{"KHR_materials_unlit": {{}}}}}}],
      "buffers": [{{"byteLength": {}, "uri": "{}"}}],
      "bufferViews": [{{"buffer": 0, "byteLength": 48}}, {{"buffer": 0, "byteOffset": 48, "byteLength": 48}},
                      {{"buffer": 0, "byteOffset": 96, "byteLength": 12}}],
      "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                      "min": [-1, -1, 0], "max": [1, 1, 0]}},
                    {{"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"}},
                    {{"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}}]}})",
                                         buffer.size(), DataUri(buffer));
    Look({0, 0, -3}, {});
    DrawModel(Read(file));
    for (const float x : {-0.5f, 0.0f, 0.5f}) {
      const float light = (x + 1) / 2;
      const float stored = Color::FromLinear(Vec4(light, light, light, 1)).r;
      const Color seen = Seen({x, 0.2f, 0});
      EXPECT_NEAR(seen.r, stored, 5 / 255.0f) << x;
      EXPECT_NEAR(seen.g, seen.r, 1 / 255.0f) << x;
    }
  }
}

/// The length of a binary file's JSON chunk, which starts at byte 20; the binary chunk's data follows 8 bytes after it.
std::uint32_t JsonLength(std::string_view bytes) {
  std::uint32_t length = 0;
  std::memcpy(&length, &bytes[12], 4);
  return length;
}

/// One of the packed knots with the start of its packed data, which starts the binary chunk, overwritten.
std::string DamagedKnot(const char* name) {
  std::string bytes = ReadFile(kKnots / name);
  std::fill_n(&bytes[20 + JsonLength(bytes) + 8], 64, '\0');
  return bytes;
}

TEST_F(GltfExtensions, DamagedCompressedDataIsRefused) {
  for (const char* name : {"knot_draco.glb", "knot_meshopt.glb"}) {
    const std::string bytes = DamagedKnot(name);
    const std::uint32_t jsonLength = JsonLength(bytes);
    EXPECT_THROW(Read(bytes), Error) << name;
    if (std::string_view(name) != "knot_draco.glb") continue;
    // Also where no mesh reads the decoded points: here they are named otherwise than POSITION, so that the primitive
    // is passed over.
    Json file = Json::Parse(std::string_view(bytes).substr(20, jsonLength));
    Json& buffer = file.Find("buffers")->Items()[0];
    buffer.Set("uri", DataUri(std::string_view(bytes).substr(20 + jsonLength + 8, buffer["byteLength"].AsUInt64())));
    std::string text = file.Write();
    for (std::size_t at = 0; (at = text.find("\"POSITION\"")) != std::string::npos;) text.replace(at, 10, "\"_PLACE\"");
    EXPECT_THROW(Read(text), Error);
  }
}

/// The points and triangles of every shape of a file, in order, to compare two readings of it.
std::vector<double> ShapeNumbers(const ModelData& data) {
  std::vector<double> numbers;
  for (const ModelData::Shape& shape : data.shapes) {
    for (const Vec3& position : shape.data.positions) {
      numbers.insert(numbers.end(), {position.x, position.y, position.z});
    }
    for (const auto& triangles : shape.data.subMeshes) {
      numbers.insert(numbers.end(), triangles.begin(), triangles.end());
    }
  }
  return numbers;
}

TEST(GltfCompression, FilesReadOnManyThreadsAtOnceComeOutAsWhenReadAlone) {
  const Path engineFile = kModels / "draco/2CylinderEngine.gltf";
  const std::vector<double> engine = ShapeNumbers(TestStage::ReadModel(engineFile));
  ASSERT_GT(engine.size(), 10000u);
  const std::string damaged = DamagedKnot("knot_draco.glb");
  const auto readDamaged = [&] {
    return ReadGltf(damaged, [](std::string_view name) -> std::string { throw Error("No file {}", name); });
  };

  // With every pooled thread held by other work, the reader decodes each mesh itself.
  {
    std::mutex mutex;
    std::condition_variable changed;
    bool isReleased = false;
    PooledJobs busy;
    for (std::size_t i = 0; i < PooledJobs::MostThreads(); ++i) {
      busy.Post([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return isReleased; });
      });
    }
    EXPECT_EQ(ShapeNumbers(TestStage::ReadModel(engineFile)), engine);
    EXPECT_THROW(readDamaged(), Error);
    {
      const std::scoped_lock lock(mutex);
      isReleased = true;
    }
    changed.notify_all();
  }

  // Several files at once, one of them refused, share the threads.
  std::atomic<int> alike = 0, refused = 0;
  {
    std::vector<std::jthread> readers(4);
    for (std::jthread& reader : readers) {
      reader = std::jthread([&] {
        for (int round = 0; round < 3; ++round) {
          alike += ShapeNumbers(TestStage::ReadModel(engineFile)) == engine;
          try {
            readDamaged();
          } catch (const Error&) {
            ++refused;
          }
        }
      });
    }
  }
  EXPECT_EQ(alike, 12);
  EXPECT_EQ(refused, 12);
}

/// The JSON of the Draco-packed knot, and the data of its one buffer.
std::pair<Json, std::string> DracoKnotParts() {
  const std::string bytes = ReadFile(kKnots / "knot_draco.glb");
  const std::uint32_t jsonLength = JsonLength(bytes);
  Json file = Json::Parse(std::string_view(bytes).substr(20, jsonLength));
  const std::uint64_t length = file["buffers"][0]["byteLength"].AsUInt64();
  return {std::move(file), bytes.substr(20 + jsonLength + 8, length)};
}

/// The Draco-packed knot as a text file with its buffer embedded, to be changed.
Json DracoKnot() {
  auto [file, data] = DracoKnotParts();
  file.Find("buffers")->Items()[0].Set("uri", DataUri(data));
  return file;
}

TEST_F(GltfExtensions, ACompressedMeshKeepsItsDecodedPointsWhateverItsAccessorsCount) {
  // Encoders do not always keep the counts; the decoded mesh is what there is, more or fewer points alike.
  std::size_t points = 0;
  for (const std::uint64_t count : {0, 500, 5000}) {
    Json file = DracoKnot();
    if (count > 0) {
      for (Json& accessor : file.Find("accessors")->Items().subspan(1)) accessor.Set("count", count);
    }
    const ModelData data = Read(file.Write());
    ASSERT_EQ(data.shapes.size(), 1u) << count;
    const MeshData& mesh = data.shapes[0].data;
    if (count == 0) points = mesh.positions.size();
    EXPECT_EQ(mesh.positions.size(), points) << count;
    EXPECT_EQ(mesh.normals.size(), points) << count;
    EXPECT_EQ(mesh.subMeshes[0].size(), 5760u) << count;
  }
  EXPECT_GT(points, 100u);
}

TEST_F(GltfExtensions, ACompressedMeshIsReadHoweverItsTextIsLaidOut) {
  // With its data in a file of its own, which is read before the text is parsed.
  auto [file, data] = DracoKnotParts();
  file.Find("buffers")->Items()[0].Set("uri", "knot.bin");
  // Characters of two and three bytes on the line before the accessors.
  file.Find("asset")->Set("generator", "Kn\u00f6tchen \u2713");
  const std::string oneLine = file.Write();
  // A name with an escape, and a member given twice, where a quick look finds another list of meshes than the
  // parsed file.
  std::string escaped = oneLine, twice = oneLine;
  escaped.insert(1, R"("extras":{"\u0061":1},)");
  const std::string_view view = R"("KHR_draco_mesh_compression":{"bufferView":0,)";
  ASSERT_NE(twice.find(view), std::string::npos);
  twice.insert(twice.find(view) + view.size(), R"("bufferView":0,)");
  for (const std::string& text : {oneLine, file.Write(2), "\xEF\xBB\xBF" + oneLine, escaped, twice}) {
    const ModelData read = ReadGltf(text, [&](std::string_view name) {
      if (name != "knot.bin") throw Error("No file {}", name);
      return data;
    });
    ASSERT_EQ(read.shapes.size(), 1u);
    EXPECT_EQ(read.shapes[0].data.subMeshes[0].size(), 5760u);
    EXPECT_GT(read.shapes[0].data.normals.size(), 100u);
  }
}

TEST_F(GltfExtensions, ACompressedMeshNamingNumbersPastTheirRangeIsRefused) {
  // 2^32 would otherwise be read as 0: the positions' attribute, the first buffer view.
  for (const bool isView : {false, true}) {
    Json file = DracoKnot();
    Json& compression = *file.Find("meshes")
                             ->Items()[0]
                             .Find("primitives")
                             ->Items()[0]
                             .Find("extensions")
                             ->Find("KHR_draco_mesh_compression");
    (isView ? compression : *compression.Find("attributes"))
        .Set(isView ? "bufferView" : "NORMAL", std::uint64_t{1} << 32);
    EXPECT_THROW(Read(file.Write()), Error) << isView;
  }
}

TEST_F(GltfExtensions, TexturesTakeTheirTransformAndCoordinateSet) {
  // Seen from the front, the square's quarters show these colours of the picture: top left, top right, bottom left,
  // bottom right.
  const Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
  const struct {
    const char* transform;
    int texCoord;
    std::array<Color, 4> quarters;
  } cases[] = {
      {"{}", 0, {red, green, blue, kWhite}},
      // The second set is upside down.
      {"{}", 1, {blue, kWhite, red, green}},
      {R"({"texCoord": 1})", 0, {blue, kWhite, red, green}},
      {R"({"offset": [0.5, 0]})", 0, {green, red, kWhite, blue}},
      {R"({"scale": [-1, 1]})", 0, {green, red, kWhite, blue}},
      // A quarter turn anticlockwise of the coordinates turns the picture clockwise.
      {R"({"rotation": 1.5707963})", 0, {blue, red, kWhite, green}},
      // The third set mirrors the first, and the fourth the second.
      {"{}", 2, {green, red, kWhite, blue}},
      {"{}", 3, {kWhite, blue, green, red}},
      {R"({"texCoord": 3})", 0, {kWhite, blue, green, red}},
  };
  // The nearest of the picture's colours, as light and tone mapping change them.
  const auto nearest = [&](Color seen) {
    const Color colours[] = {red, green, blue, kWhite};
    return *std::ranges::min_element(colours, {},
                                     [&](Color c) { return glm::distance(c.ToVector(), seen.ToVector()); });
  };
  Look({0, 0, -3}, {});
  for (const auto& [transform, texCoord, quarters] : cases) {
    // Unlit, its base colour; lit, its emission, read in the fragments.
    for (const char* slot : {R"("pbrMetallicRoughness": {"baseColorTexture": )", R"("emissiveFactor": [1, 1, 1],
                               "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 0, 1]}, "emissiveTexture": )"}) {
      const bool unlit = slot[1] == 'p';
      const std::string parts = fmt::format(R"({{
        "materials": [{{{}{{"index": 0, "texCoord": {}, "extensions": {{"KHR_texture_transform": {}}}}}{}
                        "extensions": {{{}}}}}],
        "textures": [{{"source": 0, "sampler": 0}}], "samplers": [{{"magFilter": 9728, "minFilter": 9728}}],
        "images": [{{"uri": "{}"}}]}})",
                                            slot, texCoord, transform, unlit ? "}," : ",",
                                            unlit ? R"("KHR_materials_unlit": {})" : "", Quarters());
      DrawModel(Read(Square(parts, "", true)));
      const Vec3 points[] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nearest(Seen(points[i])), quarters[i]) << transform << " " << texCoord << " " << i << " " << unlit;
      }
    }
  }
}

TEST_F(GltfExtensions, ACutOutSurfaceCastsTheShadowOfWhatItShows) {
  // A masked square lying flat above a white floor, lit from above and behind so that its shadow falls beside it.
  // Its picture is opaque on the left and cut away on the right; read as it is stored, it keeps the square's left
  // half, and turned or through the mirrored set, its right half. Without a picture, its vertex colours cut it.
  Bitmap halves(2, 1, {255, 255, 255, 255});
  halves.At(1, 0).a = 0;
  const std::string halvesUri = "data:image/png;base64," + ToBase64(EncodePng(halves));
  const struct {
    const char* name;
    const char* texture;  ///< The base colour's texture, or none.
    bool keepsLeft;
  } cases[] = {
      {"as stored", R"("baseColorTexture": {"index": 0})", true},
      {"turned half round",
       R"("baseColorTexture": {"index": 0, "extensions": {"KHR_texture_transform": {"rotation": 3.1416}}})", false},
      {"through the mirrored third set", R"("baseColorTexture": {"index": 0, "texCoord": 2})", false},
      {"by its vertex colours", nullptr, false},
  };
  Look({0, 4, 6}, {0, 0, 1.5f});
  stage.lights = {{LightType::Spot, {0, 5, -4}, Normalized(Vec3(0, -1, 1)), Vec3(4), 100, 60, LightShadows::Hard}};
  for (const auto& [name, texture, keepsLeft] : cases) {
    ModelData data = Read(Square(fmt::format(R"({{
        "nodes": [{{"mesh": 0, "translation": [0, 1, 0], "rotation": [-0.7071068, 0, 0, 0.7071068]}}],
        "materials": [{{"alphaMode": "MASK", "pbrMetallicRoughness": {{{}}}}}],
        "textures": [{{"source": 0, "sampler": 0}}], "samplers": [{{"magFilter": 9728, "minFilter": 9728}}],
        "images": [{{"uri": "{}"}}]}})",
                                             texture ? texture : "", halvesUri),
                                 "", true));
    // Clear at the two corners on the left.
    if (!texture) data.shapes[0].data.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}};
    stage.items.clear();
    const ModelAssets assets(data);
    const ModelData::Node& square = data.nodes[0];
    Add(assets.meshes[square.shape], assets.materials[data.shapes[square.shape].looks[0]],
        Compose(square.position, square.rotation, square.scale));
    Add(Primitive::Plane, Painted(kWhite));
    Draw();
    // Beside the square, in the shadows of the middles of its halves.
    const float left = Brightness(Seen({-0.5f, 0, 1.5f})), right = Brightness(Seen({0.5f, 0, 1.5f}));
    EXPECT_LT(keepsLeft ? left : right, (keepsLeft ? right : left) - 0.1f) << name;
  }
}

TEST_F(GltfExtensions, SpecularGlossinessBecomesTheNearestMetalRough) {
  // Gold, as the older way writes it: no diffuse colour, and a coloured specular one.
  const Vec3 gold(1.0f, 0.766f, 0.336f);
  const ModelData data = Read(Square(R"({"materials": [{"extensions": {"KHR_materials_pbrSpecularGlossiness": {
      "diffuseFactor": [0, 0, 0, 1], "specularFactor": [1.0, 0.766, 0.336], "glossinessFactor": 0.8}}},
    {"extensions": {"KHR_materials_pbrSpecularGlossiness": {
      "diffuseFactor": [0.5, 0.2, 0.1, 1], "specularFactor": [0.04, 0.04, 0.04], "glossinessFactor": 0.3}}}]})"));
  const ShaderValues& metal = data.looks.at(0).values;
  EXPECT_NEAR(std::get<float>(metal.at("_Metallic")), 1, 0.02f);
  EXPECT_NEAR(std::get<float>(metal.at("_Glossiness")), 0.8f, 1e-4f);
  EXPECT_TRUE(Looks(Color(std::get<Color>(metal.at("_Color")).ToLinear()), Color(Vec4(gold, 1)), 0.03f));
  const ShaderValues& paint = data.looks.at(1).values;
  EXPECT_NEAR(std::get<float>(paint.at("_Metallic")), 0, 0.02f);
  EXPECT_TRUE(Looks(Color(std::get<Color>(paint.at("_Color")).ToLinear()), Color(0.52f, 0.21f, 0.1f), 0.03f));

  // With maps, the conversion is made texel by texel, into a base colour and a metal-rough map.
  Bitmap specular(1, 1, {255, 225, 157, 204});  // Gold in sRGB, glossiness 0.8.
  const ModelData mapped = Read(Square(fmt::format(R"({{"materials": [{{"extensions":
      {{"KHR_materials_pbrSpecularGlossiness": {{"diffuseFactor": [0, 0, 0, 1],
                                                "specularGlossinessTexture": {{"index": 0}}}}}}}}],
      "textures": [{{"source": 0}}], "images": [{{"uri": "data:image/png;base64,{}"}}]}})",
                                                   ToBase64(EncodePng(specular)))));
  const ModelData::Look& look = mapped.looks.at(0);
  const Pixel finish = mapped.pictures.at(look.pictures.at("_MetallicRoughnessMap")).pixels.At(0, 0);
  const Pixel base = mapped.pictures.at(look.pictures.at("_MainTex")).pixels.At(0, 0);
  EXPECT_GT(finish.b, 245);      // Metal.
  EXPECT_NEAR(finish.g, 51, 2);  // Roughness 0.2.
  EXPECT_TRUE(Looks(ToColor(base), ToColor({255, 225, 157, 255}), 0.03f));
  EXPECT_EQ(std::get<float>(look.values.at("_Metallic")), 1);
}

TEST_F(GltfExtensions, AClearcoatAddsASecondSharpHighlight) {
  const ModelData data = Read(Square(R"({"materials": [{
      "pbrMetallicRoughness": {"baseColorFactor": [0.1, 0.2, 0.6, 1], "metallicFactor": 0, "roughnessFactor": 0.8},
      "extensions": {"KHR_materials_clearcoat": {"clearcoatFactor": 1, "clearcoatRoughnessFactor": 0.05}}}]})"));
  const ModelData::Look& coated = data.looks.at(0);
  EXPECT_EQ(coated.keywords, std::vector<std::string>{"_CLEARCOAT"});
  stage.lights = {{.direction = Normalized(Vec3(-0.3f, -0.4f, 1)), .color = Vec3(1)}};
  view.background = kBlack;
  Look({0, 0, -3}, {});
  float peaks[2] = {};
  for (const bool coat : {false, true}) {
    const Ref<Material> material = Painted(Color(0.3f, 0.45f, 0.8f));
    for (const auto& [property, value] : coated.values) material->SetValue(property, value);
    material->SetKeyword("_CLEARCOAT", coat);
    stage.items.clear();
    Add(Primitive::Sphere, material);
    Draw(Int2(128));
    for (const Pixel pixel : picture.Pixels()) peaks[coat] = std::max(peaks[coat], Brightness(ToColor(pixel)));
    SavePicture(picture, coat ? "clearcoat" : "clearcoat_without");
  }
  EXPECT_LT(peaks[false], 0.75f);
  EXPECT_GT(peaks[true], 0.95f);
}

TEST_F(GltfExtensions, ABrushedMetalSmearsTheStudioAlongItsDirection) {
  // The ball's tangents run round it, level; a turn of a quarter brushes it from pole to pole. Lit by the studio
  // alone, what it reflects is smeared along the brushing, so that the picture changes more across it than along it.
  const auto acrossOverAlong = [&](float rotation) {
    const Ref<Material> material = Painted(Color(0.9f, 0.9f, 0.9f));
    material->SetFloat("_Metallic", 1);
    material->SetFloat("_Glossiness", 0.7f);
    material->SetFloat("_AnisotropyStrength", 1);
    material->SetFloat("_AnisotropyRotation", rotation);
    material->SetKeyword("_ANISOTROPY", true);
    stage.items.clear();
    stage.lights.clear();
    Add(Primitive::Sphere, material);
    Look({0, 0, -2.2f}, {});
    Draw(Int2(128));
    SavePicture(picture, fmt::format("brushed_{}", rotation));
    const auto level = [&](int x, int y) { return Brightness(ToColor(picture.At(x, y))); };
    float levelwise = 0, upwards = 0;
    for (int y = 40; y < 88; ++y) {
      for (int x = 40; x < 88; ++x) {
        levelwise += std::abs(level(x + 1, y) - level(x, y));
        upwards += std::abs(level(x, y + 1) - level(x, y));
      }
    }
    return rotation == 0 ? upwards / levelwise : levelwise / upwards;
  };
  for (const float rotation : {0.0f, kPi / 2}) EXPECT_GT(acrossOverAlong(rotation), 1.5f) << rotation;
}

TEST_F(GltfExtensions, ASurfaceThatLetsLightThroughShowsWhatLiesBehindItInItsOwnColour) {
  // A red film, and a clear slab whose volume takes the red and blue out over its thickness, before a white wall.
  const struct {
    const char* material;
    Color tint;
  } cases[] = {
      {R"({"pbrMetallicRoughness": {"baseColorFactor": [1, 0.1, 0.1, 1], "metallicFactor": 0},
           "extensions": {"KHR_materials_transmission": {"transmissionFactor": 1}}})",
       {1, 0, 0}},
      {R"({"pbrMetallicRoughness": {"metallicFactor": 0},
           "extensions": {"KHR_materials_transmission": {"transmissionFactor": 1},
                          "KHR_materials_volume": {"thicknessFactor": 1, "attenuationDistance": 0.3,
                                                   "attenuationColor": [0.2, 1, 0.2]}}})",
       {0, 1, 0}},
  };
  view.background = kBlack;
  Look({0, 0, -3}, {});
  for (const auto& [material, tint] : cases) {
    DrawModel(Read(Square(fmt::format(R"({{"materials": [{}]}})", material))));
    Add(Primitive::Cube, Painted(kWhite, "Unlit"), {0, 0, 3}, 4);
    Draw(Int2(64));
    // The wall shows brightly in the tint's colour, and faintly in the others: a tenth of the light, on a display.
    const Vec3 seen(ColorAt(picture, {32, 32}).ToVector());
    const Vec3 wanted(tint.ToVector());
    EXPECT_GT(glm::dot(seen, wanted), 0.8f) << material;
    const Vec3 others = seen * (1.0f - wanted);
    EXPECT_LT(std::max({others.r, others.g, others.b}), 0.5f) << material;
  }

  // A glass whose volume takes in nearly all that enters it stays dark in a bright light: what goes into it is not
  // scattered back as paint would be, whatever becomes of it inside.
  stage.lights = {{.direction = Normalized(Vec3(-0.3f, -0.4f, 1)), .color = Vec3(1)}};
  DrawModel(Read(Square(R"({"materials": [{"pbrMetallicRoughness": {"metallicFactor": 0},
      "extensions": {"KHR_materials_transmission": {"transmissionFactor": 1},
                     "KHR_materials_volume": {"thicknessFactor": 1, "attenuationDistance": 0.1,
                                              "attenuationColor": [0.05, 0.05, 0.05]}}}]})")));
  Add(Primitive::Cube, Painted(kWhite, "Unlit"), {0, 0, 3}, 4);
  Draw(Int2(64));
  EXPECT_LT(Brightness(ColorAt(picture, {32, 32})), 0.2f);
}

TEST_F(GltfExtensions, AVolumesThicknessGrowsWithTheScaleOfItsNode) {
  // A clear slab whose volume takes out half the red over each metre of it, before a white wall. Its thickness is in
  // its mesh's units: half of it under a node that doubles the mesh is as thick as the whole of it.
  view.background = kBlack;
  Look({0, 0, -3}, {});
  const auto red = [&](float thickness, float scale) {
    DrawModel(Read(Square(fmt::format(
        R"({{"nodes": [{{"mesh": 0, "scale": [{1}, {1}, {1}]}}],
            "materials": [{{"pbrMetallicRoughness": {{"metallicFactor": 0}},
              "extensions": {{"KHR_materials_transmission": {{"transmissionFactor": 1}},
                             "KHR_materials_volume": {{"thicknessFactor": {0}, "attenuationDistance": 1,
                                                      "attenuationColor": [0.5, 1, 1]}}}}}}]}})",
        thickness, scale))));
    Add(Primitive::Cube, Painted(kWhite, "Unlit"), {0, 0, 3}, 4);
    Draw(Int2(64));
    return ColorAt(picture, {32, 32}).r;
  };
  const float metre = red(1, 1);
  EXPECT_NEAR(red(0.5f, 2), metre, 0.02f);
  EXPECT_LT(red(1, 2), metre - 0.1f);
  EXPECT_GT(red(0.5f, 1), metre + 0.1f);
}

TEST_F(GltfExtensions, SurfaceExtensionsCostNothingWhereTheyAreUnused) {
  // Every layer, with every map of each, read through the second set.
  const std::string map = R"({"index": 0, "texCoord": 1})";
  const ModelData data = Read(Square(fmt::format(R"({{"materials": [
      {{"pbrMetallicRoughness": {{"metallicFactor": 0}}}},
      {{"extensions": {{
        "KHR_materials_sheen": {{"sheenColorFactor": [1, 0.5, 0.2], "sheenRoughnessFactor": 0.4,
                                "sheenColorTexture": {0}, "sheenRoughnessTexture": {0}}},
        "KHR_materials_transmission": {{"transmissionFactor": 0.9, "transmissionTexture": {0}}},
        "KHR_materials_volume": {{"thicknessFactor": 0.1, "thicknessTexture": {0}, "attenuationDistance": 0.5,
                                 "attenuationColor": [1, 0.5, 0.5]}},
        "KHR_materials_ior": {{"ior": 1.4}},
        "KHR_materials_specular": {{"specularTexture": {0}, "specularColorTexture": {0}}},
        "KHR_materials_anisotropy": {{"anisotropyStrength": 0.6, "anisotropyTexture": {0}}},
        "KHR_materials_clearcoat": {{"clearcoatFactor": 1, "clearcoatTexture": {0},
                                    "clearcoatRoughnessTexture": {0}, "clearcoatNormalTexture": {0}}},
        "KHR_materials_iridescence": {{"iridescenceFactor": 1, "iridescenceTexture": {0},
                                      "iridescenceThicknessTexture": {0}}}}}}}],
      "textures": [{{"source": 0}}], "images": [{{"uri": "{1}"}}]}})",
                                                 map, Quarters())));
  const ModelData::Look& plain = data.looks.at(0);
  EXPECT_TRUE(plain.keywords.empty());
  for (const char* property : {"_SheenColor", "_Transmission", "_Ior", "_Clearcoat", "_AnisotropyStrength"}) {
    EXPECT_FALSE(plain.values.contains(property)) << property;
  }
  const ModelData::Look& layered = data.looks.at(1);
  for (const char* keyword : {"_CLEARCOAT", "_SHEEN", "_TRANSMISSION", "_VOLUME", "_SPECULAR", "_ANISOTROPY",
                              "_IRIDESCENCE", "OWN_UV_ClearcoatNormalMap", "OWN_UV_SheenColorMap",
                              "OWN_UV_AnisotropyMap", "OWN_UV_IridescenceThicknessMap"}) {
    EXPECT_EQ(std::ranges::count(layered.keywords, keyword), 1) << keyword;
  }
  EXPECT_EQ(std::get<float>(layered.values.at("_Ior")), 1.4f);
  EXPECT_EQ(layered.mode, SurfaceMode::Transparent);

  // Each compiles, and draws something.
  const CapturedLog log;
  ModelData copy = data;
  const ModelAssets assets(copy);
  Look({0, 0, -3}, {});
  stage.lights = {{.direction = Normalized(Vec3(-0.3f, -0.4f, 1)), .color = Vec3(1)}};
  for (const Ref<Material>& material : assets.materials) {
    stage.items.clear();
    Add(assets.meshes.at(0), material, Mat4(1));
    Draw();
    EXPECT_GT(Brightness(Seen({0, 0, 0})), 0.05f) << material->name;
  }
}

TEST_F(GltfExtensions, AThinFilmIsReadWithItsDefaultsAndOnlyWhereItShows) {
  const ModelData data = Read(Square(R"({"extensionsRequired": ["KHR_materials_iridescence"],
      "extensionsUsed": ["KHR_materials_iridescence"], "materials": [
      {"extensions": {"KHR_materials_iridescence": {"iridescenceFactor": 0.7,
                                                    "iridescenceThicknessTexture": {"index": 0, "texCoord": 1}}}},
      {"extensions": {"KHR_materials_iridescence": {"iridescenceFactor": 1, "iridescenceIor": 1.8,
                                                    "iridescenceThicknessMinimum": 50,
                                                    "iridescenceThicknessMaximum": 800,
                                                    "iridescenceTexture": {"index": 0}}}},
      {"extensions": {"KHR_materials_iridescence": {"iridescenceTexture": {"index": 0}}}}],
      "textures": [{"source": 0}], "images": [{"uri": ")" +
                                     Quarters() + R"("}]})"));
  const struct {
    float factor, ior, thinnest, thickest;
    const char* map;
  } read[] = {{0.7f, 1.3f, 100, 400, "_IridescenceThicknessMap"}, {1, 1.8f, 50, 800, "_IridescenceMap"}};
  for (std::size_t i = 0; i < std::size(read); ++i) {
    const ModelData::Look& look = data.looks.at(i);
    EXPECT_EQ(std::ranges::count(look.keywords, "_IRIDESCENCE"), 1) << i;
    EXPECT_EQ(std::get<float>(look.values.at("_Iridescence")), read[i].factor) << i;
    EXPECT_EQ(std::get<float>(look.values.at("_IridescenceIor")), read[i].ior) << i;
    EXPECT_EQ(std::get<float>(look.values.at("_IridescenceThicknessMinimum")), read[i].thinnest) << i;
    EXPECT_EQ(std::get<float>(look.values.at("_IridescenceThicknessMaximum")), read[i].thickest) << i;
    EXPECT_EQ(look.pictures.size(), 1u) << i;
    EXPECT_TRUE(look.pictures.contains(read[i].map)) << i;
  }
  EXPECT_EQ(std::ranges::count(data.looks[0].keywords, "OWN_UV_IridescenceThicknessMap"), 1);
  // A film of no strength, the default, changes nothing, and the surface is drawn as one without it.
  EXPECT_TRUE(data.looks[2].keywords.empty());
  EXPECT_TRUE(data.looks[2].pictures.empty());
  EXPECT_FALSE(data.looks[2].values.contains("_IridescenceIor"));
}

TEST_F(GltfExtensions, AThinFilmColoursWhatASurfaceReflectsByTheAngleItIsSeenAt) {
  // A glossy black paint reflects the studio in grey; a film of 400 nm with an index of 1.3 over it reflects green
  // seen head-on, and red towards the rim. Its strength is the red of its map and its thickness the green of its own.
  const auto pictureOf = [](Pixel pixel) {
    return "data:image/png;base64," + ToBase64(EncodePng(Bitmap(1, 1, pixel)));
  };
  const std::string paint = R"("pbrMetallicRoughness": {"baseColorFactor": [0, 0, 0, 1], "metallicFactor": 0,
                                                         "roughnessFactor": 0.15})";
  const ModelData data = Read(Square(fmt::format(R"({{"materials": [
      {{{0}}},
      {{{0}, "extensions": {{"KHR_materials_iridescence": {{"iridescenceFactor": 1}}}}}},
      {{{0}, "extensions": {{"KHR_materials_iridescence": {{"iridescenceFactor": 1,
                                                            "iridescenceTexture": {{"index": 0}}}}}}}},
      {{{0}, "extensions": {{"KHR_materials_iridescence": {{"iridescenceFactor": 1, "iridescenceThicknessMinimum": 0,
                                                            "iridescenceThicknessTexture": {{"index": 0}}}}}}}},
      {{{0}, "extensions": {{"KHR_materials_iridescence": {{"iridescenceFactor": 1, "iridescenceThicknessMinimum": 0,
                                                            "iridescenceThicknessTexture": {{"index": 1}}}}}}}}],
      "textures": [{{"source": 0}}, {{"source": 1}}], "images": [{{"uri": "{1}"}}, {{"uri": "{2}"}}]}})",
                                                 paint, pictureOf({0, 255, 0, 255}), pictureOf({255, 0, 0, 255}))));
  ModelData copy = data;
  const ModelAssets assets(copy);
  stage.lights.clear();
  Look({0, 0, -2.2f}, {});
  // In linear light, head-on and at 65 degrees from the eye.
  std::vector<std::pair<Vec3, Vec3>> seen;
  for (std::size_t i = 0; i < 5; ++i) {
    stage.items.clear();
    Add(Primitive::Sphere, assets.materials.at(i));
    Draw(Int2(128));
    SavePicture(picture, fmt::format("thin_film_{}", i));
    const float away = glm::radians(65.0f);
    seen.emplace_back(Seen({0, 0, -0.5f}).ToLinear(), Seen(Vec3(std::sin(away), 0, -std::cos(away)) * 0.5f).ToLinear());
  }
  const auto shown = [](Vec3 v) { return fmt::format("({:.4f}, {:.4f}, {:.4f})", v.x, v.y, v.z); };
  const auto [plainHeadOn, plainRim] = seen[0];
  ASSERT_GT(plainHeadOn.g, 0.01f);
  const Vec3 headOn = seen[1].first / plainHeadOn, rim = seen[1].second / plainRim;
  EXPECT_GT(headOn.g, 1.5f * std::max(headOn.r, headOn.b)) << shown(headOn);
  EXPECT_GT(rim.r, 1.15f * std::max(rim.g, rim.b)) << shown(rim);
  const auto near = [](Vec3 a, Vec3 b, float tolerance) { return glm::length(a - b) < tolerance * glm::length(b); };
  // A map whose red is 0 takes the film away; a thickness map's green chooses between the film's thinnest, which
  // hardly shows, and its thickest.
  EXPECT_TRUE(near(seen[2].first, plainHeadOn, 0.05f)) << shown(seen[2].first);
  EXPECT_TRUE(near(seen[3].first, seen[1].first, 0.05f)) << shown(seen[3].first);
  EXPECT_TRUE(near(seen[4].first, plainHeadOn, 0.25f)) << shown(seen[4].first);
  EXPECT_FALSE(near(seen[1].first, plainHeadOn, 0.25f));

  // The lowest quality, which reflects no surroundings, shows the film in its ambient light too.
  Slot<Quality>().SetLevel(0);
  std::vector<Vec3> lowest;
  for (std::size_t i = 0; i < 2; ++i) {
    stage.items.clear();
    Add(Primitive::Sphere, assets.materials.at(i));
    Draw(Int2(128));
    lowest.push_back(Seen({0, 0, -0.5f}).ToLinear());
  }
  EXPECT_GT(lowest[1].g, 1.5f * std::max(lowest[1].r, lowest[1].b)) << shown(lowest[1]);
  EXPECT_TRUE(near(lowest[0], Vec3(lowest[0].g), 0.05f)) << shown(lowest[0]);
}

/// A red picture, 64 texels square, with every smaller level blue.
Ktx2File RedWithBlueLevels() {
  Ktx2File file{.width = 64, .height = 64, .levelCount = 7};
  for (int side = 64; side >= 1; side /= 2) {
    std::string rows;
    for (int i = 0; i < side * side; ++i)
      rows += side == 64 ? std::string("\xFF\0\0\xFF", 4) : std::string("\0\0\xFF\xFF", 4);
    file.Add(rows);
  }
  return file;
}

TEST_F(GltfExtensions, KtxPicturesAreDrawnWithTheirOwnSmallerLevels) {
  // The quarters, and a larger picture: red, with every smaller level blue.
  Ktx2File quarters{.packing = 2};
  quarters.Add(std::string("\xFF\0\0\xFF\0\xFF\0\xFF\0\0\xFF\xFF\xFF\xFF\xFF\xFF", 16));
  const Ktx2File far = RedWithBlueLevels();
  const auto drawn = [&](const Ktx2File& file, Int2 size) {
    DrawModel(Read(Square(fmt::format(R"({{"extensionsUsed": ["KHR_materials_unlit"],
        "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}},
                       "extensions": {{"KHR_materials_unlit": {{}}}}}}],
        "textures": [{{"source": 0}}], "images": [{{"uri": "{}"}}]}})",
                                      DataUri(file.Write())))),
              size);
  };
  Look({0, 0, -3}, {});
  drawn(quarters, Int2(128));
  const Vec3 points[] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}};
  const Color colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kWhite};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Looks(Seen(points[i]), colours[i])) << i;
  drawn(far, Int2(128));
  EXPECT_TRUE(Looks(Seen({0, 0, 0}), {1, 0, 0}));
  drawn(far, Int2(8));
  EXPECT_TRUE(Looks(Seen({0, 0, 0}), {0, 0, 1}));
}

TEST_F(GltfExtensions, ASamplerChoosesHowAPictureIsReadShownSmallerAndShownLarger) {
  // Far off, a red picture whose smaller levels are blue; close up, the quarters, read near the middle of the red one,
  // where a mix of texels is no longer red.
  const Ktx2File far = RedWithBlueLevels();
  const struct {
    const char* sampler;
    bool isFar, red;
  } cases[] = {
      {"{}", true, false},
      {R"({"minFilter": 9987})", true, false},
      {R"({"minFilter": 9984, "magFilter": 9728})", true, false},
      {R"({"minFilter": 9986})", true, false},
      // Filters that read no smaller level.
      {R"({"minFilter": 9729})", true, true},
      {R"({"minFilter": 9728, "magFilter": 9729})", true, true},
      {"{}", false, false},
      {R"({"magFilter": 9728})", false, true},
      {R"({"minFilter": 9729, "magFilter": 9728})", false, true},
      {R"({"minFilter": 9728, "magFilter": 9729})", false, false},
      {R"({"minFilter": 9986})", false, false},
  };
  Look({0, 0, -3}, {});
  for (const auto& [sampler, isFar, red] : cases) {
    DrawModel(Read(Square(fmt::format(R"({{"extensionsUsed": ["KHR_materials_unlit"],
        "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}},
                       "extensions": {{"KHR_materials_unlit": {{}}}}}}],
        "textures": [{{"source": 0, "sampler": 0}}], "samplers": [{}], "images": [{{"uri": "{}"}}]}})",
                                      sampler, isFar ? DataUri(far.Write()) : Quarters()))),
              Int2(isFar ? 8 : 128));
    EXPECT_EQ(Looks(Seen(isFar ? Vec3(0) : Vec3(-0.1f, 0.1f, 0)), {1, 0, 0}), red) << sampler << " " << isFar;
  }
}

TEST_F(GltfExtensions, KtxPicturesThatCannotBeDrawnAreLeftOutWithAMessageThatNamesThem) {
  CapturedLog log;
  // The second picture is named only by its texture's extension, as compressing tools write it.
  const std::string packed = DataUri(Ktx2File{.packing = 1}.Add(std::string(16, '\0')).Write());
  const std::string damaged = DataUri("\xABKTX 20\xBB\r\n\x1A\n and more");
  const ModelData data = Read(Square(fmt::format(R"({{"materials": [{{"normalTexture": {{"index": 0}},
      "pbrMetallicRoughness": {{"baseColorTexture": {{"index": 1}}}}, "emissiveTexture": {{"index": 2}}}}],
      "textures": [{{"source": 0}}, {{"source": 1}}, {{"extensions": {{"KHR_texture_basisu": {{"source": 2}}}}}}],
      "images": [{{"uri": "{}"}}, {{"uri": "{}"}}, {{"name": "Glow", "uri": "{}", "mimeType": "image/ktx2"}}]}})",
                                                 packed, Quarters(), damaged)));
  EXPECT_FALSE(data.looks.at(0).pictures.contains("_BumpMap"));
  EXPECT_FALSE(data.looks.at(0).pictures.contains("_EmissionMap"));
  EXPECT_TRUE(data.looks.at(0).pictures.contains("_MainTex"));
  EXPECT_EQ(data.pictures.size(), 1u);
  EXPECT_TRUE(log.Contains("\"Image 0\" cannot be drawn: KTX2: the picture is packed with Basis Universal (BasisLZ)"));
  EXPECT_TRUE(log.Contains("\"Glow\" cannot be drawn: KTX2: the file is cut off"));
}

TEST_F(GltfExtensions, AFileThatRequiresPackedPicturesIsRefusedWhereATextureHasNoneThatCanBeDrawn) {
  const std::string packed = DataUri(Ktx2File{.packing = 1}.Add(std::string(16, '\0')).Write());
  const auto read = [&](std::string_view required, std::string_view source, std::string_view picture) {
    return Read(Square(fmt::format(R"({{"extensionsUsed": ["KHR_texture_basisu"], "extensionsRequired": [{}],
        "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}],
        "textures": [{{{} "extensions": {{"KHR_texture_basisu": {{"source": 0}}}}}}],
        "images": [{{"uri": "{}", "mimeType": "image/ktx2"}}, {{"uri": "{}"}}]}})",
                                   required, source, picture, Quarters())));
  };
  // One that is not there cannot be drawn either.
  for (const std::string& picture : {packed, std::string("gone.ktx2")}) {
    EXPECT_THAT([&] { read(R"("KHR_texture_basisu")", "", picture); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("requires the extension KHR_texture_basisu")));
  }
  // Where the texture has a picture of its own, or the file only uses the extension, the model is drawn.
  EXPECT_EQ(read(R"("KHR_texture_basisu")", R"("source": 1,)", packed).pictures.size(), 1u);
  EXPECT_TRUE(read("", "", packed).pictures.empty());
  EXPECT_TRUE(read("", "", "gone.ktx2").pictures.empty());
}

TEST_F(GltfExtensions, KtxPicturesNamedOnlyByTheirTexturesExtensionStayApart) {
  const auto picture = [](const char* pixel) {
    return DataUri(Ktx2File{.width = 1, .height = 1}.Add(std::string(pixel, 4)).Write());
  };
  const ModelData data = Read(Square(fmt::format(R"({{"materials": [{{"emissiveTexture": {{"index": 1}},
      "pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}],
      "textures": [{{"extensions": {{"KHR_texture_basisu": {{"source": 0}}}}}},
                   {{"extensions": {{"KHR_texture_basisu": {{"source": 1}}}}}}],
      "images": [{{"uri": "{}"}}, {{"uri": "{}"}}]}})",
                                                 picture("\xFF\0\0\xFF"), picture("\0\0\xFF\xFF"))));
  ASSERT_EQ(data.pictures.size(), 2u);
  const auto& pictures = data.looks.at(0).pictures;
  ASSERT_TRUE(pictures.contains("_MainTex") && pictures.contains("_EmissionMap"));
  EXPECT_NE(pictures.at("_MainTex"), pictures.at("_EmissionMap"));
}

TEST_F(GltfExtensions, PicturesInFormatsThatAreNotReadGiveWayToTheTexturesOwnOrAreLeftOutOrRefuseTheFile) {
  // Bytes of the format's own beginning, which nothing here decodes.
  const struct {
    const char* extension;
    std::string uri;
  } formats[] = {{"EXT_texture_webp", "data:image/webp;base64," + ToBase64("RIFF\x04\0\0\0WEBP")},
                 {"MSFT_texture_dds", "data:image/vnd-ms.dds;base64," + ToBase64("DDS \x7C\0\0\0")}};
  for (const auto& [extension, uri] : formats) {
    SCOPED_TRACE(extension);
    const auto read = [&, extension = extension](bool required, std::string_view fallback) {
      return Read(
          Square(fmt::format(R"({{"extensionsUsed": ["{0}"], "extensionsRequired": [{1}],
          "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}},
                         "emissiveTexture": {{"index": 1}}}}],
          "textures": [{{{2} "extensions": {{"{0}": {{"source": 1}}}}}},
                       {{{2} "sampler": 0, "extensions": {{"{0}": {{"source": 1}}}}}}],
          "samplers": [{{"magFilter": 9728}}], "images": [{{"uri": "{3}"}}, {{"uri": "{4}"}}]}})",
                             extension, required ? fmt::format("\"{}\"", extension) : "", fallback, Quarters(), uri)));
    };
    for (const bool required : {false, true}) {
      // The texture's own picture stands in, without a word.
      CapturedLog log;
      const ModelData data = read(required, R"("source": 0,)");
      EXPECT_EQ(data.pictures.size(), 2u) << required;
      EXPECT_TRUE(data.looks.at(0).pictures.contains("_MainTex") && data.looks.at(0).pictures.contains("_EmissionMap"));
      EXPECT_EQ(log.Text(), "") << required;
    }
    // Without one, the model is drawn without them and says so once; a file that requires them is refused.
    CapturedLog log;
    const ModelData data = read(false, "");
    EXPECT_TRUE(data.pictures.empty());
    EXPECT_TRUE(data.looks.at(0).pictures.empty());
    EXPECT_EQ(log.Count(fmt::format("pictures of the extension {} cannot be read", extension)), 1);
    EXPECT_THAT([&] { read(true, ""); },
                testing::ThrowsMessage<Error>(testing::HasSubstr(fmt::format("requires the extension {}", extension))));
    // So is one whose older kind of surface needs the picture.
    const auto older = [&, extension = extension, uri = uri] {
      Read(Square(fmt::format(R"({{"extensionsUsed": ["{0}"], "extensionsRequired": ["{0}"],
          "materials": [{{"extensions": {{"KHR_materials_pbrSpecularGlossiness": {{"diffuseTexture": {{"index": 0}}}}}}}}],
          "textures": [{{"extensions": {{"{0}": {{"source": 0}}}}}}], "images": [{{"uri": "{1}"}}]}})",
                              extension, uri)));
    };
    EXPECT_THAT(older,
                testing::ThrowsMessage<Error>(testing::HasSubstr(fmt::format("requires the extension {}", extension))));
  }
}

TEST_F(GltfExtensions, ExtensionsThatAFileOnlyUsesArePassedOverOnceAndThoseThatItRequiresRefuseIt) {
  const struct {
    const char* extension;
    std::string parts, primitive;
  } cases[] = {
      {"KHR_materials_dispersion",
       R"("materials": [{"extensions": {"KHR_materials_dispersion": {"dispersion": 0.5}}}])"},
      {"KHR_materials_diffuse_transmission",
       R"("materials": [{"extensions": {"KHR_materials_diffuse_transmission": {"diffuseTransmissionFactor": 1}}}])"},
      {"ADOBE_materials_thin_transparency",
       R"("materials": [{"extensions": {"ADOBE_materials_thin_transparency": {"transmissionFactor": 0.5, "ior": 1.3}}}])"},
      {"KHR_xmp_json_ld", R"("asset": {"version": "2.0", "extensions": {"KHR_xmp_json_ld": {"packet": 0}}},
          "extensions": {"KHR_xmp_json_ld": {"packets": [{"@context": {"dc": "http://purl.org/dc/elements/1.1/"},
                                                          "dc:title": "Square"}]}})"},
      {"KHR_animation_pointer", R"("animations": [{"name": "Fade", "samplers": [{"input": 2, "output": 0}],
          "channels": [{"sampler": 0, "target": {"path": "pointer", "extensions": {"KHR_animation_pointer":
                        {"pointer": "/materials/0/pbrMetallicRoughness/baseColorFactor"}}}}]}])"},
      {"EXT_lights_image_based",
       R"("extensions": {"EXT_lights_image_based": {"lights": [{"intensity": 1, "irradianceCoefficients": [],
                                                                "specularImages": [], "specularImageSize": 256}]}},
          "scenes": [{"nodes": [0], "extensions": {"EXT_lights_image_based": {"light": 0}}}])"},
      {"MSFT_lod", R"("scenes": [{"nodes": [0]}],
          "nodes": [{"mesh": 0, "name": "Square", "extensions": {"MSFT_lod": {"ids": [1]}}},
                    {"mesh": 0, "name": "Far", "translation": [0.5, 0, 0]}])"},
      {"CESIUM_primitive_outline", "", R"(, "extensions": {"CESIUM_primitive_outline": {"indices": 4}})"},
      {"ACME_part_numbers", R"("nodes": [{"mesh": 0, "name": "Square",
          "extensions": {"ACME_part_numbers": {"number": "A-113"}}, "extras": {"ACME": true}}])"},
  };
  Look({0, 0, -4}, {});
  constexpr std::string_view kPlainMaterial = R"("materials": [{}])";
  const Bitmap plain = DrawModel(Read(Square(fmt::format("{{{}}}", kPlainMaterial))));
  for (const auto& [extension, parts, primitive] : cases) {
    SCOPED_TRACE(extension);
    const auto file = [&](std::string_view required) {
      std::vector<std::string> members{fmt::format(R"("extensionsUsed": ["{0}", "{0}"]{1})", extension, required)};
      if (parts.find("\"materials\"") == std::string::npos) members.emplace_back(kPlainMaterial);
      if (!parts.empty()) members.push_back(parts);
      return Square(fmt::format("{{{}}}", fmt::join(members, ", ")), primitive);
    };
    CapturedLog log;
    const ModelData data = Read(file(""));
    EXPECT_EQ(log.Count(fmt::format("extension {} is passed over", extension)), 1);
    EXPECT_TRUE(std::ranges::equal(DrawModel(data).Pixels(), plain.Pixels()));
    EXPECT_THAT([&] { Read(file(fmt::format(R"(, "extensionsRequired": ["{}"])", extension))); },
                testing::ThrowsMessage<Error>(testing::HasSubstr(extension)));
  }
}

TEST(GltfVariants, AVariantSwitchChangesTheColourAndBack) {
  TestApp app;
  app.Write("chair.gltf", Square(R"({
      "extensionsUsed": ["KHR_materials_variants"],
      "extensions": {"KHR_materials_variants": {"variants": [{"name": "Oak"}, {"name": "Navy"}]}},
      "materials": [{"name": "White", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}},
                    {"name": "Brown", "pbrMetallicRoughness": {"baseColorFactor": [0.4, 0.2, 0.05, 1]}},
                    {"name": "Blue", "pbrMetallicRoughness": {"baseColorFactor": [0.02, 0.05, 0.4, 1]}}]})",
                                 R"(, "extensions": {"KHR_materials_variants": {"mappings": [
                                       {"material": 1, "variants": [0]}, {"material": 2, "variants": [1]}]}})"));
  // A swatch offers the variants by name, as a configurator would.
  app.Load(R"([{"template": "@chair.gltf", "name": "Chair", "components": {"MaterialVariants": {"variant": "Navy"}}},
    {"name": "Swatch", "components": {"MeshFilter": "@builtin/Quad", "MeshRenderer": {"materials": ["@chair.gltf#White"]},
      "ChangeMaterial": {"materialList": [{"materialName": "Oak", "mat": "@chair.gltf#Brown"},
                                          {"materialName": "Navy", "mat": "@chair.gltf#Blue"}],
                         "onMaterialChange": {"target": "#Chair:MaterialVariants", "call": "variant"}}}}])");
  const Ref<MaterialVariants> variants = app.Find<MaterialVariants>("Chair");
  const Ref<Renderer> renderer = app.Find<MeshRenderer>("Chair/Square");
  EXPECT_EQ(variants->variants, (std::vector<std::string>{"Oak", "Navy"}));
  EXPECT_EQ(renderer->SharedMaterial()->name, "Blue");
  app.Find<ChangeMaterial>("Swatch")->Next(true);
  EXPECT_EQ(variants->Variant(), "Oak");
  EXPECT_EQ(renderer->SharedMaterial()->name, "Brown");
  EXPECT_GT(renderer->SharedMaterial()->MainColor().r, 2 * renderer->SharedMaterial()->MainColor().b);
  variants->SetVariant("Teak");
  EXPECT_EQ(renderer->SharedMaterial()->name, "Brown");
  EXPECT_TRUE(app.log.Contains("no variant \"Teak\""));
  variants->SetVariantIndex(-1);
  EXPECT_EQ(renderer->SharedMaterial()->name, "White");
}

}  // namespace
}  // namespace veltora
