/*
 * Builds scenes from their files, and tells without building whether a scene places a given
 * template. `SceneFiles::Prepare` starts decoding under the scene's name, and `Build` later takes
 * that entry out, so one preparation serves one build. `BuildScene` makes the objects before it
 * fills their components, and finishes the loading last.
 */
#include "engine/content/scene_files.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/object_builder.h"
#include "engine/content/reading/reference_text.h"

namespace veltora {
namespace {

// Searches depth first: an array item by item, an object through its own template and then its
// children. `seen` holds the documents already entered, so templates that place each other do not
// recurse forever.
bool Places(const Document& document, const Json& written, std::string_view name, std::vector<const Document*>& seen) {
  if (written.IsArray()) {
    return std::ranges::any_of(written.Items(), [&](const Json& item) { return Places(document, item, name, seen); });
  }
  if (!written.IsObject()) return false;
  const Json* reference = written.Find("template");
  if (reference && reference->IsString() && reference->Text().starts_with('@')) {
    const ReferenceText text = ReferenceText::Parse(reference->Text());
    for (const ContentFile& file : Content().FilesNamed(document.package, text.file)) {
      // Only a reference to a whole template file counts; one that names something inside a file
      // is passed over.
      if (!text.name.empty() || KindOfContent(file.path) != ContentKind::Template) continue;
      if (NameOfContent(file.path) == name) return true;
      const Document& placed = file.package->Parse(file.path);
      // A document entered before has nothing new to give, so the search goes on with the
      // children.
      if (std::ranges::count(seen, &placed) > 0) break;
      seen.push_back(&placed);
      if (Places(placed, placed.root, name, seen)) return true;
      // The first fitting file stands for the reference; later files of that name are not
      // searched.
      break;
    }
  }
  const Json* children = written.Find("children");
  return children && Places(document, *children, name, seen);
}

}  // namespace

std::vector<Ref<SceneObject>> BuildScene(const ContentFile& file, Scene& scene, DecodedFiles decoded) {
  const Document& document = file.package->Parse(file.path);
  Loading loading(Content(), std::move(decoded));
  ObjectBuilder builder(loading, scene);
  const auto names = std::make_shared<ObjectNames>();
  builder.BuildScene(document, *names);
  builder.FillComponents();
  std::vector<Ref<SceneObject>> roots = builder.TakeRoots();
  Content().Links().SceneBuilt(std::string(NameOfContent(file.path)), names, roots);
  loading.Finish();
  return roots;
}

bool PlacesTemplate(const ContentFile& scene, std::string_view name) {
  const Document& document = scene.package->Parse(scene.path);
  std::vector<const Document*> seen{&document};
  return Places(document, document.root, name, seen);
}

std::vector<std::string> SceneFiles::BuildOrder() const { return Content().Settings().scenes; }

bool SceneFiles::Has(std::string_view name) const { return Content().FindScene(name).has_value(); }

void SceneFiles::Build(std::string_view name, Scene& scene) {
  // Taken out before the scene is looked up, so the preparation is used up even when the scene
  // turns out to be missing.
  const auto prepared = preparations_.extract(std::string(name));
  // A preparation that has not succeeded is dropped, and the build starts with no decoded files.
  const bool isPrepared = prepared && prepared.mapped().HasSucceeded();
  const std::optional<ContentFile> file = Content().FindScene(name);
  if (!file) throw Error("There is no scene called {}", name);
  BuildScene(*file, scene, isPrepared ? std::move(prepared.mapped().Result()) : DecodedFiles());
}

Task<> SceneFiles::Prepare(std::string name) {
  const std::optional<ContentFile> file = Content().FindScene(name);
  if (!file) co_return;
  // Kept here as well as in the map, because `Build` may take the entry out while this task still
  // waits.
  const Task<DecodedFiles> decoding = preparations_[name] = DecodeAhead({*file});
  co_await Until([&] { return decoding.IsDone(); });
}

}  // namespace veltora
