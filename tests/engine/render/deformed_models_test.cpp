/*
 * Checks models whose meshes bend with joints or morph by weights, along with the lights that a
 * glTF file brings and the way broken files are refused. GltfWriter packs number arrays into one
 * buffer and hands back accessor indexes, which a test pastes into the text it gives to Write.
 * DeformedModels loads such a file beside a camera and reads colours at world points, so a test
 * can move a joint or a weight and look where the strip went. Accessors have to be added before
 * Write is called, and the file written before the scene that names it is loaded.
 */
#include <gmock/gmock.h>

#include "engine/animation/clip_player.h"
#include "engine/content/resources.h"
#include "engine/formats/base64.h"
#include "engine/formats/image.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/light.h"
#include "engine/render/components/renderer.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/models/model_data.h"
#include "engine/render/screen/screen.h"
#include "engine/system/process.h"
#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// A glTF file written as text, with its numbers in one embedded buffer.
class GltfWriter {
 public:
  /// Returns the accessor's index.
  int Floats(std::span<const float> numbers, std::string_view type) {
    // Add wants the glTF component type that matches the numbers and a count of elements, not of
    // numbers: 54 floats as VEC3 are 54 / 3 = 18 elements. The division drops an incomplete last
    // element from the count, so callers pass whole elements.
    return Add(std::as_bytes(numbers), 5126, numbers.size() / Width(type), type);
  }
  // Triangle indexes and joint numbers go through here while they fit in a byte; larger joint
  // numbers need Shorts.
  int Bytes(std::span<const std::uint8_t> numbers, std::string_view type) {
    return Add(std::as_bytes(numbers), 5121, numbers.size() / Width(type), type);
  }
  int Shorts(std::span<const std::uint16_t> numbers, std::string_view type) {
    return Add(std::as_bytes(numbers), 5123, numbers.size() / Width(type), type);
  }

  /// `rest` holds the file's other members, each followed by a comma.
  std::string Write(std::string_view rest) const {
    // Doubled braces come out as single ones, and the plain pairs take the arguments in turn. The
    // members in `rest` refer to accessors by the indexes that Floats, Bytes and Shorts returned,
    // so that text can only be made up after those calls.
    return fmt::format(R"({{"asset": {{"version": "2.0"}}, {}
      "buffers": [{{"byteLength": {}, "uri": "data:application/octet-stream;base64,{}"}}],
      "bufferViews": [{}], "accessors": [{}]}})",
                       rest, bytes_.size(), ToBase64(bytes_), fmt::join(views_, ","), fmt::join(accessors_, ","));
  }

 private:
  static std::size_t Width(std::string_view type) {
    // A type other than the four listed counts as 16 numbers, which is right for MAT4, the only
    // other one used here.
    return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 16;
  }

  // Gives every accessor a buffer view of its own, so the two lists grow together and the newest
  // view belongs to the new accessor. The buffer is first filled up to a multiple of 4, because
  // glTF wants data aligned to the size of its components: after 6 bytes, the next data starts at
  // 8.
  int Add(std::span<const std::byte> data, int componentType, std::size_t count, std::string_view type) {
    while (bytes_.size() % 4 != 0) bytes_.push_back('\0');
    // This has to come before the append, as the buffer's present size is the offset at which the
    // new data will start.
    views_.push_back(fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", bytes_.size(), data.size()));
    bytes_.append(reinterpret_cast<const char*>(data.data()), data.size());
    std::string bounds;
    // glTF requires the least and greatest values for positions. They are written for any VEC3 of
    // floats, since other accessors may carry them too.
    if (componentType == 5126 && type == "VEC3") {
      std::array<float, 3> min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
      const auto* floats = reinterpret_cast<const float*>(data.data());
      // The numbers lie as x, y, z, x, y, z, so i % 3 is the axis: number 4 is the y of element 1.
      for (std::size_t i = 0; i < count * 3; ++i) {
        min[i % 3] = std::min(min[i % 3], floats[i]);
        max[i % 3] = std::max(max[i % 3], floats[i]);
      }
      bounds = fmt::format(R"(, "min": [{}], "max": [{}])", fmt::join(min, ","), fmt::join(max, ","));
    }
    accessors_.push_back(fmt::format(R"({{"bufferView": {}, "componentType": {}, "count": {}, "type": "{}"{}}})",
                                     views_.size() - 1, componentType, count, type, bounds));
    return static_cast<int>(accessors_.size() - 1);
  }

  std::string bytes_;
  std::vector<std::string> views_, accessors_;
};

/// A flat strip 0.2 wide that stands from y = 0 to `height` in rows 0.25 apart, facing -z in the file.
struct Strip {
  // A row has two vertices, the even one at x = -0.1 and the odd one at x = 0.1. A height of 2
  // gives rows at 0, 0.25 and so on up to 2, which makes 9 rows and 18 vertices.
  std::vector<float> positions, normals;
  std::vector<std::uint8_t> indexes;

