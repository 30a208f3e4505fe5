#pragma once

#include <string>

#include "engine/render/components/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace veltora {

class Material;
class RenderTexture;
class Renderer;

/// The six faces of a cube set kept in the built-in resources, put on six materials of one renderer: no cross-fade,
/// no settings, no points. While it loads in the background it may cover the screen with the loading panel.
class Load360 final : public Component {
 public:
  Ref<Renderer> targetRenderer;
  int materialIdBack = 0, materialIdBottom = 0, materialIdFront = 0, materialIdLeft = 0, materialIdRight = 0,
      materialIdTop = 0;
  bool showLoadingUi = true;
  bool useTranslation = true;  ///< `loadingText` is a term.
  std::string loadingText = "MenuLoading/CHARGEMENT";

  /// Starts a load beside any that runs; for each face the last one to finish wins.
  void LoadFromRessources(const std::string& path);
  Routine LoadFromRessourcesCoroutine(std::string path);
  /// Loads the faces at once; a missing one is cleared.
  void LoadFromRessourcesSynchrone(const std::string& path);
  void UnLoad360();

  static void Describe(TypeBuilder<Load360>& type);

 private:
  void OnDisabled() override { UnLoad360(); }
  /// Each face's material, in the order back, bottom, front, left, right, top. Throws for a bad index.
  std::vector<Ref<Material>> FaceMaterials();
};

/// Shows the scene around its camera unwrapped as one equirectangular picture, the shape of a 360-degree photograph:
/// every frame a hidden copy of the camera renders the six directions into a cube map, which is then drawn flat.
class EquirectangularEffect final : public ImageEffect {
 public:
  Ref<Camera> cam;  ///< The copy, made on demand.
  int cubemapSize = 512;
  Ref<RenderTexture> rtex_Cubemap;
  int equirectangularSize = 1024;  ///< Its height; the width is twice that.
  Ref<RenderTexture> rtex_Equi;
  std::string cubemapToEquirectangularSharder = "Hidden/Cube to equirectangular";
  Ref<Material> cubemapToEquirectangularMateral;

  /// Makes what is missing; false, after disabling the effect, when it cannot run here.
  bool CheckResources();
  void UpdateCubemap(int faceMask);
  void RenderImage(const Ref<Texture>& source, RenderTexture& destination) override;

  static void Describe(TypeBuilder<EquirectangularEffect>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

/// The blur level that a picture of that width needs in the shaders: the ceiling of its natural logarithm, plus 1.
float EquirectangularBlur(int width);

}  // namespace veltora
