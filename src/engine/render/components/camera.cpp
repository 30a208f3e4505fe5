/*
 * Turns a scene object into a view and draws it into a texture, the screen or a cube. Render
 * gathers a stage, after letting listeners and canvases act, and draws it straight to the target
 * or through a chain of image effects. The projection and the point conversions share PixelRect,
 * so that picking agrees with the picture. Meshes handed to DrawMesh wait in a list that holds for
 * one frame.
 */
#include "engine/render/components/camera.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/boundary.h"
#include "engine/core/clock.h"
#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/camera_events.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/drawing/occlusion.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/lighting/environment.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scene_object.h"

namespace veltora {

void PostProcessing::Describe(TypeBuilder<PostProcessing>& type) { type.Fields(FIELD(profile)); }

void PostProcessing::RenderImage(const Ref<Texture>& source, RenderTexture& destination) {
  // Needs a profile; ActiveEffects sees to that, since ChangesImage is false without one.
  profile->Apply(source, destination);
}

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Fields(FIELD(clearMode), FIELD(backgroundColor), FIELD(cullingMask), FIELD(orthographic),
              FIELD(orthographicSize), FIELD(fieldOfView), FIELD(nearClipPlane), FIELD(farClipPlane), FIELD(rect),
              FIELD(viewCentre), FIELD(depth), FIELD(targetTexture));
  type.Operations(OPERATION(Render));
}

void Camera::OnEnabled() { Slot<EnabledSet<Camera>>().insert(this); }
void Camera::OnDisabled() { Slot<EnabledSet<Camera>>().erase(this); }
// What its views found hidden is of no use to another camera, and holds a query of the driver for each item.
void Camera::OnDestroyed() { ForgetOcclusionOf(Id()); }

std::vector<Ref<Camera>> Camera::AllEnabled() {
  const auto& enabled = Slot<EnabledSet<Camera>>();
  // A copy, so that cameras may be enabled or disabled while the caller walks the result.
  std::vector<Ref<Camera>> cameras(enabled.begin(), enabled.end());
  // Stable, so that cameras of equal depth keep the order of the set.
  std::ranges::stable_sort(cameras, {}, [](const Ref<Camera>& camera) { return camera->depth; });
  return cameras;
}

Ref<Camera> Camera::Main() {
  for (const Ref<Camera>& camera : Slot<EnabledSet<Camera>>()) {
    if (camera->Owner().tag == "MainCamera") return camera;
  }
  return {};
}

Rect Camera::DrawingRect() const {
  // The two rects part only here: the drawing fills the texture, while PixelRect goes on giving
  // the camera's place on the screen.
  if (shownOnScreen && targetTexture) return Rect::FromCorners({0, 0}, Vec2(targetTexture->Size()));
  return PixelRect();
}

Rect Camera::PixelRect() const {
  const Vec2 size = targetTexture && !shownOnScreen ? targetTexture->Size() : Slot<Screen>().Size();
  const Rect inside = rect.Intersection({0, 0, 1, 1});
  // Rounds the corners rather than the size, so that two cameras meeting at half of a 101 pixel
  // wide target round the same 50.5 and leave no gap or overlap.
  return Rect::FromCorners(glm::round(inside.Min() * size), glm::round(inside.Max() * size));
}

float Camera::Aspect() const {
  // At least one pixel each way, so that an empty rect does not divide by zero.
  const Vec2 size = glm::max(PixelRect().Size(), 1.0f);
  return size.x / size.y;
}