  explicit Strip(float height) {
    // The small addition keeps the top row in, should the height or the running sum be rounded.
    for (float y = 0; y <= height + 1e-4f; y += 0.25f) {
      positions.insert(positions.end(), {-0.1f, y, 0, 0.1f, y, 0});
      normals.insert(normals.end(), {0, 0, 1, 0, 0, 1});
    }
    for (std::uint8_t row = 0; row + 1 < Rows(); ++row) {
      // Two triangles join a row to the next; for row 0 they are 0, 1, 3 and 0, 3, 2. Indexes are
      // bytes, so a strip may have 128 rows at most, the last vertex of which is 255.
      const auto at = static_cast<std::uint8_t>(row * 2);
      indexes.insert(indexes.end(), {at, static_cast<std::uint8_t>(at + 1), static_cast<std::uint8_t>(at + 3), at,
                                     static_cast<std::uint8_t>(at + 3), static_cast<std::uint8_t>(at + 2)});
    }
  }
  std::size_t Rows() const { return positions.size() / 6; }
  float Y(std::size_t vertex) const { return positions[vertex * 3 + 1]; }
};

// This goes at the front of Write's `rest`, hence the comma at its end. Unlit keeps the colour the
// same whatever lights there are, and double-sided keeps the strip visible from behind, so a check
// depends on the shape alone.
constexpr std::string_view kUnlitOrange =
    R"("extensionsUsed": ["KHR_materials_unlit"], "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0.3, 0, 1]},
      "extensions": {"KHR_materials_unlit": {}}, "doubleSided": true}],)";
// The file's base colour is linear while the picture is compared in sRGB: 0.3 becomes 1.055 *
// 0.3^(1 / 2.4) - 0.055, about 0.58.
constexpr Color kOrange{1, 0.58f, 0};
// Has to stay the same blue as the backgroundColor of the cameras below.
constexpr Color kBackground{0, 0, 1};

class DeformedModels : public testing::Test {
 protected:
  // The file must be there before Load, whose scene names it as a template. The camera is centred
  // on y = 1 and shows 1.5 to either side, from y = -0.5 to 2.5, which leaves room for a strip
  // lifted to 2.
  void Place(std::string_view file, std::string_view gltf) {
    app.Write(file, gltf);
    app.Load(fmt::format(R"([
      {{"name": "Camera", "position": [0, 1, -5], "components": {{"Camera": {{"orthographic": true, "orthographicSize": 1.5, "backgroundColor": "#00F"}}}}}},
      {{"name": "Model", "template": "@{}"}}])",
                         file));
  }

  // The screen gets the bitmap's size so that WorldToScreenPoint answers in the bitmap's pixels.
  // The camera shows 3 units over 96 pixels, 32 to a unit, so a strip 0.2 wide covers about 6 of
  // them. The scene is drawn anew on each call and so shows the pose and weights of that moment.
  Color SeenAt(Vec3 point) {
    Slot<Screen>().SetSize({96, 96});
    const Bitmap picture = app.Find<Camera>("Camera")->RenderToBitmap({96, 96});
    return ColorAt(picture, Vec2(app.Find<Camera>("Camera")->WorldToScreenPoint(point)));
  }

  TestApp app;
};

