#pragma once

#include "engine/content/reading/loading.h"
#include "engine/scene/scenes.h"

namespace veltora {

/// Gives the scene layer the scene files of the installation and the loaded bundles.
class SceneFiles final : public SceneSource {
 public:
  std::vector<std::string> BuildOrder() const override;
  bool Has(std::string_view name) const override;
  /// Mistakes are logged and the rest is built; a file that is not JSON throws.
  void Build(std::string_view name, Scene& scene) override;
  /// Decodes the models and pictures that the scene names, on worker threads.
  Task<> Prepare(std::string name) override;

 private:
  std::string preparedScene_;
  DecodedFiles prepared_;
};

/// Fills `scene` with the dormant objects of one file, whose assets it loads and enables.
void BuildScene(const ContentFile& file, Scene& scene, DecodedFiles decoded = {});

}  // namespace veltora
