#include "engine/render/components/scene_stage.h"

#include "engine/core/boundary.h"
#include "engine/core/clock.h"
#include "engine/core/picture_changes.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/components/highlighter.h"
#include "engine/render/components/light.h"
#include "engine/render/components/renderer.h"
#include "engine/render/drawing/occlusion.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/lighting/environment.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/lighting/shadow_map.h"
#include "engine/render/screen/screen.h"
#include "engine/render/screen/window.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

struct ScreenPicture {
  Ref<RenderTexture> target = MakeAsset<RenderTexture>();
  /// What the cameras drew under the overlays, kept while only the overlays change: none otherwise.
  Ref<RenderTexture> underOverlays;
};

/// What the screen showed when it was last drawn by `DrawScreenIfChanged`.
struct DrawnScreen {
  int count = 0;
  std::uint64_t changes = 0;
  std::uint64_t interfaceChanges = 0;
  std::uint64_t look = 0;
};

void AddLook(PictureFingerprint& look, const Lighting& lighting) {
  look.Add(lighting.sky.Id(), lighting.ambientSource, lighting.ambientColor, lighting.ambientIntensity,
           lighting.reflectionIntensity, lighting.fog, lighting.fogMode, lighting.fogColor, lighting.fogDensity,
           lighting.fogStart, lighting.fogEnd, lighting.lightmapIntensity, lighting.lightmapsMode,
           lighting.lightmaps.size(), lighting.lightProbes.size());
  for (const Lightmap& lightmap : lighting.lightmaps) {
    look.Add(lightmap.color.Id(), lightmap.direction.Id(), lightmap.shadowMask.Id());
  }
  for (const LightProbe& probe : lighting.lightProbes) {
    // A lighting scenario gives the same probes other light.
    look.Add(probe.position, probe.coefficients.size());
    for (const float coefficient : probe.coefficients) look.Add(coefficient);
  }
}

void AddLook(PictureFingerprint& look, const LightSource& light) {
  look.Add(light.type, light.position, light.direction, light.color, light.range, light.spotAngle, light.shadows,
           light.shadowStrength, light.cullingMask, light.baked, light.innerSpotAngle, light.inverseSquare);
}

/// The settings of the screen, the quality, the lighting, the cameras, the lights and the renderers, which are plain
/// fields that anything may write; whatever goes through a setter is counted by `PictureChangeCount` instead.
std::uint64_t LookOfPlainFields() {
  PictureFingerprint look;
  const Quality& quality = Slot<Quality>();
  look.Add(Slot<Screen>().Size(), quality.Level(), quality.shadowDistance);
  AddLook(look, Slot<Lighting>());
  for (const Ref<Camera>& camera : Slot<EnabledSet<Camera>>()) camera->AddLook(look);
  for (const Ref<Light>& light : Slot<EnabledSet<Light>>()) AddLook(look, light->Source());
  for (const Ref<Renderer>& renderer : Slot<EnabledSet<Renderer>>()) renderer->AddLook(look);
  for (const Ref<ReflectionProbe>& probe : Slot<EnabledSet<ReflectionProbe>>()) {
    look.Add(probe.Id(), probe->size, probe->resolution, probe->intensity, probe->cullingMask);
  }
  for (const Ref<Highlighter>& highlighter : Slot<EnabledSet<Highlighter>>()) {
    // A flashing line changes colour all the time.
    if (highlighter->IsFlashing()) look.Add(Clock().Frame());
  }
  if (const auto& addLook = Slot<CanvasSource>().addLook) addLook(look);
  return look.Value();
}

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
  view.viewer = 0;  // Drawn now and then, from elsewhere than the camera.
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

RenderTexture& DrawScreen() { return DrawScreenWith(true); }