TEST_F(DeformedModels, ASkinnedArmBendsAtItsElbowWhenItsClipTurnsTheJoint) {
  // The shoulder at the foot of the strip and the elbow half way up, which alone moves the upper half. A rig of many
  // joints has the elbow last, named by the second set of joints and weights, while the first names idle joints; one
  // of more than the graphics device bends names them in unsigned shorts, and is bent on the processor.
  struct Rig {
    std::size_t joints;
    bool hasSecondSet;
  };
  for (const Rig rig : {Rig{2, false}, Rig{100, true}, Rig{300, true}}) {
    SCOPED_TRACE(rig.joints);
    const Strip strip(2);
    const auto elbowJoint = static_cast<std::uint16_t>(rig.joints - 1);
    std::vector<std::uint16_t> joints, moreJoints;
    std::vector<float> weights, moreWeights;
    for (std::size_t vertex = 0; vertex < strip.Rows() * 2; ++vertex) {
      const float y = strip.Y(vertex);
      // Rows are 0.25 apart, so only the one at y = 1 falls between 0.9 and 1.1 and is shared half
      // and half. The rows beneath it follow the shoulder and those above it the elbow.
      const float elbow = y < 0.9f ? 0 : y > 1.1f ? 1 : 0.5f;
      // A vertex's weights add up to 1 over both sets: 1 - elbow in the first and elbow in the
      // second. If only the first set were read, the upper half would be left with no weight at
      // all.
      if (rig.hasSecondSet) {
        joints.insert(joints.end(), {0, 1, 2, 3});
        weights.insert(weights.end(), {1 - elbow, 0, 0, 0});
        moreJoints.insert(moreJoints.end(), {elbowJoint, 0, 0, 0});
        moreWeights.insert(moreWeights.end(), {elbow, 0, 0, 0});
      } else {
        joints.insert(joints.end(), {0, elbowJoint, 0, 0});
        weights.insert(weights.end(), {1 - elbow, elbow, 0, 0});
      }
    }
    std::vector<float> inverseBinds;
    for (std::size_t joint = 0; joint < rig.joints; ++joint) {
      // An inverse bind matrix takes the mesh into the joint's own space. The elbow stands at y =
      // 1, so its matrix moves down by 1; the other joints stand at the origin and have the
      // identity. Matrices are written column by column, which puts the move in numbers 12 to 14,
      // counted from 0.
      const float down = joint == elbowJoint ? -1 : 0;
      inverseBinds.insert(inverseBinds.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, down, 0, 1});
    }
    // Nodes: the arm, the shoulder, the elbow, the rig, and the idle joints in the rig.
    std::vector<std::size_t> skin = {1}, idle;
    // Nodes 4 to joints + 1 are the idle ones: 98 of them for 100 joints, which the shoulder and
    // the elbow make complete. For 2 joints the loop adds none.
    for (std::size_t node = 4; node < rig.joints + 2; ++node) idle.push_back(node);
    skin.insert(skin.end(), idle.begin(), idle.end());
    // The elbow is added last, so that its place in the skin is rig.joints - 1, the number that
    // the vertices were given as elbowJoint.
    skin.push_back(2);
    std::vector<std::string> nodes = {R"({"name": "Arm", "mesh": 0, "skin": 0, "translation": [5, 0, 0]})",
                                      R"({"name": "Shoulder", "children": [2]})",
                                      R"({"name": "Elbow", "translation": [0, 1, 0]})"};
    // A node's number is its place in this list, so the rig has to be pushed fourth and the idle
    // joints after it. The comma is left out when there are no idle joints, which keeps the JSON
    // valid.
    nodes.push_back(
        fmt::format(R"({{"name": "Rig", "children": [1{}{}]}})", idle.empty() ? "" : ", ", fmt::join(idle, ", ")));
    for (const std::size_t node : idle) nodes.push_back(fmt::format(R"({{"name": "Idle {}"}})", node));

    // A quaternion holds the sine and cosine of half its angle. For 90 degrees about z these are
    // sin 45 and cos 45, which are equal, so one value serves as both z and w. The first key, 0,
    // 0, 0, 1, is no turn at all.
    const float turn = std::sin(kPi / 4);
    const std::vector<float> times = {0, 1}, turns = {0, 0, 0, 1, 0, 0, turn, turn};
    GltfWriter gltf;
    const int position = gltf.Floats(strip.positions, "VEC3"), normal = gltf.Floats(strip.normals, "VEC3");
    const auto jointsOf = [&](const std::vector<std::uint16_t>& list) {
      // A byte counts to 255, and the last of 300 joints is number 299. Of 100 joints the highest
      // is 99, so bytes will do.
      if (rig.joints > 256) return gltf.Shorts(list, "VEC4");
      const std::vector<std::uint8_t> bytes(list.begin(), list.end());
      return gltf.Bytes(bytes, "VEC4");
    };
    const int index = gltf.Bytes(strip.indexes, "SCALAR"), joint = jointsOf(joints);
    const int weight = gltf.Floats(weights, "VEC4"), bind = gltf.Floats(inverseBinds, "MAT4");
    const int time = gltf.Floats(times, "SCALAR"), rotation = gltf.Floats(turns, "VEC4");
    std::string secondSet;
    if (rig.hasSecondSet) {
      const int moreJoint = jointsOf(moreJoints), moreWeight = gltf.Floats(moreWeights, "VEC4");
      secondSet = fmt::format(R"(, "JOINTS_1": {}, "WEIGHTS_1": {})", moreJoint, moreWeight);
    }
    // The name differs for each rig, so the template and the clip addressed below as "@file#Bend"
    // belong to the rig at hand.
    const std::string file = fmt::format("arm{}.gltf", rig.joints);
    Place(file, gltf.Write(fmt::format(R"({}
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "JOINTS_0": {}, "WEIGHTS_0": {}{}}},
                                 "indices": {}, "material": 0}}]}}],
    "skins": [{{"joints": [{}], "inverseBindMatrices": {}}}],
    "nodes": [{}],
    "scenes": [{{"nodes": [0, 3]}}],
    "animations": [{{"name": "Bend", "channels": [{{"sampler": 0, "target": {{"node": 2, "path": "rotation"}}}}],
                     "samplers": [{{"input": {}, "output": {}}}]}}],)",
                                       kUnlitOrange, position, normal, joint, weight, secondSet, index,
                                       fmt::join(skin, ", "), bind, fmt::join(nodes, ",\n"), time, rotation)));

    // The mesh's own node is ignored: its joints alone place it, upright at first, and so measure it before it is
    // first drawn, as a stage that frames it finds it.
    const Bounds loaded = app.Find<DeformedMeshRenderer>("Model/Arm")->WorldBounds();
    // Arm's node is moved to x = 5, so a centre near x = 0 shows that this move was left out.
    EXPECT_NEAR(loaded.center.x, 0, 0.2f);
    EXPECT_NEAR(loaded.center.y, 1, 0.2f);
    EXPECT_TRUE(Looks(SeenAt({0, 1.8f, 0}), kOrange));
    EXPECT_TRUE(Looks(SeenAt({-0.8f, 1, 0}), kBackground));
    EXPECT_TRUE(Looks(SeenAt({0.8f, 1, 0}), kBackground));

    // A quarter turn about z lays the forearm along -x, and the upper arm stays.
    const Ref<ClipPlayer> player = app.Find("Model")->Add<ClipPlayer>();
    player->clips.push_back({.clip = LoadContent<AnimationClip>(fmt::format("@{}#Bend", file))});
    // Time 1 is the clip's last key, where the elbow has its full quarter turn. The step that
    // follows brings the pose to the joints.
    player->SetTime("Bend", 1);
    app.Step();
    EXPECT_TRUE(Looks(SeenAt({0, 1.8f, 0}), kBackground));
    // The forearm turns about the elbow at (0, 1), so the part that was seen at (0, 1.8) has come
    // to (-0.8, 1).
    EXPECT_TRUE(Looks(SeenAt({-0.8f, 1, 0}), kOrange));
    EXPECT_TRUE(Looks(SeenAt({0, 0.5f, 0}), kOrange));
    // Culling follows the pose, not the mesh as it was bound.
    const Bounds bounds = app.Find<DeformedMeshRenderer>("Model/Arm")->WorldBounds();
    // Bent, the strip reaches x = -1 and, by half its width, y = 1.1. Upright it would reach only
    // x = -0.1 but y = 2, so these two limits tell the poses apart.
    EXPECT_LT(bounds.Min().x, -0.9f);
    EXPECT_LT(bounds.Max().y, 1.2f);
    // The next turn of the loop places a Camera and a Model again; with these still there, Find
    // could return the old ones.
    app.Find("Model")->DestroyNow();
    app.Find("Camera")->DestroyNow();
  }
}

