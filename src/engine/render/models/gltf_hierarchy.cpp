#include "engine/render/models/gltf_file.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

using Channel = ModelTrack::Channel;
using Interpolation = ModelTrack::Interpolation;

constexpr int kMaxDepth = kDeepestObjects;

/// A value of one transform channel in the engine's axes.
Vec4 Mirrored(Channel channel, Vec4 value) {
  if (channel == Channel::Position) return value * Vec4(1, 1, -1, 0);
  return value * (channel == Channel::Rotation ? Vec4(-1, -1, 1, 1) : Vec4(1, 1, 1, 0));
}

Vec4 Numbers(const std::vector<double>& list, std::size_t first, Vec4 vector) {
  for (int i = 0; i < 4 && first + i < list.size(); ++i) {
    if (!(std::abs(list[first + i]) < 1e30)) throw Error("a node's transform is not finite");
    vector[i] = ToFloat(list[first + i]);
  }
  return vector;
}

void ReadTransform(const tinygltf::Node& source, ModelData::Node& node) {
  Vec4 position = Numbers(source.translation, 0, Vec4(0));
  Vec4 rotation = Numbers(source.rotation, 0, Vec4(0, 0, 0, 1));
  node.scale = Numbers(source.scale, 0, Vec4(1));
  if (source.matrix.size() == 16) {
    Mat3 axes;
    for (int i = 0; i < 3; ++i) axes[i] = Numbers(source.matrix, static_cast<std::size_t>(i) * 4, {});
    const bool mirrors = glm::determinant(axes) < 0;
    for (int i = 0; i < 3; ++i) {
      node.scale[i] = glm::length(axes[i]) * (mirrors && i == 0 ? -1 : 1);
      axes[i] = node.scale[i] != 0 ? axes[i] / node.scale[i] : Mat3(1)[i];
    }
    const Quat turn = glm::quat_cast(axes);
    rotation = {turn.x, turn.y, turn.z, turn.w};
    position = Numbers(source.matrix, 12, {});
  }
  node.position = Mirrored(Channel::Position, position);
  rotation = Mirrored(Channel::Rotation, rotation);
  node.rotation = Normalized(Quat(rotation.w, rotation.x, rotation.y, rotation.z));
}

class HierarchyReader {
 public:
  HierarchyReader(GltfFile& file, ModelData& result) : file_(file), model_(file.model), result_(result) {}

  void ReadNodes() {
    for (const int root : Roots()) ReadNode(root, -1, "", 0);
  }

  /// Once every node is read: what bends, morphs and lights them.
  void ReadAttachments() {
    // Each instance of a node's mesh is bent and morphed as the node would be.
    for (const auto& [index, place] : places_) {
      Attach(index, place);
      result_.nodes[place].light = ReadLight(model_.nodes[index]);
    }
    for (const Instance& instance : instances_) Attach(instance.index, instance.place);
    Unbend();
  }

  void ReadClips() {
    for (const tinygltf::Animation& animation : model_.animations) {
      ModelData::Clip clip{animation.name.empty() ? fmt::format("Clip {}", result_.clips.size()) : animation.name};
      for (const tinygltf::AnimationChannel& channel : animation.channels) ReadTracks(animation, channel, clip.tracks);
      result_.clips.push_back(std::move(clip));
    }
  }

 private:
  std::vector<int> Roots() const {
    int scene = std::max(model_.defaultScene, 0);
    if (scene >= std::ssize(model_.scenes) && model_.defaultScene >= 0) {
      LogWarning("The model names a scene {} that it does not have; {}", model_.defaultScene,
                 model_.scenes.empty() ? "all of its nodes are shown" : "its first scene is shown");
      scene = 0;
    }
    if (!model_.scenes.empty()) return model_.scenes[scene].nodes;
    // Without a scene, every node that is not a child of another is shown, but for the simpler stand-ins that nodes
    // name for being seen from afar.
    std::set<int> roots;
    for (int index = 0; index < std::ssize(model_.nodes); ++index) roots.insert(index);
    for (const tinygltf::Node& node : model_.nodes) {
      for (const int child : node.children) roots.erase(child);
      const auto standIns = node.extensions.find("MSFT_lod");
      if (standIns == node.extensions.end()) continue;
      const tinygltf::Value& ids = Member(standIns->second, "ids");
      for (int i = 0; i < static_cast<int>(ids.ArrayLen()); ++i) {
        if (ids.Get(i).IsInt()) roots.erase(ids.Get(i).GetNumberAsInt());
      }
    }
    return {roots.begin(), roots.end()};
  }

