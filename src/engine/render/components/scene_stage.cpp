#include "engine/render/components/scene_stage.h"

#include "engine/core/boundary.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/components/highlighter.h"
#include "engine/render/components/light.h"
#include "engine/render/components/renderer.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/lighting/environment.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

struct ScreenPicture {
  Ref<RenderTexture> target = MakeAsset<RenderTexture>();
};

}  // namespace

Stage GatherStage(int cullingMask) {
  Stage stage;
  for (const Ref<Renderer>& renderer : Slot<EnabledSet<Renderer>>()) {
    if (HasLayer(cullingMask, renderer->Owner().layer)) renderer->AddItems(stage.items);
    renderer->AddEmission(stage.lights);
  }
  for (const Ref<Light>& light : Slot<EnabledSet<Light>>()) stage.lights.push_back(light->Source());
  return stage;
}

void GatherProbesAndOutlines(int cullingMask, Stage& stage) {
  if (stage.items.empty()) return;
  if (!Slot<Quality>().Current().basicShading) {
    for (const auto& probe : Slot<EnabledSet<ReflectionProbe>>()) stage.reflections.push_back(probe->Zone());
  }
  for (const Ref<Highlighter>& highlighter : Slot<EnabledSet<Highlighter>>()) {
    if (highlighter->IsFlashing()) stage.outlines.push_back(highlighter->CurrentOutline(cullingMask));
  }
}

void DrawCube(const Stage& stage, View view, Vec3 position, Vec2 nearAndFar, RenderTexture& cube, int faceMask) {
  view.projection = PerspectiveMatrix(90, 1, nearAndFar.x, nearAndFar.y);
  view.viewport.reset();
  for (view.face = 0; view.face < 6; ++view.face) {
    view.view = ViewMatrix(position, CubeFaceRotation(view.face));
    if (faceMask >> view.face & 1) DrawStage(stage, view, cube);
  }
}

RenderTexture& ScreenTarget() {
  RenderTexture& target = *Slot<ScreenPicture>().target;
  target.size = Slot<Screen>().Size();
  return target;
}

RenderTexture& DrawScreen() {
  RenderTexture& screen = ScreenTarget();
  std::vector<Ref<Camera>> cameras = Camera::AllEnabled();
  // Textures first, so that whatever shows them shows this frame.
  std::ranges::stable_partition(cameras, [](const Ref<Camera>& camera) { return !!camera->targetTexture; });
  const bool hasEdges = !Slot<EnabledSet<Renderer>>().empty() && std::ranges::any_of(cameras, [](const auto& camera) {
    return !camera->targetTexture && camera->cullingMask != 0 && camera->ActiveEffects().empty();
  });
  screen.samples = hasEdges ? Slot<Quality>().Current().samples : 1;
  Painter(screen).Clear(kBlack);
  for (const Ref<Camera>& camera : cameras) {
    if (camera && camera->IsActiveAndEnabled()) Guarded(camera.Get(), [&] { camera->Render(); });
  }
  screen.samples = 1;
  if (const auto& drawOverlay = Slot<CanvasSource>().drawOverlay) {
    Painter painter(screen);
    Guarded(nullptr, [&] { drawOverlay(painter); });
  }
  return screen;
}

}  // namespace veltora