TEST_F(DeformedModels, AMeshMadeForASkinStandsWhereANodeWithoutOnePutsIt) {
  // The strip is bound wholly to one joint. "Loose" places it without a skin, alone or beside "Arm", which the joint
  // at x = 0.5 bends.
  const Strip strip(2);
  // Four joint numbers for each of the 18 vertices, all naming joint 0; the weights below give the
  // first of the four the whole say.
  const std::vector<std::uint8_t> joints(strip.Rows() * 2 * 4, 0);
  std::vector<float> weights;
  for (std::size_t vertex = 0; vertex < strip.Rows() * 2; ++vertex) weights.insert(weights.end(), {1, 0, 0, 0});
  for (const bool withArm : {false, true}) {
    SCOPED_TRACE(withArm);
    GltfWriter gltf;
    const int position = gltf.Floats(strip.positions, "VEC3"), normal = gltf.Floats(strip.normals, "VEC3");
    const int index = gltf.Bytes(strip.indexes, "SCALAR"), joint = gltf.Bytes(joints, "VEC4");
    const int weight = gltf.Floats(weights, "VEC4");
    const std::string file = fmt::format("loose{}.gltf", withArm);
    Place(file, gltf.Write(fmt::format(R"({}
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "JOINTS_0": {}, "WEIGHTS_0": {}}},
                                 "indices": {}, "material": 0}}]}}],
    {}
    "nodes": [{{"name": "Loose", "mesh": 0, "translation": [-0.5, 0, 0]}},
              {{"name": "Arm", "mesh": 0, "skin": 0, "translation": [5, 0, 0]}},
              {{"name": "Shoulder", "translation": [0.5, 0, 0]}}],
    "scenes": [{{"nodes": [{}]}}],)",
                                       kUnlitOrange, position, normal, joint, weight, index,
                                       withArm ? R"("skins": [{"joints": [2]}],)" : "", withArm ? "0, 1, 2" : "0")));

    EXPECT_TRUE(Looks(SeenAt({-0.5f, 1.8f, 0}), kOrange));
    EXPECT_TRUE(Looks(SeenAt({0, 1, 0}), kBackground));
    // The joint stands at x = 0.5 and the skin has no bind matrices, so the bent strip stands at
    // 0.5 too, whatever Arm's own move to 5 says. It must show there only when the scene holds
    // Arm.
    EXPECT_EQ(Looks(SeenAt({0.5f, 1.8f, 0}), kOrange), withArm);
    app.Find("Model")->DestroyNow();
    app.Find("Camera")->DestroyNow();
  }
}

TEST_F(DeformedModels, APartWithoutJointsStandsWhereItsNodePutsItBesideTheBentParts) {
  // "Arm" at x = -0.5 holds two strips: one bound wholly to the joint at x = 0.5, which stands there, and one
  // without joints, which stands where the node puts it.
  const Strip strip(2);
  const std::vector<std::uint8_t> joints(strip.Rows() * 2 * 4, 0);
  std::vector<float> weights;
  for (std::size_t vertex = 0; vertex < strip.Rows() * 2; ++vertex) weights.insert(weights.end(), {1, 0, 0, 0});
  GltfWriter gltf;
  const int position = gltf.Floats(strip.positions, "VEC3"), normal = gltf.Floats(strip.normals, "VEC3");
  const int index = gltf.Bytes(strip.indexes, "SCALAR"), joint = gltf.Bytes(joints, "VEC4");
  const int weight = gltf.Floats(weights, "VEC4");
  // Numbered arguments let both strips use the same accessors for positions, normals and indexes;
  // the second one merely leaves out the joints and weights.
  Place("parts.gltf", gltf.Write(fmt::format(R"({0}
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {1}, "NORMAL": {2}, "JOINTS_0": {3}, "WEIGHTS_0": {4}}},
                                 "indices": {5}, "material": 0}},
                                {{"attributes": {{"POSITION": {1}, "NORMAL": {2}}}, "indices": {5}, "material": 0}}]}}],
    "skins": [{{"joints": [1]}}],
    "nodes": [{{"name": "Arm", "mesh": 0, "skin": 0, "translation": [-0.5, 0, 0]}},
              {{"name": "Shoulder", "translation": [0.5, 0, 0]}}],
    "scenes": [{{"nodes": [0, 1]}}],)",
                                             kUnlitOrange, position, normal, joint, weight, index)));
  EXPECT_TRUE(Looks(SeenAt({0.5f, 1.8f, 0}), kOrange));
  EXPECT_TRUE(Looks(SeenAt({-0.5f, 1.8f, 0}), kOrange));
  EXPECT_TRUE(Looks(SeenAt({0, 1, 0}), kBackground));
  // The part without joints goes where its node goes.
  app.Find("Model/Arm")->SetLocalPosition({-0.7f, 0, 0});
  // Only the strip without joints follows the move from -0.5 to -0.7. The other stays with its
  // joint at 0.5, although it belongs to the same object.
  EXPECT_TRUE(Looks(SeenAt({-0.7f, 1.8f, 0}), kOrange));
  EXPECT_TRUE(Looks(SeenAt({0.5f, 1.8f, 0}), kOrange));
}