Mat4 Camera::ProjectionMatrix() const {
  if (customProjection) return *customProjection;
  // The axis lands this far from the middle, in normalized device units.
  const Vec2 shift = viewCentre * 2.0f - 1.0f;
  if (!orthographic) {
    Mat4 projection = PerspectiveMatrix(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
    // Clip w is -z in a perspective view, so subtracting in the z column adds shift times w, which
    // the division turns into a plain shift. A viewCentre.x of 0.75 gives 0.5, halfway from the
    // middle to the right edge.
    projection[2][0] -= shift.x;
    projection[2][1] -= shift.y;
    return projection;
  }
  const Vec2 half = Vec2(Aspect(), 1) * std::max(orthographicSize, 1e-5f);
  Mat4 projection =
      glm::orthoRH_NO(-half.x, half.x, -half.y, half.y, nearClipPlane, std::max(farClipPlane, nearClipPlane + 1e-3f));
  // Here w stays 1, so the shift goes into the translation column with its sign unchanged.
  projection[3][0] += shift.x;
  projection[3][1] += shift.y;
  return projection;
}

Mat4 Camera::WorldToView() const { return ViewMatrix(Owner().Position(), Owner().Rotation()); }

Vec3 Camera::WorldToViewportPoint(Vec3 point) const {
  const Vec4 seen = WorldToView() * Vec4(point, 1), clip = ProjectionMatrix() * seen;
  // In perspective, w is 0 for a point in the camera's own plane, which has no place in the
  // picture; it gives zeros instead of infinities.
  return clip.w == 0 ? Vec3(0) : Vec3(Vec2(clip) / clip.w * 0.5f + 0.5f, -seen.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 point) const {
  const Vec3 inView = WorldToViewportPoint(point);
  return {PixelRect().Min() + Vec2(inView) * PixelRect().Size(), inView.z};
}

Vec2 Camera::ScreenToViewportPoint(Vec2 point) const {
  return (point - PixelRect().Min()) / glm::max(PixelRect().Size(), 1.0f);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 point) const {
  const Mat4 projection = ProjectionMatrix();
  // Projects the point on the axis at this depth, to learn its w and how far the projection shifts
  // it. Undoing both gives x and y in view space, for perspective and orthographic alike. With a
  // 90 degree field of view, aspect 1 and no shift, point (1, 0.5, 10) has w 10 and lands at x =
  // 10.
  const Vec4 onAxis = projection * Vec4(0, 0, -point.z, 1);
  const Vec2 across =
      ((Vec2(point) * 2.0f - 1.0f) * onAxis.w - Vec2(onAxis)) / Vec2(projection[0][0], projection[1][1]);
  return TransformPoint(glm::inverse(WorldToView()), {across, -point.z});
}

Ray Camera::ViewportPointToRay(Vec2 point) const {
  const Vec3 origin = ViewportToWorldPoint({point, nearClipPlane});
  // Aims at a second point 100 units deeper on the same viewport point, which makes the rays fan
  // out in perspective and run parallel in an orthographic view.
  return {origin, Normalized(ViewportToWorldPoint({point, nearClipPlane + 100}) - origin)};
}

void Camera::ForgetOldMeshes() {
  std::erase_if(looseMeshes_, [](const LooseMesh& loose) { return loose.frame != Clock().Frame(); });
}

void Camera::DrawMesh(Ref<Mesh> mesh, const Mat4& model, Ref<Material> material, int layer) {
  // Meshes are appended in frame order, so an old one would stand at the front. Clearing here too
  // keeps the list from growing on a camera that is never rendered.
  if (!looseMeshes_.empty() && looseMeshes_.front().frame != Clock().Frame()) ForgetOldMeshes();
  looseMeshes_.push_back({std::move(mesh), model, std::move(material), layer, Clock().Frame()});
  MarkPictureChanged();
}

std::vector<Ref<ImageEffect>> Camera::ActiveEffects() const {
  std::vector<Ref<ImageEffect>> effects;
  for (const Ref<ImageEffect>& effect : Owner().GetAll<ImageEffect>()) {
    if (effect->IsEnabled() && effect->ChangesImage()) effects.push_back(effect);
  }
  return effects;
}

void Camera::AddLook(PictureFingerprint& look) const {
  look.Add(Id(), clearMode, backgroundColor, cullingMask, orthographic, orthographicSize, fieldOfView, nearClipPlane,
           farClipPlane, rect, viewCentre, depth, targetTexture.Id(), customProjection.has_value(), shownOnScreen,
           Owner().LocalToWorld());
  if (customProjection) look.Add(*customProjection);
  for (const Ref<ImageEffect>& effect : ActiveEffects()) look.Add(effect.Id());
  if (const Ref<PostProcessing> finish = Owner().Get<PostProcessing>(); finish && finish->profile) {
    finish->profile->AddLook(look);
  }
  // Meshes added for a frame are gone from the next one that adds none.
  look.Add(std::ranges::count(looseMeshes_, Clock().Frame(), &LooseMesh::frame));
}

View Camera::CurrentView() const {
  const Ref<PostProcessing> finish = Owner().Get<PostProcessing>();
  // The exposure goes into the view even when the profile needs no pass of its own and is absent
  // from ActiveEffects.
  const float exposure = finish && finish->IsEnabled() && finish->profile ? finish->profile->ExposureFactor() : 1;
  return {WorldToView(), ProjectionMatrix(), DrawingRect(), 0, clearMode, backgroundColor, exposure, Id()};
}

Stage Camera::Gather() {
  // Listeners run before anything is gathered, so what they change, or add with DrawMesh, is still
  // in this picture.
  Owner().Notify(Notice::AboutToRender);
  aboutToRender.Raise();
  Slot<CameraEvents>().aboutToRender.Raise(cullingMask);
  // Canvases run components' code while they lay out, so they come before any pointer to an asset is taken.
  std::vector<CameraDrawing> drawings;
  if (const auto& collect = Slot<CanvasSource>().collect) collect(*this, drawings);
  Stage stage = GatherStage(cullingMask);
  stage.drawings = std::move(drawings);
  ForgetOldMeshes();
  for (const auto& [mesh, model, material, layer, frame] : looseMeshes_) {
    // A missing mesh or material, or a layer outside the mask, ends the loop before its first
    // part. The items hold bare pointers, which the references in looseMeshes_ back.
    for (int part = 0; mesh && material && HasLayer(cullingMask, layer) && part < mesh->SubMeshCount(); ++part) {
      stage.items.push_back({mesh.Get(), material.Get(), part, model, mesh->LocalBounds().Transformed(model), layer});
    }
  }
  GatherProbesAndOutlines(cullingMask, stage);
  return stage;
}

void Camera::Render() {
  // Listeners called from Gather could come back here while the list of meshes and the effect
  // targets are in use.
  if (rendering_) throw Error("A camera cannot render from inside its own rendering");
  const ScopedFlag busy(rendering_);
  const Ref<RenderTexture> target = targetTexture ? targetTexture : Ref<RenderTexture>(ScreenTarget());
  // A cube target gets no image effects.
  if (target->IsCube()) return RenderToCube(*target);
  const Stage stage = Gather();
  const std::vector<Ref<ImageEffect>> effects = ActiveEffects();
  if (!effects.empty()) return RenderWithEffects(stage, *target, effects);
  // Lets go of the intermediate textures once no effect is active.
  effectTargets_ = {};
  DrawStage(stage, CurrentView(), *target);
}

void Camera::RenderWithEffects(const Stage& stage, RenderTexture& target,
                               const std::vector<Ref<ImageEffect>>& effects) {
  const Rect area = DrawingRect();
  // The first texture takes the scene; the other two take turns as destination, so an effect never
  // reads the texture it writes.
  for (Ref<RenderTexture>& texture : effectTargets_) {
    if (!texture) texture = MakeAsset<RenderTexture>();
    texture->size = area.Size();
  }
  Ref<RenderTexture> source = effectTargets_[0];
  source->samples = stage.items.empty() ? 1 : targetTexture ? target.samples : Slot<Quality>().Current().samples;
  // These modes keep what the target already shows, so that is copied in first. The offset lines
  // up the area: with its corner at (100, 50) in an 800 by 600 target, the copy spans (-100, -50)
  // to (700, 550).
  if (clearMode >= ClearMode::Depth) {
    Painter(*source).Clear({});
    Blit(target, *source, nullptr, Rect::FromCorners(-area.Min(), Vec2(target.Size()) - area.Min()));
  }
  View view = CurrentView();
  // The source is only as large as the area, so the area's offset within the target must not
  // apply.
  view.viewport.reset();
  DrawStage(stage, view, *source);

  const bool fillsTarget = Int2(area.Size()) == target.Size();
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // The last effect may write to the target directly only if the area covers it, since an effect
    // fills its whole destination. Otherwise three effects go to textures 1, 2 and 1, and the
    // final blit places the result.
    if (fillsTarget && i + 1 == effects.size()) return effects[i]->RenderImage(source, target);
    effects[i]->RenderImage(source, *effectTargets_[1 + i % 2]);
    source = effectTargets_[1 + i % 2];
  }
  Blit(source, target, nullptr, area);
}

void Camera::RenderToCube(RenderTexture& cube, int faceMask) {
  DrawCube(Gather(), CurrentView(), Owner().Position(), {nearClipPlane, farClipPlane}, cube, faceMask);
}

Bitmap Camera::RenderToBitmap(Int2 size, int samples) {
  const Ref<RenderTexture> target = MakeAsset<RenderTexture>(size, samples);
  // Puts the old target back on leaving, even when Render throws. Unless shownOnScreen is set, the
  // aspect follows the bitmap's size meanwhile.
  OnExit restore([this, before = std::exchange(targetTexture, target)] { targetTexture = before; });
  Render();
  return target->ReadPixels();
}

}  // namespace veltora
