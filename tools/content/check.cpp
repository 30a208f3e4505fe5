#include "commands.h"
#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/scene_files.h"
#include "engine/formats/json.h"
#include "engine/render/assets/texture.h"
#include "engine/system/files.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

/// Formats of pictures that a publisher may have at hand, and that are not read.
constexpr std::array<std::string_view, 14> kUnreadPictures{".webp", ".gif",  ".bmp", ".tga",  ".psd", ".exr", ".hdr",
                                                           ".avif", ".heic", ".ktx", ".ktx2", ".dds", ".svg", ".jxl"};
/// Formats of models that a publisher may have at hand, and that are not imported.
constexpr std::array<std::string_view, 10> kUnreadModels{".fbx", ".obj", ".dae",  ".3ds",  ".blend",
                                                         ".stl", ".ply", ".usdz", ".step", ".max"};

bool IsAmong(std::span<const std::string_view> formats, std::string_view extension) {
  return std::ranges::find(formats, extension) != formats.end();
}

/// The files that the package's models name as their pictures. A model reads KTX2 pictures, which are not read alone.
std::set<std::string> PicturesOfModels(const Package& package) {
  std::set<std::string> named;
  for (const std::string& path : package.Files().Paths()) {
    const std::string extension = LowerCaseExtension(path);
    if (extension != ".gltf" && extension != ".glb") continue;
    try {
      std::string text = package.Files().Read(path);
      // A binary model's text is its first chunk, after a header of 12 bytes and the chunk's own 8.
      if (extension == ".glb") {
        if (text.size() < 20) continue;
        const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(text[i])); };
        text = text.substr(20, byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24);
      }
      const Json json = Json::Parse(text);
      for (const Json& image : json["images"].Items()) {
        const std::string& uri = image["uri"].Text();
        if (uri.empty() || uri.starts_with("data:")) continue;
        named.insert((Path(FolderOfContent(path)) / UnescapeUrl(uri)).lexically_normal().generic_string());
      }
    } catch (const Error&) {
      // Importing the model names what is wrong with it.
    }
  }
  return named;
}

/// Every picture that the file brought, its own or a model's, decoded, so that one that would show white is named.
void CheckPictures(const ContentFile& file, const std::vector<Ref<Object>>& loaded) {
  std::vector<Ref<Texture>> pictures;
  for (const Ref<Object>& object : loaded) {
    if (const Ref<Texture> texture = object.As<Texture>()) pictures.push_back(texture);
  }
  for (const auto& [name, part] : file.package->Of(file.path).named) {
    if (const Ref<Texture> texture = part.Lock().As<Texture>()) pictures.push_back(texture);
  }
  for (const Ref<Texture>& texture : pictures) {
    if (const std::optional<std::string> fault = texture->ReadingFault()) {
      LogError("{}: the picture \"{}\" cannot be read: {}", file.package->Files().Location(file.path), texture->name,
               *fault);
    }
  }
}

/// Also loads the assets of a file that nothing refers to.
void CheckFile(const ContentFile& file, const std::set<std::string>& modelPictures,
               std::vector<Ref<SceneObject>>& sceneRoots) {
  const auto anything = [](const Object&) { return true; };
  const auto describe = [] { return std::string("asset"); };
  const Wanted wanted{anything, nullptr, describe};
  Loading loading(Content());
  const OnExit finish([&] { loading.Finish(); });
  switch (KindOfContent(file.path)) {
    case ContentKind::Scene:
      std::ranges::move(BuildScene(file, Scenes().Templates()), std::back_inserter(sceneRoots));
      for (const JsonMember& asset : file.package->Parse(file.path).root["assets"].Members()) {
        loading.LoadFrom(file, {.name = asset.name}, wanted);
      }
      break;
    case ContentKind::Settings:
      file.package->Parse(file.path);
      break;
    case ContentKind::Imported:
      if (Slot<Importers>().Find(file.path)) {
        CheckPictures(file, loading.LoadAllFrom(file, wanted));
      } else if (IsAmong(kUnreadPictures, LowerCaseExtension(file.path)) &&
                 !(LowerCaseExtension(file.path) == ".ktx2" && modelPictures.contains(file.path))) {
        LogError("{}: pictures in the {} format are not read; use PNG, JPEG or TIFF",
                 file.package->Files().Location(file.path), LowerCaseExtension(file.path));
      } else if (IsAmong(kUnreadModels, LowerCaseExtension(file.path))) {
        LogError("{}: models in the {} format are not read; use glTF (.glb, or .gltf with its files)",
                 file.package->Files().Location(file.path), LowerCaseExtension(file.path));
      }
      break;
    default:
      CheckPictures(file, loading.LoadAllFrom(file, wanted));
  }
}

class Checker {
 public:
  /// Returns the roots of the package's scenes.
  std::vector<Ref<SceneObject>> CheckPackage(Package& package) {
    std::vector<Ref<SceneObject>> roots;
    const std::set<std::string> modelPictures = PicturesOfModels(package);
    for (const std::string& path : package.Files().Paths()) {
      if (KindOfContent(path) == ContentKind::Scene) scenes_.emplace(NameOfContent(path));
      Guarded(nullptr, [&] { CheckFile({&package, path}, modelPictures, roots); });
    }
    for (const SceneLink& link : Content().Links().All()) {
      linkedScenes_[link.location] = ReferenceText::Parse(link.written).file;
    }
    return roots;
  }

  /// Each product is seen alone, as it is when a customer opens it.
  void CheckProduct(const std::string& product) {
    const std::vector<Path> layers = SplitLayers(product);
    const bool isFolder = std::ranges::any_of(layers, FolderExists);
    if (!isFolder && !FileExists(product)) {
      throw Error(
          "{}: there is no such product; name the folder of a product, or a bundle that \"veltora-content pack\" "
          "made of one",
          product);
    }
    const auto package =
        std::make_shared<Package>(isFolder ? ContentFiles::OfFolders(layers) : ContentFiles::OfArchive(product));
    Content().AddBundle(package);
    for (const Ref<SceneObject>& root : CheckPackage(*package)) root->DestroyNow();
    package->DestroyLoaded();
    Content().RemoveBundle(*package);
  }

  void CheckSceneNames() const {
    for (const auto& [location, scene] : linkedScenes_) {
      if (!scenes_.contains(scene)) LogError("{}: there is no scene \"{}\"", location, scene);
    }
    for (const std::string& scene : Content().Settings().scenes) {
      if (!Content().FindScene(scene)) LogError("{}: there is no scene \"{}\"", kApplicationFile, scene);
    }
  }

 private:
  std::set<std::string> scenes_;
  std::map<std::string, std::string> linkedScenes_;  ///< By the place that names them.
};

}  // namespace

void Check(const std::string& folders, std::span<const std::string> products) {
  Content().Open(folders);
  Checker checker;
  checker.CheckPackage(Content().Installation());
  for (const std::string& product : products) Guarded(nullptr, [&] { checker.CheckProduct(product); });
  checker.CheckSceneNames();
}

}  // namespace veltora
