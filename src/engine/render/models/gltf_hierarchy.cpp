#include "engine/render/models/gltf_file.h"

namespace veltora {
namespace {

using Channel = ModelTrack::Channel;
using Interpolation = ModelTrack::Interpolation;

constexpr int kMaxDepth = 128;

/// A value of one transform channel in the engine's axes.
Vec4 Mirrored(Channel channel, Vec4 value) {
  if (channel == Channel::Position) return value * Vec4(1, 1, -1, 0);
  return value * (channel == Channel::Rotation ? Vec4(-1, -1, 1, 1) : Vec4(1, 1, 1, 0));
}

Vec4 Numbers(const std::vector<double>& list, std::size_t first, Vec4 vector) {
  for (int i = 0; i < 4 && first + i < list.size(); ++i) {
    if (!(std::abs(list[first + i]) < 1e30)) throw Error("a node's transform is not finite");
    vector[i] = static_cast<float>(list[first + i]);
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

  void ReadClips() {
    for (const tinygltf::Animation& animation : model_.animations) {
      ModelData::Clip clip{animation.name.empty() ? fmt::format("Clip {}", result_.clips.size()) : animation.name};
      for (const tinygltf::AnimationChannel& channel : animation.channels) {
        if (auto track = ReadTrack(animation, channel)) clip.tracks.push_back(std::move(*track));
      }
      result_.clips.push_back(std::move(clip));
    }
  }

 private:
  std::vector<int> Roots() const {
    if (!model_.scenes.empty() || model_.defaultScene >= 0) {
      return GltfFile::At(model_.scenes, std::max(model_.defaultScene, 0), "scene").nodes;
    }
    std::set<int> roots;
    for (int index = 0; index < std::ssize(model_.nodes); ++index) roots.insert(index);
    for (const tinygltf::Node& node : model_.nodes) {
      for (const int child : node.children) roots.erase(child);
    }
    return {roots.begin(), roots.end()};
  }

  void ReadNode(int index, int parent, const std::string& pathPrefix, int depth) {
    const tinygltf::Node& source = GltfFile::At(model_.nodes, index, "node");
    if (paths_.contains(index)) throw Error("node {} is its own ancestor, or has two parents", index);
    if (depth > kMaxDepth) throw Error("the nodes are nested too deeply");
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
    result_.nodes.push_back(std::move(node));
    for (const int child : source.children) ReadNode(child, self, path + "/", depth + 1);
  }

  std::optional<ModelTrack> ReadTrack(const tinygltf::Animation& animation, const tinygltf::AnimationChannel& channel) {
    const auto path = paths_.find(channel.target_node);
    const std::string& target = channel.target_path;
    if (path == paths_.end() || (target != "translation" && target != "rotation" && target != "scale")) return {};
    const tinygltf::AnimationSampler& sampler = GltfFile::At(animation.samplers, channel.sampler, "animation sampler");
    ModelTrack track{.path = path->second};
    track.channel = target == "translation" ? Channel::Position
                    : target == "scale"     ? Channel::Scale
                                            : Channel::Rotation;
    if (sampler.interpolation == "STEP") track.interpolation = Interpolation::Step;
    if (sampler.interpolation == "CUBICSPLINE") track.interpolation = Interpolation::Cubic;

    for (const Vec4& time : file_.ReadVectors(sampler.input, 1)) track.times.push_back(time.x);
    const std::vector<Vec4> values = file_.ReadVectors(sampler.output, track.channel == Channel::Rotation ? 4 : 3);
    const bool cubic = track.interpolation == Interpolation::Cubic;
    if (track.times.empty() || !std::ranges::is_sorted(track.times) ||
        values.size() != track.times.size() * (cubic ? 3 : 1)) {
      throw Error("the keys of \"{}\" in the animation \"{}\" are malformed", track.path, animation.name);
    }
    std::vector<Vec4>* const cubicLists[] = {&track.inTangents, &track.values, &track.outTangents};
    for (std::size_t i = 0; i < values.size(); ++i) {
      (cubic ? *cubicLists[i % 3] : track.values).push_back(Mirrored(track.channel, values[i]));
    }
    return track;
  }

  GltfFile& file_;
  const tinygltf::Model& model_;
  ModelData& result_;
  std::map<int, std::string> paths_;  ///< By the file's node index.
  std::set<std::string> takenPaths_;
};

}  // namespace

ModelData ReadGltf(std::string_view bytes, const std::function<std::string(std::string_view)>& readRelative) {
  GltfFile file(bytes, readRelative);
  ModelData result;
  ReadGltfMaterials(file, result);
  ReadGltfMeshes(file, result);
  HierarchyReader hierarchy(file, result);
  hierarchy.ReadNodes();
  hierarchy.ReadClips();
  return result;
}

}  // namespace veltora