  void Attach(int index, int place) {
    const tinygltf::Node& source = model_.nodes[index];
    ModelData::Node& node = result_.nodes[place];
    if (source.skin >= 0 && node.shape >= 0) Bind(node, place, source.skin);
    if (node.shape >= 0) {
      const std::size_t targets = result_.shapes[node.shape].data.morphTargets.size();
      for (std::size_t t = 0; t < source.weights.size() && t < targets; ++t) {
        if (!std::isfinite(source.weights[t])) throw Error("a node's morph weight is not finite");
        node.morphWeights.push_back(ToFloat(source.weights[t]));
      }
    }
  }

  void ReadNode(int index, int parent, const std::string& pathPrefix, int depth) {
    const tinygltf::Node& source = GltfFile::At(model_.nodes, index, "node");
    if (paths_.contains(index)) throw Error("node {} is its own ancestor, or has two parents", index);
    if (depth >= kMaxDepth) throw Error("the nodes are nested too deeply, more than {} levels", kMaxDepth);
    ModelData::Node node{.name = source.name, .parent = parent, .shape = std::max(source.mesh, -1)};
    if (source.mesh >= 0) {
      const std::string& meshName = GltfFile::At(model_.meshes, source.mesh, "mesh").name;
      if (node.name.empty()) node.name = meshName;
    }
    if (node.name.empty()) node.name = fmt::format("Node {}", index);
    // Overrides and clips find objects by path.
    std::ranges::replace(node.name, '/', '_');
    while (!takenPaths_.insert(pathPrefix + node.name).second) node.name += fmt::format(" {}", index);
    const std::string path = paths_[index] = pathPrefix + node.name;
    file_.Spend(path.size());
    ReadTransform(source, node);
    const int self = std::ssize(result_.nodes);
    places_[index] = self;
    result_.nodes.push_back(std::move(node));
    for (const int child : source.children) ReadNode(child, self, path + "/", depth + 1);
    // After the children, which keep the names that the file gives them.
    ReadInstances(index, self, path + "/", depth + 1);
  }

  /// What one instance of a mesh costs against the file's limit, so that a file of a few numbers cannot ask for more
  /// parts than there is memory for.
  static constexpr std::size_t kNumbersOfAnInstance = 256;