TEST_F(DeformedModels, AMirroredRigThatItsBindPosesMirrorBackBumpsItsMeshAsAPlainNodeDoes) {
  // A design tool that mirrors a rig writes its mesh as it stands, wound the other way, and bind poses that mirror
  // it back, so that the mesh's object and its joints are mirrored and the mesh is not. Its normal map tilts every
  // pixel up along the tangents' frame, towards a light from above: "Plain" to the left and "Mirrored" to the right
  // must show it alike, on the graphics device and, for a rig of too many joints for it, on the processor.
  for (const std::size_t jointCount : {std::size_t{1}, std::size_t{300}}) {
    SCOPED_TRACE(jointCount);
    const Strip strip(2);
    const std::size_t vertices = strip.Rows() * 2;
    std::vector<std::uint8_t> turned = strip.indexes;
    // Swapping two corners of a triangle reverses its winding: 0, 1, 3 becomes 0, 3, 1.
    for (std::size_t i = 0; i + 2 < turned.size(); i += 3) std::swap(turned[i + 1], turned[i + 2]);
    // The normal map is a single pixel, so one texture coordinate does for all the vertices.
    std::vector<float> tangents, uv(vertices * 2, 0.5f), weights;
    std::vector<std::uint16_t> joints;
    for (std::size_t vertex = 0; vertex < vertices; ++vertex) {
      tangents.insert(tangents.end(), {1, 0, 0, 1});
      const auto last = static_cast<std::uint16_t>(jointCount - 1);
      joints.insert(joints.end(), {last, 0, 0, 0});
      weights.insert(weights.end(), {1, 0, 0, 0});
    }
    std::vector<float> binds;
    std::vector<std::string> jointNodes;
    std::vector<std::size_t> skin;
    for (std::size_t joint = 0; joint < jointCount; ++joint) {
      // Only the last joint, to which the vertices are bound, has a bind pose mirrored in x. Its
      // -1 and the Holder's scale of -1 cancel out, so the strip is drawn unmirrored at the
      // Holder's x = 0.5.
      const float mirror = joint + 1 == jointCount ? -1 : 1;
      binds.insert(binds.end(), {mirror, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
      jointNodes.push_back(fmt::format(R"({{"name": "Joint {}"}})", joint));
      // Plain, Holder and Mirrored are nodes 0 to 2, so joint n is node n + 3, and the Sun follows
      // the last joint as node jointCount + 3.
      skin.push_back(joint + 3);
    }
    // The Holder carries the mesh's own node as well as the joints, so its mirroring scale reaches
    // both.
    std::vector<std::size_t> held = {2};
    held.insert(held.end(), skin.begin(), skin.end());
    // Read as a normal, by value / 255 * 2 - 1, this is about (0, 0.80, 0.57). So strong a tilt
    // along the second axis makes a tangent frame that is turned the wrong way show plainly in the
    // brightness.
    Bitmap tilted(1, 1, Pixel{128, 230, 200, 255});
    GltfWriter gltf;
    const int position = gltf.Floats(strip.positions, "VEC3"), normal = gltf.Floats(strip.normals, "VEC3");
    const int tangent = gltf.Floats(tangents, "VEC4"), coordinates = gltf.Floats(uv, "VEC2");
    const int index = gltf.Bytes(strip.indexes, "SCALAR"), turnedIndex = gltf.Bytes(turned, "SCALAR");
    const int joint = jointCount > 256 ? gltf.Shorts(joints, "VEC4")
                                       : gltf.Bytes(std::vector<std::uint8_t>(joints.begin(), joints.end()), "VEC4");
    const int weight = gltf.Floats(weights, "VEC4"), bind = gltf.Floats(binds, "MAT4");
    const std::string file = fmt::format("mirrored{}.gltf", jointCount);
    // The Sun is turned by -45 degrees about x, 0.3826834 being the sine of 22.5. A glTF light
    // shines along its own -z, so this one falls slantwise from above.
    app.Write(file, gltf.Write(fmt::format(R"(
    "extensionsUsed": ["KHR_lights_punctual"],
    "extensions": {{"KHR_lights_punctual": {{"lights": [{{"type": "directional", "intensity": 3}}]}}}},
    "images": [{{"uri": "data:image/png;base64,{13}"}}], "textures": [{{"source": 0}}],
    "materials": [{{"pbrMetallicRoughness": {{"baseColorFactor": [0.5, 0.5, 0.5, 1], "metallicFactor": 0,
                                             "roughnessFactor": 1}}, "normalTexture": {{"index": 0}}}}],
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {0}, "NORMAL": {1}, "TANGENT": {2}, "TEXCOORD_0": {3}}},
                                 "indices": {4}, "material": 0}}]}},
               {{"primitives": [{{"attributes": {{"POSITION": {0}, "NORMAL": {1}, "TANGENT": {2}, "TEXCOORD_0": {3},
                                                "JOINTS_0": {6}, "WEIGHTS_0": {7}}}, "indices": {5}, "material": 0}}]}}],
    "skins": [{{"joints": [{8}], "inverseBindMatrices": {9}}}],
    "nodes": [{{"name": "Plain", "mesh": 0, "translation": [-0.5, 0, 0]}},
              {{"name": "Holder", "translation": [0.5, 0, 0], "scale": [-1, 1, 1], "children": [{10}]}},
              {{"name": "Mirrored", "mesh": 1, "skin": 0}}, {11},
              {{"name": "Sun", "rotation": [-0.3826834, 0, 0, 0.9238795], "extensions": {{"KHR_lights_punctual": {{"light": 0}}}}}}],
    "scenes": [{{"nodes": [0, 1, {12}]}}],)",
                                           position, normal, tangent, coordinates, index, turnedIndex, joint, weight,
                                           fmt::join(skin, ", "), bind, fmt::join(held, ", "),
                                           fmt::join(jointNodes, ",\n"), jointCount + 3, ToBase64(EncodePng(tilted)))));
    app.Load(fmt::format(R"([
      {{"name": "Camera", "position": [0, 1, -5], "components": {{"Camera": {{"orthographic": true, "orthographicSize": 1.5, "backgroundColor": "#00F"}}}}}},
      {{"name": "Model", "template": "@{}"}}])",
                         file));

    const Color plain = SeenAt({-0.5f, 1, 0}), mirrored = SeenAt({0.5f, 1, 0});
    // Without this check, two samples that both missed their strips would agree and pass.
    EXPECT_FALSE(Looks(plain, kBackground));
    EXPECT_TRUE(Looks(mirrored, plain, 0.02f)) << Brightness(mirrored) << " against " << Brightness(plain);
    app.Find("Model")->DestroyNow();
    app.Find("Camera")->DestroyNow();
  }
}

