/*
 * Puts six cube pictures from the resources on the materials of one renderer, and separately draws
 * a camera's surroundings as a flat equirectangular image. `Load360` can spread its loading over
 * frames with a progress panel or do it in one blocking call, and both ways take their materials
 * from the same lookup. `EquirectangularEffect` makes its textures, material and second camera
 * when an image is first rendered, renders the cube for each image, and destroys what it holds
 * when disabled. The two classes share no state.
 */
#include "media/panoramas/resource_panoramas.h"

#include <cmath>
#include <limits>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/shader_values.h"
#include "engine/render/components/renderer.h"
#include "engine/render/drawing/painter.h"
#include "engine/text/localization/localization.h"
#include "widgets/loading/loading_panel_manager.h"

namespace veltora {

namespace {

// The order must match the list of material indices in `FaceMaterials`, since both are read with
// the same index. Each name starts with a slash, so "rooms/hall" becomes
// "rooms/hall/Cube360_back".
constexpr const char* kFaceNames[] = {"/Cube360_back", "/Cube360_bottom", "/Cube360_front",
                                      "/Cube360_left", "/Cube360_right",  "/Cube360_top"};

}  // namespace

void Load360::Describe(TypeBuilder<Load360>& type) {
  type.Fields(FIELD(targetRenderer), FIELD(materialIdBack), FIELD(materialIdBottom), FIELD(materialIdFront),
              FIELD(materialIdLeft), FIELD(materialIdRight), FIELD(materialIdTop), FIELD(showLoadingUi),
              FIELD(useTranslation), FIELD(loadingText));
  type.Operations(OPERATION(LoadFromRessources), OPERATION(LoadFromRessourcesCoroutine),
                  OPERATION(LoadFromRessourcesSynchrone), OPERATION(UnLoad360));
}

// Returns either nothing, when there is no renderer, or exactly six entries.
std::vector<Ref<Material>> Load360::FaceMaterials() {
  if (!targetRenderer) {
    LogError("{} has no renderer for its faces", Owner().name);
    return {};
  }
  const std::vector<Ref<Material>> own = targetRenderer->OwnMaterials();
  std::vector<Ref<Material>> faces;
  for (const int index :
       {materialIdBack, materialIdBottom, materialIdFront, materialIdLeft, materialIdRight, materialIdTop}) {
    // A face whose material is not on the renderer is left out; the others still load.
    if (index < 0 || static_cast<std::size_t>(index) >= own.size()) {
      LogError("{} names material {} of a renderer that has {}", Owner().name, index, own.size());
      // The empty entry keeps the later faces in step with `kFaceNames`. Callers must therefore
      // test each entry for null.
      faces.emplace_back();
    } else {
      faces.push_back(own[static_cast<std::size_t>(index)]);
    }
  }
  return faces;
}

void Load360::LoadFromRessources(const std::string& path) { Start(LoadFromRessourcesCoroutine(path)); }

// The path is a copy, because the routine outlives the call that started it.
Routine Load360::LoadFromRessourcesCoroutine(std::string path) {
  const std::vector<Ref<Material>> faces = FaceMaterials();
  Ref<LoadingPanelManager> panel;
  if (showLoadingUi) panel = LoadingPanelManager::Instance();
  if (panel) {
    panel->ShowPanel(LoadingType::determined, true);
    panel->SetInfo(useTranslation ? Translate(loadingText) : loadingText);
    panel->SetProgress(0);
  }
  // However the routine ends, the panel does not stay over the screen.
  bool hidden = false;
  // `hidden` is set after the normal closing at the end, so the panel is not hidden a second time
  // here.
  const OnExit release([&] {
    if (panel && !hidden) panel->HidePanel(true);
  });
  float progress = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const LoadProgress face;
    Task<Ref<Texture>> loading = LoadResourceAsync<Texture>(path + kFaceNames[i], face);
    // The load is polled instead of awaited so that the panel can move every frame. Halfway
    // through the third face it shows 2/6 + 0.5/6, about 0.42.
    while (!loading.IsDone()) {
      if (panel) panel->SetProgress(progress + face.Value() / 6);
      co_await NextFrame();
    }
    const Ref<Texture> texture = co_await loading;
    // A picture that is missing leaves the face as it was, and the progress still advances.
    if (texture && faces[i]) faces[i]->SetMainTexture(texture);
    progress += 1.0f / 6;
  }
  // Six additions of a rounded sixth need not give exactly 1, so the full bar is set outright and
  // gets one frame to be seen.
  if (panel) panel->SetProgress(1);
  co_await NextFrame();
  if (panel) {
    panel->HidePanel(false);
    hidden = true;
  }
}

// Blocks until all the pictures are loaded and shows no panel.
void Load360::LoadFromRessourcesSynchrone(const std::string& path) {
  const std::vector<Ref<Material>> faces = FaceMaterials();
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (faces[i]) faces[i]->SetMainTexture(LoadResource<Texture>(path + kFaceNames[i]));
  }
}