  /// A mesh that a node places many times stands at each of its places as a part of its own below the node, placed
  /// within the node as the instance says: each is picked, culled and bounded on its own, and those alike are drawn
  /// together. Where the node gives no places, its mesh stands once, as it would without them.
  void ReadInstances(int index, int self, const std::string& pathPrefix, int depth) {
    const tinygltf::Node& source = model_.nodes[index];
    const auto extension = source.extensions.find("EXT_mesh_gpu_instancing");
    if (source.mesh < 0 || extension == source.extensions.end()) return;
    const tinygltf::Value& attributes = Member(extension->second, "attributes");
    constexpr Channel kChannels[] = {Channel::Position, Channel::Rotation, Channel::Scale};
    const std::string kNames[] = {"TRANSLATION", "ROTATION", "SCALE"};
    std::vector<Vec4> lists[3];
    std::optional<std::size_t> count;
    for (int i = 0; i < 3; ++i) {
      if (!attributes.Has(kNames[i])) continue;
      const tinygltf::Value& accessor = attributes.Get(kNames[i]);
      if (!accessor.IsInt()) throw Error("node {} names instances' {} that are not an accessor", index, kNames[i]);
      lists[i] = file_.ReadVectors(accessor.GetNumberAsInt(), kChannels[i] == Channel::Rotation ? 4 : 3);
      if (count && *count != lists[i].size()) {
        throw Error("the instances of node {} have {} places and {} of another attribute", index, *count,
                    lists[i].size());
      }
      count = lists[i].size();
    }
    if (!count) return;
    if (depth >= kMaxDepth) throw Error("the nodes are nested too deeply, more than {} levels", kMaxDepth);
    const int shape = std::exchange(result_.nodes[self].shape, -1);
    std::string name = model_.meshes[source.mesh].name;
    if (name.empty()) name = "Instance";
    std::ranges::replace(name, '/', '_');
    for (std::size_t i = 0; i < *count; ++i) {
      file_.Spend(kNumbersOfAnInstance);
      ModelData::Node instance{.name = fmt::format("{} {}", name, i), .parent = self, .shape = shape};
      while (!takenPaths_.insert(pathPrefix + instance.name).second) instance.name += fmt::format(" {}", i);
      if (!lists[0].empty()) instance.position = Mirrored(Channel::Position, lists[0][i]);
      if (!lists[1].empty()) {
        const Vec4 turn = Mirrored(Channel::Rotation, lists[1][i]);
        instance.rotation = Normalized(Quat(turn.w, turn.x, turn.y, turn.z));
      }
      if (!lists[2].empty()) instance.scale = lists[2][i];
      instances_.push_back({index, static_cast<int>(std::ssize(result_.nodes)), pathPrefix + instance.name});
      result_.nodes.push_back(std::move(instance));
    }
  }

  /// Gives the node's shape the skin's bind poses; a mesh that two skins share is copied for the second. The parts of
  /// the mesh that come without joints follow the node itself, as they would without the skin.
  void Bind(ModelData::Node& node, int self, int skinIndex) {
    const tinygltf::Skin& skin = GltfFile::At(model_.skins, skinIndex, "skin");
    for (const int joint : skin.joints) {
      const auto place = places_.find(joint);
      if (place == places_.end()) throw Error("a joint of skin {} is not in the scene", skinIndex);
      node.joints.push_back(place->second);
    }
    std::vector<Mat4> bindPoses(skin.joints.size(), Mat4(1));
    if (skin.inverseBindMatrices >= 0) {
      bindPoses = file_.ReadMatrices(skin.inverseBindMatrices);
      if (bindPoses.size() < skin.joints.size()) throw Error("skin {} has too few inverse bind matrices", skinIndex);
      bindPoses.resize(skin.joints.size());
    }
    // The engine's z runs the other way.
    const Mat4 mirror = Compose({}, {}, {1, 1, -1});
    for (Mat4& pose : bindPoses) pose = mirror * pose * mirror;
    const auto [bound, isNew] = boundShapes_.try_emplace({node.shape, skinIndex}, node.shape);
    if (isNew && skinOfShape_.contains(node.shape)) {
      bound->second = std::ssize(result_.shapes);
      ModelData::Shape copy = result_.shapes[node.shape];
      result_.shapes.push_back(std::move(copy));
    }
    const std::vector<std::size_t>& loose = LooseVertices(node.shape);
    skinOfShape_[node.shape] = skinIndex;
    node.shape = bound->second;
    bentShapes_.insert(node.shape);
    MeshData& data = result_.shapes[node.shape].data;
    if (!loose.empty() && std::ssize(bindPoses) < MeshData::kMaxJoints) {
      // Seen from the node, the node stands where it is bound.
      const auto joint = static_cast<float>(bindPoses.size());
      node.joints.push_back(self);
      bindPoses.emplace_back(1);
      for (const std::size_t vertex : loose) {
        data.joints[vertex] = Vec4(joint, 0, 0, 0);
        data.jointWeights[vertex] = Vec4(1, 0, 0, 0);
      }
    } else {
      for (const std::size_t vertex : loose) data.joints[vertex] = Vec4(0);
    }
    data.bindPoses = std::move(bindPoses);
  }