TEST_F(DeformedModels, AMorphMovesItsVerticesAsFarAsTheirWeightsSay) {
  // One target lifts the top row by 1; the mesh is shown at half of it, and a clip takes it to all of it.
  const Strip strip(1);
  std::vector<float> lift(strip.positions.size());
  // The comparison yields 1 or 0, so only the two vertices at y = 1 get an offset, of 1 along y.
  for (std::size_t vertex = 0; vertex < strip.Rows() * 2; ++vertex) lift[vertex * 3 + 1] = strip.Y(vertex) > 0.9f;
  const std::vector<float> times = {0, 1}, weights = {0.5f, 1};
  GltfWriter gltf;
  const int position = gltf.Floats(strip.positions, "VEC3"), normal = gltf.Floats(strip.normals, "VEC3");
  const int index = gltf.Bytes(strip.indexes, "SCALAR"), target = gltf.Floats(lift, "VEC3");
  const int time = gltf.Floats(times, "SCALAR"), weight = gltf.Floats(weights, "SCALAR");
  Place("morph.gltf", gltf.Write(fmt::format(R"({}
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}}}, "indices": {}, "material": 0,
                                 "targets": [{{"POSITION": {}}}]}}], "weights": [0.5]}}],
    "nodes": [{{"name": "Sheet", "mesh": 0}}],
    "animations": [{{"name": "Lift", "channels": [{{"sampler": 0, "target": {{"node": 0, "path": "weights"}}}}],
                     "samplers": [{{"input": {}, "output": {}}}]}}],)",
                                             kUnlitOrange, position, normal, index, target, time, weight)));

  const Ref<DeformedMeshRenderer> sheet = app.Find<DeformedMeshRenderer>("Model/Sheet");
  EXPECT_THAT(sheet->morphWeights, testing::ElementsAre(0.5f));
  // At weight 0.5 the top stands at 1 + 0.5 * 1 = 1.5, between the two points looked at. At weight
  // 1, after the clip, it stands at 2, between 1.9 and 2.1.
  EXPECT_TRUE(Looks(SeenAt({0, 1.4f, 0}), kOrange));
  EXPECT_TRUE(Looks(SeenAt({0, 1.6f, 0}), kBackground));

  const Ref<ClipPlayer> player = app.Find("Model")->Add<ClipPlayer>();
  player->clips.push_back({.clip = LoadContent<AnimationClip>("@morph.gltf#Lift")});
  player->SetTime("Lift", 1);
  app.Step();
  EXPECT_THAT(sheet->morphWeights, testing::ElementsAre(1.0f));
  EXPECT_TRUE(Looks(SeenAt({0, 1.9f, 0}), kOrange));
  EXPECT_TRUE(Looks(SeenAt({0, 2.1f, 0}), kBackground));
  // The lower rows move with the weight too, by their own offsets of nothing.
  EXPECT_TRUE(Looks(SeenAt({0, 0.1f, 0}), kOrange));

  // A screen drawn only on change is drawn again for new weights.
  for (int i = 0; i < 5; ++i) DrawScreenIfChanged();
  // The draws above let the picture settle, so none is due now and the result is null.
  EXPECT_EQ(DrawScreenIfChanged(), nullptr);
  // The weight is set straight on the renderer with no call to announce it, and the screen must
  // still notice. No app.Step comes after this, as a step is what carried the clip's weight into
  // the sheet before.
  sheet->morphWeights = {0};
  EXPECT_NE(DrawScreenIfChanged(), nullptr);
  EXPECT_TRUE(Looks(SeenAt({0, 1.1f, 0}), kBackground));
  EXPECT_TRUE(Looks(SeenAt({0, 0.9f, 0}), kOrange));
}

