#include "commands.h"
#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/files/data_folder.h"
#include "engine/content/importers.h"
#include "engine/content/scene_files.h"
#include "engine/formats/image.h"
#include "engine/formats/json.h"
#include "engine/formats/zip.h"
#include "engine/render/assets/texture.h"
#include "engine/system/files.h"
#include "engine/text/strings.h"
#include "engine/text/unicode.h"
#include "engine/text/url.h"
#include "media/panoramas/panorama_set.h"
#include "shell/catalogue/product_application.h"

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

/// The files that the package's models name as their pictures, which importing the model judges: a model reads KTX2
/// pictures, which are not read alone, and draws a texture with its own picture where another is in a format that is
/// not read, or says what it draws without.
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
        std::string picture = (Path(FolderOfContent(path)) / UnescapeUrl(uri)).lexically_normal().generic_string();
        // As importing finds it: a bundle's names are read composed.
        named.insert(ComposeCharacters(picture));
        named.insert(std::move(picture));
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

/// One folder's files, from the data folder, or from the resources of a package, which are found without extension.
struct SetFolder {
  std::string location;            ///< As the publisher knows it.
  std::vector<std::string> names;  ///< Sorted.
  std::function<std::string(const std::string&)> read;
  bool isResources = false;

  std::string Where(std::string_view name) const { return fmt::format("{}/{}", location, name); }
  /// The picture's size, or none after naming what is wrong with it. The resources' pictures are named as they load.
  std::optional<Int2> ReadPicture(const std::string& name) const {
    try {
      return DecodeImage(read(name)).Size();
    } catch (const Error& error) {
      if (!isResources) LogError("{}: the picture cannot be read: {}", Where(name), error.what());
      return std::nullopt;
    }
  }
  /// The file whose name without extension is `stem`.
  std::optional<std::string> WithStem(std::string_view stem) const {
    const auto found =
        std::ranges::find_if(names, [&](const std::string& name) { return Path(name).stem().string() == stem; });
    return found == names.end() ? std::nullopt : std::optional(*found);
  }
  /// The file that a view asks for by that name: from the data folder letter for letter, from the resources by the name
  /// without its extension.
  std::optional<std::string> Asked(const std::string& name) const {
    if (isResources) return WithStem(Path(name).stem().string());
    return std::ranges::find(names, name) != names.end() ? std::optional(name) : std::nullopt;
  }
};

/// A view shows a face or a sphere blank or stretched when its set's pictures are missing, misnamed or misshapen.
void CheckPanoramaSet(const SetFolder& set) {
  const auto starts = [&](std::string_view start) {
    return std::ranges::any_of(set.names,
                               [&](const std::string& name) { return ToLowerAscii(name).starts_with(start); });
  };
  const bool isCube = starts("cube360_"), isSphere = starts("equirectangular");
  if (!isCube && !isSphere) return;
  // The resources' settings are a text beside the folder, which is checked as every text is.
  if (!set.isResources) {
    if (!set.Asked("info.json")) {
      LogWarning("{}: the panorama set has no info.json, so it opens without its settings", set.location);
    } else if (!ReadPanoramaInfo(set.read("info.json"))) {
      LogError("{}: the panorama settings are not a JSON object", set.Where("info.json"));
    }
    for (const char* minimap : {"Minimap.png", "Minimap.jpg"}) {
      if (set.Asked(minimap)) set.ReadPicture(minimap);
    }
  }
  if (isCube) {
    std::optional<Int2> first;
    for (const char* face : {"back", "bottom", "front", "left", "right", "top"}) {
      const std::string stem = fmt::format("Cube360_{}", face), name = stem + ".jpg";
      const std::optional<std::string> file = set.Asked(name);
      if (!file) {
        const auto near = std::ranges::find_if(set.names, [&](const std::string& other) {
          return ToLowerAscii(Path(other).stem().string()) == ToLowerAscii(stem);
        });
        if (near != set.names.end()) {
          LogError("{}: a cube face is read only as {}, whatever its format", set.Where(*near),
                   set.isResources ? stem : name);
        } else {
          LogError("{}: the cube set has no {}, so that face shows blank", set.location, set.isResources ? stem : name);
        }
        continue;
      }
      const std::optional<Int2> size = set.ReadPicture(*file);
      if (!size) continue;
      if (size->x != size->y) {
        LogError("{}: a cube face must be square, not {} x {} pixels, or it shows stretched", set.Where(*file), size->x,
                 size->y);
      } else if (first && *first != *size) {
        LogWarning("{}: the faces of a cube set differ in size ({} and {} pixels a side), so their seams show",
                   set.Where(*file), first->x, size->x);
      }
      if (!first) first = size;
    }
  }
  if (isSphere) {
    const std::optional<std::string> picture = set.WithStem("Equirectangular");
    if (!picture) {
      LogError("{}: the sphere set has no picture named Equirectangular, so it shows blank", set.location);
    } else {
      const std::string extension = Path(*picture).extension().string();
      if (!set.isResources && extension != ToLowerAscii(extension)) {
        LogWarning("{}: the view asks for the extension that its loader names (\".jpg\" unless set), letter for letter",
                   set.Where(*picture));
      }
      if (const std::optional<Int2> size = set.ReadPicture(*picture); size && size->x != 2 * size->y) {
        LogWarning("{}: an equirectangular picture is twice as wide as high, not {} x {} pixels, or it shows stretched",
                   set.Where(*picture), size->x, size->y);
      }
    }
    for (const char* mask : {"Equirectangular_MaskTexture", "Equirectangular_MaskTint"}) {
      if (const std::optional<std::string> file = set.WithStem(mask)) set.ReadPicture(*file);
    }
  }
}