void Load360::UnLoad360() {
  // Checked here first, because `FaceMaterials` would log an error for a missing renderer, and
  // unloading without one is no error.
  if (!targetRenderer) return;
  for (const Ref<Material>& face : FaceMaterials()) {
    if (face) face->SetMainTexture(nullptr);
  }
}

// Uses the natural logarithm: a width of 2048 gives 7.62, rounded up to 8, plus 1 makes 9. Widths
// below 1 count as 1 and give 1, which keeps the logarithm defined.
float EquirectangularBlur(int width) { return std::ceil(std::log(static_cast<float>(std::max(1, width)))) + 1; }

void EquirectangularEffect::Describe(TypeBuilder<EquirectangularEffect>& type) {
  type.Fields(FIELD(cam), FIELD(cubemapSize), FIELD(rtex_Cubemap), FIELD(equirectangularSize), FIELD(rtex_Equi),
              FIELD(cubemapToEquirectangularSharder), FIELD(cubemapToEquirectangularMateral));
  type.Operations(OPERATION(CheckResources), OPERATION(UpdateCubemap));
}

// Runs before each image and makes just what is still null, so repeated calls are cheap. A size
// changed while the textures exist has no effect until they are made anew.
bool EquirectangularEffect::CheckResources() {
  // The flat picture is twice as wide as it is high, and its width must still be a number of pixels.
  bool supported =
      cubemapSize > 0 && equirectangularSize > 0 && equirectangularSize <= std::numeric_limits<int>::max() / 2;
  if (supported && !cubemapToEquirectangularMateral) {
    try {
      cubemapToEquirectangularMateral = MakeAsset<Material>(cubemapToEquirectangularSharder);
    } catch (const Error& error) {
      LogError("The equirectangular effect has no shader: {}", error.what());
      supported = false;
    }
  }
  if (!supported) {
    LogError("The equirectangular effect cannot run here, and is switched off");
    SetEnabled(false);
    return false;
  }
  if (!rtex_Cubemap) {
    rtex_Cubemap = MakeAsset<RenderTexture>(Int2(cubemapSize));
    rtex_Cubemap->cube = true;
    rtex_Cubemap->mipmaps = false;
    SetGlobalShaderValue("_WorldCube", Ref<Texture>(rtex_Cubemap));
  }
  if (!cam) {
    const Ref<SceneObject> copy = SceneObject::Create("CopyCam", Owner());
    cam = copy->Add<Camera>();
    cam->CopyFrom(Require<Camera>());
    // Switched off so that it draws nothing by itself; `UpdateCubemap` renders with it on request.
    cam->SetEnabled(false);
  }
  if (!rtex_Equi) {
    // A size of 1024 gives a texture of 2048 x 1024.
    rtex_Equi = MakeAsset<RenderTexture>(Int2(2 * equirectangularSize, equirectangularSize));
    rtex_Equi->wrapMode = WrapMode::Repeat;
    rtex_Equi->filterMode = FilterMode::Trilinear;
    SetGlobalShaderValue("_Equirectangular", Ref<Texture>(rtex_Equi));
    SetGlobalShaderValue("_EquirectangularBlur", EquirectangularBlur(2 * equirectangularSize));
  }
  return true;
}

void EquirectangularEffect::UpdateCubemap(int faceMask) {
  // Does nothing until `CheckResources` has supplied the camera and the cube texture.
  if (cam && rtex_Cubemap) cam->RenderToCube(*rtex_Cubemap, faceMask);
}

void EquirectangularEffect::RenderImage(const Ref<Texture>& source, RenderTexture& destination) {
  if (!CheckResources()) {
    // The image is passed on unchanged, so the destination is still filled when the effect cannot
    // run.
    Blit(source, destination);
    return;
  }
  // 63 has its six lowest bits set, one for each face of the cube.
  UpdateCubemap(63);
  // In this product the turn by -90 about y applies first and the object's own rotation after it.
  // Swapping the factors would give another direction as soon as the object is tilted.
  const Mat4 rotation = glm::mat4_cast(Owner().Rotation() * FromEuler({0, -90, 0}));
  cubemapToEquirectangularMateral->SetMatrix("_Rotation", rotation);
  Blit(source, destination, cubemapToEquirectangularMateral.Get());
}

void EquirectangularEffect::OnEnabled() {
  // After a disable the camera is gone, and `CheckResources` copies the settings when it makes a
  // new one.
  if (cam) cam->CopyFrom(Require<Camera>());
}

void EquirectangularEffect::OnDisabled() {
  // Destroyed rather than let go of: the shaders' global values hold the two pictures too.
  for (const Ref<Asset>& made :
       std::initializer_list<Ref<Asset>>{rtex_Cubemap, rtex_Equi, cubemapToEquirectangularMateral}) {
    if (made) made->Destroy();
  }
  // The references must become null, since `CheckResources` makes only what is null. That is how
  // the effect recovers when it is enabled again.
  rtex_Cubemap = nullptr;
  rtex_Equi = nullptr;
  cubemapToEquirectangularMateral = nullptr;
  // The whole object goes, not just the camera component, because it was created to carry that
  // camera.
  if (cam) cam->Owner().Destroy();
  cam = nullptr;
}

}  // namespace veltora