  /// The vertices of the file's mesh that come without joints, noted before a skin binds them.
  const std::vector<std::size_t>& LooseVertices(int shape) {
    const auto [found, isNew] = looseVertices_.try_emplace(shape);
    if (isNew) {
      const std::vector<Vec4>& joints = result_.shapes[shape].data.joints;
      for (std::size_t vertex = 0; vertex < joints.size(); ++vertex) {
        if (joints[vertex].x == kNoJoint) found->second.push_back(vertex);
      }
    }
    return found->second;
  }

  /// A mesh made to be bent may be placed by a node without a skin, or by none: it then stands as its vertices lie,
  /// where its node puts it, and a node that places it beside a skinned one gets a copy of its own.
  void Unbend() {
    const auto unbent = [](ModelData::Shape shape) {
      shape.data.joints.clear();
      shape.data.jointWeights.clear();
      return shape;
    };
    std::map<int, int> copies;  ///< By the bent shape.
    for (ModelData::Node& node : result_.nodes) {
      if (node.shape < 0 || !node.joints.empty() || !bentShapes_.contains(node.shape)) continue;
      const auto [copy, isNew] = copies.try_emplace(node.shape, std::ssize(result_.shapes));
      if (isNew) result_.shapes.push_back(unbent(result_.shapes[node.shape]));
      node.shape = copy->second;
    }
    for (int shape = 0; shape < std::ssize(result_.shapes); ++shape) {
      ModelData::Shape& kept = result_.shapes[shape];
      if (!bentShapes_.contains(shape) && !kept.data.joints.empty()) kept = unbent(std::move(kept));
    }
  }

  std::optional<LightSource> ReadLight(const tinygltf::Node& source) const {
    const auto extension = source.extensions.find("KHR_lights_punctual");
    if (extension == source.extensions.end() || !extension->second.Has("light")) return {};
    const tinygltf::Value& index = extension->second.Get("light");
    if (!index.IsNumber()) throw Error("a node names a light that is not a number");
    const tinygltf::Light& light = GltfFile::At(model_.lights, ToInt(index.GetNumberAsDouble()), "light");
    Vec4 color(1);
    for (int i = 0; i < 3 && i < std::ssize(light.color); ++i) color[i] = ToFloat(light.color[i]);
    const auto intensity = ToFloat(light.intensity);
    if (!IsFinite(Vec3(color)) || !std::isfinite(intensity) || !std::isfinite(light.range) || light.range < 0) {
      throw Error("the light \"{}\" is malformed", ShortMessage(light.name));
    }
    // The file gives lux for the sun and candela for lamps, and shades with albedo / pi; the engine shades with the
    // albedo, so both come down by pi.
    LightSource made{.color = glm::max(Vec3(color), Vec3(0)) * std::max(intensity, 0.0f) / kPi};
    if (light.type == "directional") return made;
    made.type = light.type == "spot" ? LightType::Spot : LightType::Point;
    made.inverseSquare = true;
    // Without a range a lamp reaches as far as it makes a visible difference: to 1/256 of white.
    const float brightest = std::max({made.color.r, made.color.g, made.color.b});
    made.range = light.range > 0 ? ToFloat(light.range) : std::sqrt(brightest * 256);
    made.range = std::max(made.range, 1e-3f);
    if (made.type == LightType::Spot) {
      const double outer = std::clamp(light.spot.outerConeAngle, 0.0, kPi / 2.0);
      const double inner = std::clamp(light.spot.innerConeAngle, 0.0, outer);
      made.spotAngle = ToFloat(outer * 2 / kDegreesToRadians);
      made.innerSpotAngle = ToFloat(inner * 2 / kDegreesToRadians);
    }
    return made;
  }