/// Every panorama set of the data folder that the layers make.
void CheckDataPanoramaSets(const std::vector<Path>& layers) {
  if (layers.empty()) return;
  const Path data = MergedDataFolder(layers);
  if (!FolderExists(data)) return;
  std::vector<Path> folders = ListFolders(data, Depth::Recursive);
  folders.push_back(data);
  for (const Path& folder : folders) {
    SetFolder set{.location = folder.string(),
                  .read = [folder](const std::string& name) { return ReadFile(folder / name); }};
    for (const Path& file : ListFiles(folder)) set.names.push_back(file.filename().string());
    std::ranges::sort(set.names);
    Guarded(nullptr, [&] { CheckPanoramaSet(set); });
  }
}

/// Every panorama set among the package's resources.
void CheckResourcePanoramaSets(Package& package) {
  std::map<std::string, std::vector<std::string>> folders;
  for (const std::string& path : package.Files().Paths()) {
    if (!path.starts_with(kResourcesFolder)) continue;
    const Path file(path);
    folders[file.parent_path().generic_string()].push_back(file.filename().string());
  }
  for (auto& [folder, names] : folders) {
    std::ranges::sort(names);
    const std::string location =
        Path(package.Files().Location(fmt::format("{}/{}", folder, names.front()))).parent_path().string();
    const SetFolder set{
        .location = location,
        .names = names,
        .read = [&package,
                 folder](const std::string& name) { return package.Files().Read(fmt::format("{}/{}", folder, name)); },
        .isResources = true};
    Guarded(nullptr, [&] { CheckPanoramaSet(set); });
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
      } else if (IsAmong(kUnreadPictures, LowerCaseExtension(file.path)) && !modelPictures.contains(file.path)) {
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

/// Names side by side in one folder of a product that are read as one, or that many disks hold as one: spelt with
/// their accents apart and together, as a folder copied from a Mac may hold them beside those written here, of which
/// only one is read; or in other upper and lower case, which a Mac's or Windows' disk keeps only one of. `names` are
/// the files' paths as stored.
void CheckSpellings(const std::string& location, std::vector<std::string> names) {
  std::ranges::sort(names);
  std::map<std::string, std::map<std::string, std::vector<std::string>>> alike;  ///< By the name folded, then composed.
  for (std::string& name : names) {
    std::string composed = ComposedFileName(name);
    // A name in an old code page is its own: folding would read each of its letters that is not UTF-8 as the same.
    std::string folded = IsUtf8(composed) ? FoldCase(composed) : composed;
    alike[std::move(folded)][std::move(composed)].push_back(std::move(name));
  }
  const auto quoted = [](const std::vector<std::string>& list) {
    return fmt::format("\"{}\"", fmt::join(list, "\", \""));
  };
  for (const auto& [folded, spellings] : alike) {
    std::vector<std::string> cases;
    for (const auto& [composed, stored] : spellings) {
      cases.push_back(composed);
      if (stored.size() > 1) {
        LogError(
            "{}: \"{}\" is there {} times, spelt with its accents apart from their letters and together, and "
            "only one of them is read; keep one",
            location, composed, stored.size());
      }
    }
    if (cases.size() > 1) {
      LogWarning(
          "{}: {} differ only in upper and lower case, and a Mac or Windows keeps only one of them where the "
          "folder is copied; rename all but one",
          location, quoted(cases));
    }
  }
}

/// The names of each layer of a product's folder, as its disk holds them.
void CheckFolderSpellings(std::span<const Path> layers) {
  for (const Path& layer : layers) {
    if (!FolderExists(layer)) continue;
    std::vector<std::string> names;
    for (const Path& file : ListFiles(layer, Depth::Recursive)) {
      std::string name = file.lexically_relative(layer).generic_string();
      // Hidden files are the system's, and are not read.
      if (!name.starts_with('.') && name.find("/.") == std::string::npos) names.push_back(std::move(name));
    }
    CheckSpellings(layer.string(), std::move(names));
  }
}

/// A file of a product's folder that no bundle can hold would have the packing refused. Returns their paths.
std::set<std::string> CheckArchivedSizes(const Package& package) {
  std::set<std::string> refused;
  for (const std::string& path : package.Files().Paths()) {
    const Path location(package.Files().Location(path));
    // One whose size cannot be read is told of when it is read.
    if (const std::optional<std::string> why = TooLargeToArchive(FileSize(location).value_or(0))) {
      LogError("{} {}", location.string(), *why);
      refused.insert(path);
    }
  }
  return refused;
}

/// The scene named after the product is the one that the catalogue opens, behind the loading panel.
void CheckProductScene(Package& package, std::string_view name) {
  // An installation without the template takes the panel away in a way of its own.
  if (Content().FilesNamed(nullptr, VeltorProductApplicationBehaviour::HIDE_LOADING_TEMPLATE).empty()) return;
  for (const std::string& path : package.Files().Paths()) {
    if (KindOfContent(path) != ContentKind::Scene || NameOfContent(path) != name) continue;
    if (!PlacesTemplate({&package, path}, VeltorProductApplicationBehaviour::HIDE_LOADING_TEMPLATE)) {
      LogError(
          "{}: the scene places no @product_frame, so a customer who opens the product stays on the loading panel, "
          "with no way back",
          package.Files().Location(path));
    }
  }
}

class Checker {
 public:
  /// Returns the roots of the package's scenes. The files passed over are not read, as they are told of already.
  std::vector<Ref<SceneObject>> CheckPackage(Package& package, const std::set<std::string>& passedOver = {}) {
    std::vector<Ref<SceneObject>> roots;
    const std::set<std::string> modelPictures = PicturesOfModels(package);
    for (const std::string& path : package.Files().Paths()) {
      if (KindOfContent(path) == ContentKind::Scene) scenes_.emplace(NameOfContent(path));
      if (passedOver.contains(path)) continue;
      Guarded(nullptr, [&] {
        try {
          CheckFile({&package, path}, modelPictures, roots);
        } catch (const RepeatedImportFailure&) {  // NOLINT(bugprone-empty-catch): told where a scene placed it
        }
      });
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
    std::set<std::string> tooLarge;
    if (isFolder) {
      CheckFolderSpellings(layers);
      CheckDataPanoramaSets(layers);
      tooLarge = CheckArchivedSizes(*package);
    }
    // A bundle holds no name twice, composed; its names may still differ in case alone.
    if (!isFolder) CheckSpellings(product, {package->Files().Paths().begin(), package->Files().Paths().end()});
    CheckResourcePanoramaSets(*package);
    Content().AddBundle(package);
    for (const Ref<SceneObject>& root : CheckPackage(*package, tooLarge)) root->DestroyNow();
    Path folder = layers.back();
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::string name = isFolder ? folder.filename().string() : Path(product).stem().string();
    Guarded(nullptr, [&] { CheckProductScene(*package, name); });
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
  // Products are checked beside an installation; a folder without its settings has nothing that passes.
  if (!Content().Installation().Files().Has(kApplicationFile)) {
    throw Error(
        "\"{}\" has no {}, so there is no installation to check: name the installation first, then the products",
        folders, kApplicationFile);
  }
  Checker checker;
  checker.CheckPackage(Content().Installation());
  CheckDataPanoramaSets(SplitLayers(folders));
  CheckResourcePanoramaSets(Content().Installation());
  for (const std::string& product : products) Guarded(nullptr, [&] { checker.CheckProduct(product); });
  checker.CheckSceneNames();
}

}  // namespace veltora
