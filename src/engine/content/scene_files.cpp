#include "engine/content/scene_files.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/object_builder.h"

namespace veltora {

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

std::vector<std::string> SceneFiles::BuildOrder() const { return Content().Settings().scenes; }

bool SceneFiles::Has(std::string_view name) const { return Content().FindScene(name).has_value(); }

void SceneFiles::Build(std::string_view name, Scene& scene) {
  const auto prepared = preparations_.extract(std::string(name));
  const bool isPrepared = prepared && prepared.mapped().HasSucceeded();
  const std::optional<ContentFile> file = Content().FindScene(name);
  if (!file) throw Error("There is no scene called {}", name);
  BuildScene(*file, scene, isPrepared ? std::move(prepared.mapped().Result()) : DecodedFiles());
}

Task<> SceneFiles::Prepare(std::string name) {
  const std::optional<ContentFile> file = Content().FindScene(name);
  if (!file) co_return;
  const Task<DecodedFiles> decoding = preparations_[name] = DecodeAhead({*file});
  co_await Until([&] { return decoding.IsDone(); });
}

}  // namespace veltora