  void ReadTracks(const tinygltf::Animation& animation, const tinygltf::AnimationChannel& channel,
                  std::vector<ModelTrack>& tracks) {
    const auto path = paths_.find(channel.target_node);
    const std::string& target = channel.target_path;
    const bool isWeights = target == "weights";
    if (path == paths_.end() || (target != "translation" && target != "rotation" && target != "scale" && !isWeights)) {
      return;
    }
    const tinygltf::AnimationSampler& sampler = GltfFile::At(animation.samplers, channel.sampler, "animation sampler");
    ModelTrack track{.path = path->second};
    track.channel = isWeights                 ? Channel::MorphWeight
                    : target == "translation" ? Channel::Position
                    : target == "scale"       ? Channel::Scale
                                              : Channel::Rotation;
    if (sampler.interpolation == "STEP") track.interpolation = Interpolation::Step;
    if (sampler.interpolation == "CUBICSPLINE") track.interpolation = Interpolation::Cubic;

    for (const Vec4& time : file_.ReadVectors(sampler.input, 1)) track.times.push_back(time.x);
    // The weights of a node whose mesh stands at many places morph each of them.
    std::vector<std::string> morphed = {path->second};
    int shape = result_.nodes[places_.at(channel.target_node)].shape;
    if (isWeights && shape < 0) {
      morphed.clear();
      for (const Instance& instance : instances_) {
        if (instance.index != channel.target_node) continue;
        morphed.push_back(instance.path);
        shape = result_.nodes[instance.place].shape;
      }
    }
    const std::size_t targets = !isWeights ? 1 : shape < 0 ? 0 : result_.shapes[shape].data.morphTargets.size();
    // Weights for a mesh that has nothing to morph change nothing.
    if (targets == 0) return;
    const std::vector<Vec4> values = file_.ReadVectors(sampler.output, isWeights                            ? 1
                                                                       : track.channel == Channel::Rotation ? 4
                                                                                                            : 3);
    const bool cubic = track.interpolation == Interpolation::Cubic;
    if (track.times.empty() || !std::ranges::is_sorted(track.times) ||
        values.size() != track.times.size() * (cubic ? 3 : 1) * targets) {
      throw Error("the keys of \"{}\" in the animation \"{}\" are malformed", ShortMessage(track.path),
                  ShortMessage(animation.name));
    }
    // The weights of all targets come together at each time; each target gets a track of its own.
    for (const std::string& morphedPath : morphed) {
      track.path = morphedPath;
      for (std::size_t t = 0; t < targets; ++t) {
        ModelTrack& made = tracks.emplace_back(track);
        made.morphTarget = static_cast<int>(t);
        std::vector<Vec4>* const cubicLists[] = {&made.inTangents, &made.values, &made.outTangents};
        for (std::size_t key = 0; key < values.size() / targets; ++key) {
          const Vec4 value = values[key * targets + t];
          (cubic ? *cubicLists[key % 3] : made.values).push_back(isWeights ? value : Mirrored(track.channel, value));
        }
      }
    }
  }

  GltfFile& file_;
  const tinygltf::Model& model_;
  ModelData& result_;
  std::map<int, std::string> paths_;  ///< By the file's node index.
  std::map<int, int> places_;         ///< In the result's nodes, by the file's node index.
  struct Instance {
    int index;  ///< The file's node.
    int place;  ///< In the result's nodes.
    std::string path;
  };
  std::vector<Instance> instances_;                 ///< Each instance of a node's mesh.
  std::map<std::pair<int, int>, int> boundShapes_;  ///< By shape and skin.
  std::map<int, int> skinOfShape_;
  std::set<int> bentShapes_;                               ///< Those that a skin bends.
  std::map<int, std::vector<std::size_t>> looseVertices_;  ///< By the file's mesh.
  std::set<std::string> takenPaths_;
};

}  // namespace

ModelData ReadGltf(std::string_view bytes, const std::function<std::string(std::string_view)>& readRelative) {
  GltfFile file(bytes, readRelative);
  ModelData result;
  ReadGltfMaterials(file, result);
  ReadGltfMeshes(file, result);
  file.FinishUnpacking();
  HierarchyReader hierarchy(file, result);
  hierarchy.ReadNodes();
  hierarchy.ReadAttachments();
  hierarchy.ReadClips();
  return result;
}

}  // namespace veltora
