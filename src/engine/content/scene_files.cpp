#include "engine/content/scene_files.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/object_builder.h"
#include "engine/scene/background.h"
#include "engine/scene/component.h"

namespace veltora {
namespace {

/// Collects the files with an importer that `written` names and that are not in memory.
void CollectImports(Package& package, const Json& written, std::set<ContentFile>& imports) {
  for (const Json& item : written.Items()) CollectImports(package, item, imports);
  for (const JsonMember& member : written.Members()) CollectImports(package, member.value, imports);
  if (!written.IsString() || !written.Text().starts_with('@')) return;

  const std::string_view text = written.Text();
  const std::string_view path = text.substr(1, text.find_first_of("#:") - 1);
  const std::vector<ContentFile> files = Content().FilesNamed(&package, path);
  if (files.empty() || KindOfContent(files.front().path) != ContentKind::Imported) return;
  const ContentFile& file = files.front();
  const Package::Loaded& loaded = file.package->Of(file.path);
  if (Slot<Importers>().Find(file.path) && !loaded.root && !loaded.main.Lock()) imports.insert(file);
}

}  // namespace

std::vector<std::string> SceneFiles::BuildOrder() const { return Content().Settings().scenes; }

bool SceneFiles::Has(std::string_view name) const { return Content().FindScene(name).has_value(); }

void SceneFiles::Build(std::string_view name, Scene& scene) {
  const bool isPrepared = preparedScene_ == name;
  BuildScene(Content().FindScene(name).value(), scene, isPrepared ? std::exchange(prepared_, {}) : DecodedFiles());
}

Task<> SceneFiles::Prepare(std::string name) {
  std::map<ContentFile, Task<FinishImport>> decoding;
  try {
    const ContentFile scene = Content().FindScene(name).value();
    std::set<ContentFile> imports;
    CollectImports(*scene.package, scene.package->Parse(scene.path).root, imports);
    for (const ContentFile& file : imports) decoding[file] = InBackground(file.package->Decoder(file.path));
  } catch (const std::exception&) {
    // Building meets the same mistake, and reports it with its position.
  }

  DecodedFiles decoded;
  for (const auto& [file, task] : decoding) {
    co_await Until([&task] { return task.IsDone(); });
    decoded[file] = [task] { return task.Result()(); };
  }
  preparedScene_ = std::move(name);
  prepared_ = std::move(decoded);
}

void BuildScene(const ContentFile& file, Scene& scene, DecodedFiles decoded) {
  const Document& document = file.package->Parse(file.path);
  Loading loading(Content(), std::move(decoded));
  ObjectBuilder builder(loading, scene);
  const auto names = std::make_shared<ObjectNames>();
  const std::vector<Ref<SceneObject>> roots = builder.BuildScene(document, *names);
  builder.FillComponents();
  Content().Links().SceneBuilt(std::string(NameOfContent(file.path)), names, roots);
  loading.Finish();
}

}  // namespace veltora
