/*
 * Implements the tests by which layers claim a pointer. Layers list themselves with the recognizer
 * when enabled and leave when disabled; the interface and collider tests come from functions in a
 * shared slot, and while such a function is unset its layer claims nothing.
 */
#include "engine/input/pointers/touch_layers.h"

#include "engine/core/type_builder.h"
#include "engine/input/pointers/gesture_recognizer.h"
#include "engine/render/components/camera.h"
#include "engine/scene/scene_object.h"

namespace veltora {

void TouchLayer::Describe(TypeBuilder<TouchLayer>& type) { type.Fields(FIELD(displayName)); }

bool TouchLayer::Hit(const Pointer&, PointerHit&) { return IsActiveAndEnabled(); }

void TouchLayer::OnEnabled() {
  const std::vector<Ref<TouchLayer>>& layers = Recognizer().Layers();
  // A layer that was listed by hand keeps the place it was given.
  if (std::ranges::find(layers, Ref<TouchLayer>(this)) != layers.end()) return;
  // Relies on the order of the Kind values: with an interface, a camera and a full-screen layer
  // listed, a new camera layer goes to index 2. If no later kind is listed, this is the end.
  const auto next =
      std::ranges::find_if(layers, [&](const auto& layer) { return layer && layer->GetKind() > GetKind(); });
  Recognizer().AddLayer(this, static_cast<int>(next - layers.begin()));
}

void TouchLayer::OnDisabled() { Recognizer().RemoveLayer(this); }

bool InterfaceTouchLayer::Hit(const Pointer& pointer, PointerHit& hit) {
  const auto& test = Slot<HitTests>().interface;
  return TouchLayer::Hit(pointer, hit) && test && test(pointer.position, hit);
}

void CameraTouchLayer::Describe(TypeBuilder<CameraTouchLayer>& type) {
  type.Base<TouchLayer>();
  type.Fields(FIELD(layerMask));
}

bool CameraTouchLayer::Hit(const Pointer& pointer, PointerHit& hit) {
  const auto& test = Slot<HitTests>().colliders;
  const Ref<Camera> camera = Get<Camera>();
  if (!TouchLayer::Hit(pointer, hit) || !test || !camera || !camera->PixelRect().Contains(pointer.position))
    return false;
  hit.camera = camera;
  hit.target = test(camera->ScreenPointToRay(pointer.position), kInfinity, static_cast<std::uint32_t>(layerMask));
  return hit.target != nullptr;
}

bool FullScreenTouchLayer::Hit(const Pointer& pointer, PointerHit& hit) {
  const Ref<Camera> camera = Get<Camera>();
  // A camera is optional here; without one the whole screen counts, and the main camera is
  // reported instead.
  if (!TouchLayer::Hit(pointer, hit) || (camera && !camera->PixelRect().Contains(pointer.position))) return false;
  hit.target = Owner();
  hit.camera = camera ? camera : Ref<Camera>(Camera::Main());
  return true;
}

}  // namespace veltora
