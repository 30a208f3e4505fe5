#pragma once

#include "engine/content/reading/loading.h"
#include "engine/scene/scenes.h"

namespace veltora {

/// Fills a dormant scene from a file, and loads and enables its assets. Mistakes are logged and the rest is built;
/// a file that is not JSON throws. Returns the new roots.
std::vector<Ref<SceneObject>> BuildScene(const ContentFile& file, Scene& scene, DecodedFiles decoded = {});

/// Whether the scene places the template `name` ("row" for "ui/row.template.json"), itself or through the templates
/// that it places, without building anything. Throws when a file on the way is not JSON.
bool PlacesTemplate(const ContentFile& scene, std::string_view name);

/// The scenes of the installation and of the loaded bundles.
class SceneFiles final : public SceneSource {
 public:
  std::vector<std::string> BuildOrder() const override;
  bool Has(std::string_view name) const override;
  void Build(std::string_view name, Scene& scene) override;
  Task<> Prepare(std::string name) override;

 private:
  std::map<std::string, Task<DecodedFiles>, std::less<>> preparations_;
};

}  // namespace veltora