namespace {

/// Draws the whole screen; `keepsUnderOverlays` keeps what the cameras drew, for `DrawOverlaysWithin`.
RenderTexture& DrawAll(bool multisampled, bool keepsUnderOverlays) {
  Texture::BeginScreenPicture(true);
  RenderTexture& screen = ScreenTarget();
  std::vector<Ref<Camera>> cameras = Camera::AllEnabled();
  // Textures first, so that whatever shows them shows this frame.
  std::ranges::stable_partition(cameras, [](const Ref<Camera>& camera) { return !!camera->targetTexture; });
  const bool hasEdges = !Slot<EnabledSet<Renderer>>().empty() && std::ranges::any_of(cameras, [](const auto& camera) {
    return !camera->targetTexture && camera->cullingMask != 0 && camera->ActiveEffects().empty();
  });
  screen.samples = hasEdges && multisampled ? Slot<Quality>().Current().samples : 1;
  // A first camera that clears the whole screen leaves nothing of a clear before it, which costs a pass over every
  // sample of the screen.
  const auto onScreen = std::ranges::find_if(cameras, [](const Ref<Camera>& camera) {
    return camera && camera->IsActiveAndEnabled() && !camera->targetTexture;
  });
  const bool firstClearsAll = onScreen != cameras.end() && (*onScreen)->clearMode != ClearMode::Depth &&
                              (*onScreen)->clearMode != ClearMode::Nothing && (*onScreen)->ActiveEffects().empty() &&
                              (*onScreen)->PixelRect() == Rect::FromCorners({}, Vec2(screen.Size()));
  if (!firstClearsAll) Painter(screen).Clear(kBlack);
  for (const Ref<Camera>& camera : cameras) {
    if (camera && camera->IsActiveAndEnabled()) Guarded(camera.Get(), [&] { camera->Render(); });
  }
  screen.samples = 1;
  Ref<RenderTexture>& under = Slot<ScreenPicture>().underOverlays;
  under = {};
  if (keepsUnderOverlays) {
    under = MakeAsset<RenderTexture>();
    screen.CopyTo(*under, 0);
  }
  if (const auto& drawOverlay = Slot<CanvasSource>().drawOverlay) {
    Painter painter(screen);
    const Texture::OverlaysReading reading;
    Guarded(nullptr, [&] { drawOverlay(painter); });
  }
  return screen;
}

/// Draws the overlays again within `area` of the screen, over what the cameras drew there.
RenderTexture& DrawOverlaysWithin(Rect area) {
  Texture::BeginScreenPicture(false);
  RenderTexture& screen = ScreenTarget();
  Painter painter(screen);
  painter.SetScissor(area);
  painter.Clear({});
  painter.Fill(Slot<ScreenPicture>().underOverlays);
  if (const auto& drawOverlay = Slot<CanvasSource>().drawOverlay) {
    const Texture::OverlaysReading reading;
    Guarded(nullptr, [&] { drawOverlay(painter); });
  }
  painter.SetScissor({});
  return screen;
}

/// Where on the screen the overlays changed, when that is all that changed: no area when nowhere.
std::optional<Rect> ChangedOverlayArea() {
  std::optional<Rect> area;
  if (const auto& changedOverlayArea = Slot<CanvasSource>().changedOverlayArea) {
    Guarded(nullptr, [&] { area = changedOverlayArea(); });
  }
  if (area) area = area->Intersection(Rect::FromCorners({}, Slot<Screen>().Size()));
  return area;
}

}  // namespace

RenderTexture& DrawScreenWith(bool multisampled) { return DrawAll(multisampled, false); }

RenderTexture* DrawScreenIfChanged(bool always) {
  // Nobody would see it; the changes stay counted until someone can. A recording of the screen, which alone fixes
  // the frames' length, still takes every picture.
  if (!always && Slot<Window>().IsOutOfSight() && Clock().captureRate <= 0) return nullptr;
  DrawnScreen& drawn = Slot<DrawnScreen>();
  const std::uint64_t look = LookOfPlainFields();
  const bool isFirst = drawn.count == 0;
  const bool isStill =
      !isFirst && drawn.changes == PictureChangeCount() && drawn.look == look && !AnyLeftOutItemRevealed();
  bool keepsUnderOverlays = false;
  if (!always && isStill) {
    if (drawn.interfaceChanges == InterfaceChangeCount()) return nullptr;
    // Only graphics of the interface changed, as when a hover look fades in: most of the screen stays as it was.
    const std::optional<Rect> area = ChangedOverlayArea();
    RenderTexture* picture = nullptr;
    if (area && area->HasArea() && Slot<ScreenPicture>().underOverlays) picture = &DrawOverlaysWithin(*area);
    if (area && (picture || !area->HasArea())) {
      // What the overlays made for themselves to be drawn, such as their meshes, is in the picture already.
      drawn = {drawn.count + (picture ? 1 : 0), PictureChangeCount(), InterfaceChangeCount(), look};
      return picture;
    }
    // More such frames are likely to follow.
    keepsUnderOverlays = area.has_value();
  }
  // Smoothing the edges takes most of the time of a first picture, which should come as soon as it can; the next
  // frame smooths them, too soon after for anyone to see the change.
  RenderTexture& screen = DrawAll(!isFirst, keepsUnderOverlays);
  // What drawing itself changed, such as layout and shadow maps, is in the picture already.
  drawn = {drawn.count + 1, PictureChangeCount(), InterfaceChangeCount(), look};
  if (isFirst) MarkPictureChanged();
  return &screen;
}

void ForgetDrawingCaches() {
  Slot<ShadowMap>() = {};
  ForgetEnvironment();
  ForgetOcclusion();
  if (const auto& forget = Slot<CanvasSource>().forget) Guarded(nullptr, [&] { forget(); });
  MarkPictureChanged();
}

int ScreensDrawn() { return Slot<DrawnScreen>().count; }

RenderTexture& FinishedScreen() {
  // Out of sight, the last picture may be older than what the screen shows now.
  return ScreensDrawn() > 1 && !Slot<Window>().IsOutOfSight() ? ScreenTarget() : DrawScreen();
}

}  // namespace veltora
