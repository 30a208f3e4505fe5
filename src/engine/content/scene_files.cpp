#include "engine/content/scene_files.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/object_builder.h"
#include "engine/scene/scene_object.h"

namespace veltora {

std::vector<Ref<SceneObject>> BuildScene(const ContentFile& file, DecodedFiles decoded) {
  const Document& document = file.package->Parse(file.path);
  Loading loading(Content(), std::move(decoded));
  ObjectBuilder builder(loading);
  const auto names = std::make_shared<ObjectNames>();
  std::vector<Ref<SceneObject>> roots = builder.BuildScene(document, *names);
  builder.FillComponents();
  Content().Links().SceneBuilt(std::string(NameOfContent(file.path)), names, roots);
  loading.Finish();
  return roots;
}

}  // namespace veltora