TEST_F(DeformedModels, AMorphChangesTheColoursOfItsVertices) {
  // White vertices under an orange paint; the target takes the green and blue out of them at its full weight.
  const Strip strip(1);
  const std::vector<float> white(strip.positions.size(), 1.0f);
  std::vector<float> toRed(strip.positions.size(), -1.0f);
  // Red is left alone while green and blue lose 1, so at full weight white becomes (1, 0, 0),
  // which times the orange paint is pure red. The file names no weights, and the target has no
  // effect until one is set.
  for (std::size_t i = 0; i < toRed.size(); i += 3) toRed[i] = 0;
  GltfWriter gltf;
  const int position = gltf.Floats(strip.positions, "VEC3"), normal = gltf.Floats(strip.normals, "VEC3");
  const int index = gltf.Bytes(strip.indexes, "SCALAR"), color = gltf.Floats(white, "VEC3");
  const int target = gltf.Floats(toRed, "VEC3");
  Place("colours.gltf", gltf.Write(fmt::format(R"({}
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "COLOR_0": {}}}, "indices": {},
                                 "material": 0, "targets": [{{"COLOR_0": {}}}]}}]}}],
    "nodes": [{{"name": "Sheet", "mesh": 0}}],)",
                                               kUnlitOrange, position, normal, color, index, target)));
  const Ref<DeformedMeshRenderer> sheet = app.Find<DeformedMeshRenderer>("Model/Sheet");
  EXPECT_TRUE(Looks(SeenAt({0, 0.5f, 0}), kOrange));
  sheet->morphWeights = {1};
  EXPECT_TRUE(Looks(SeenAt({0, 0.5f, 0}), Color(1, 0, 0)));
  sheet->morphWeights = {0};
  EXPECT_TRUE(Looks(SeenAt({0, 0.5f, 0}), kOrange));
}

TEST_F(DeformedModels, AFilesSpotLightLightsItsFloorInsideItsConeAndTheStudioLightGoesOut) {
  const std::vector<float> corners = {-3, 0, -3, 3, 0, -3, 3, 0, 3, -3, 0, 3},
                           ups = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  // Both triangles are wound counter-clockwise as seen from above, which makes the upper side the
  // front in glTF, towards the lamp and the camera.
  const std::vector<std::uint8_t> triangles = {0, 2, 1, 0, 3, 2};
  GltfWriter gltf;
  const int position = gltf.Floats(corners, "VEC3"), normal = gltf.Floats(ups, "VEC3");
  const int index = gltf.Bytes(triangles, "SCALAR");
  // 40 candela two metres up give 10 lux below, in a cone 0.3 across each way, pointing down.
  Place("spot.gltf", gltf.Write(fmt::format(R"(
    "extensionsUsed": ["KHR_lights_punctual"], "extensionsRequired": ["KHR_lights_punctual"],
    "extensions": {{"KHR_lights_punctual": {{"lights": [{{"type": "spot", "intensity": 40, "color": [1, 1, 1],
                                                        "spot": {{"innerConeAngle": 0.2, "outerConeAngle": 0.3}}}}]}}}},
    "materials": [{{"pbrMetallicRoughness": {{"baseColorFactor": [0.1, 0.1, 0.1, 1], "metallicFactor": 0, "roughnessFactor": 1}}}}],
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}}}, "indices": {}, "material": 0}}]}}],
    "nodes": [{{"name": "Floor", "mesh": 0}},
              {{"name": "Lamp", "translation": [0, 2, 0], "rotation": [-0.7071068, 0, 0, 0.7071068],
                "extensions": {{"KHR_lights_punctual": {{"light": 0}}}}}}],)",
                                            position, normal, index)));
  const Ref<Light> lamp = app.Find<Light>("Model/Lamp");
  EXPECT_EQ(lamp->kind, LightType::Spot);
  // glTF measures the angle from the cone's middle to its edge in radians, while spotAngle is the
  // whole width in degrees: 2 * 0.3 = 0.6 radians, about 34.4 degrees.
  EXPECT_NEAR(lamp->spotAngle, 0.6f / kDegreesToRadians, 0.01f);
  // The light holds the file's candela divided by pi, here about 12.73.
  EXPECT_NEAR(lamp->intensity, 40 / kPi, 1e-3f);

  // The camera is put above the lamp and turned to look straight down, so its view of 1.5 to each
  // side takes in the floor as far as z = 0.9.
  app.Find("Camera")->SetPosition({0, 6, 0});
  app.Find("Camera")->SetLocalEuler({90, 0, 0});
  // The cone reaches 0.62 from the middle. Without the file's light, the studio's comes on.
  const float below = Brightness(SeenAt({0, 0, 0})), inside = Brightness(SeenAt({0.3f, 0, -0.3f}));
  // This point lies outside the cone's reach of 2 * tan 0.3 = 0.62, while `inside`, about 0.42
  // from the middle, lies within it.
  const float beyond = Brightness(SeenAt({0, 0, 0.9f}));
  // With the lamp off, none of the file's lights is left. The point that was dark beyond the cone
  // has to brighten, which shows that the studio light was out while the lamp shone.
  lamp->SetEnabled(false);
  const float studio = Brightness(SeenAt({0, 0, 0.9f}));
  EXPECT_GT(below, beyond + 0.2f);
  EXPECT_GT(inside, beyond + 0.2f);
  EXPECT_GT(studio, beyond + 0.05f);
}

/// A triangle whose indexes are held as `componentType` in elements of `type`, in a buffer of zeros.
std::string WithIndexes(int componentType, std::string_view type) {
  // There are three indexes either way, as three single numbers or as one VEC3. The 64 letters A
  // are base64 for 64 * 6 / 8 = 48 zero bytes: 36 for the positions and 12 for the indexes, enough
  // for three of 4 bytes each.
  return fmt::format(R"({{"asset": {{"version": "2.0"}},
    "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "indices": 1}}]}}],
    "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}},
                  {{"bufferView": 1, "componentType": {}, "count": {}, "type": "{}"}}],
    "bufferViews": [{{"buffer": 0, "byteLength": 36}}, {{"buffer": 0, "byteOffset": 36, "byteLength": 12}}],
    "buffers": [{{"byteLength": 48, "uri": "data:application/octet-stream;base64,{}"}}]}})",
                     componentType, type == "SCALAR" ? 3 : 1, type, std::string(64, 'A'));
}

TEST(GltfErrors, MalformedFilesAreRefusedWithAShortMessage) {
  // 3000 bytes make 4000 letters of base64, so a message that quoted this text back would break
  // the limit of 200 below.
  const std::string data = ToBase64(std::string(3000, 'x'));
  // A pair holds a file and a piece of the message that must refuse it, so a file that is refused
  // for some other reason fails the test as well.
  for (const auto& [gltf, expected] : std::initializer_list<std::pair<std::string, const char*>>{
           {R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": {"attributes": {}}}]})", "primitives"},
           {R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [3]}]})", "attributes"},
           {fmt::format(R"({{"asset": {{"version": "2.0"}},
              "meshes": [{{"primitives": [{{"attributes": {{"POSITION": "{}"}}}}]}}]}})",
                        data),
            "accessors"},
           {R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {}, "targets": 3}]}]})",
            "targets"},
           // Points past any memory, from a buffer of one.
           {R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
              "accessors": [{"bufferView": 0, "componentType": 5126, "count": 1099511627776, "type": "VEC3"}],
              "bufferViews": [{"buffer": 0, "byteLength": 12}],
              "buffers": [{"byteLength": 12, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}]})",
            "too large"},
           // Elements closer together than their size would overlap.
           {fmt::format(
                R"({{"asset": {{"version": "2.0"}}, "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}}}]}}],
              "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}}],
              "bufferViews": [{{"buffer": 0, "byteLength": 36, "byteStride": 4}}],
              "buffers": [{{"byteLength": 36, "uri": "data:application/octet-stream;base64,{}"}}]}})",
                std::string(48, 'A')),
            "fewer than the 12"},
           {R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {}, "mode": 7}]}]})", "mode 7"},
           {WithIndexes(5126, "SCALAR"), "not unsigned"},
           {WithIndexes(5122, "SCALAR"), "not unsigned"},
           {WithIndexes(5125, "VEC3"), "holds vectors"},
           {fmt::format(R"({{"asset": {{"version": "2.0"}}, "buffers": [{{"byteLength": 2000,
              "uri": "data:application/octet-stream;base64,{}"}}]}})",
                        data),
            "uri"}}) {
    try {
      // Refuses whatever further file is asked for by name, so the cases depend on their own text
      // alone.
      ReadGltf(gltf, [](std::string_view name) -> std::string { throw Error("no {}", name); });
      // Reached only when nothing was thrown; the text is cut to 100 characters because some cases
      // carry thousands.
      ADD_FAILURE() << gltf.substr(0, 100);
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(expected));
      EXPECT_LT(std::string_view(error.what()).size(), 200u) << error.what();
    }
  }
}

TEST(GltfErrors, ACountedRunWhoseModelCannotBeImportedFailsAndWritesNoPicture) {
  TestApp app;
  const Path content = app.Home() / "content", picture = app.Home() / "picture.png";
  WriteFile(content / "application.json", R"({"name": "Model", "scenes": ["view"]})");
  WriteFile(content / "view.scene.json", R"([{"name": "Camera", "components": {"Camera": {}}},
                                             {"name": "Model", "template": "@model"}])");
  WriteFile(content / "model.gltf", R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": 3}]})");
  Process program(
      {"sh", "-c", R"("$0" "$@" 2>&1)", VELTORA_BUILD_DIR "/bin/veltora", content.string(), "--home",
       app.Home().string(), "--headless", "--size", "64x64", "--frames", "2", "--screenshot", picture.string()},
      {.pipeOutput = true});
  ASSERT_TRUE(app.StepUntil([&] { return program.Poll().has_value(); }));
  EXPECT_EQ(program.Poll(), EXIT_FAILURE) << program.Output();
  // The scene asks for "@model" without an ending, yet the message must name the file that could
  // not be read.
  EXPECT_THAT(program.Output(), testing::HasSubstr("model.gltf"));
  // The camera alone could still have been drawn, and a picture without the model would pass for a
  // success.
  EXPECT_FALSE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace veltora
