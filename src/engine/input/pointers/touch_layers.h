#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/input/pointers/pointer.h"
#include "engine/scene/component.h"

namespace veltora {

/// How touch layers see what later layers of the engine own: `Slot<HitTests>()`.
struct HitTests {
  /// The object of the nearest collider along a ray. Physics fills it in.
  std::function<Ref<SceneObject>(const Ray& ray, float distance, std::uint32_t layerMask)> colliders;
  /// Fills in `hit` with the topmost interface element at a screen position. The interface fills it in.
  std::function<bool(Vec2 position, PointerHit& hit)> interface;
};

/// Decides whether a pointer lands on something. It is in the recognizer's list while it is enabled; a new one goes
/// after those of its kind: interface layers first, then camera layers, then full-screen ones.
class TouchLayer : public Component {
 public:
  enum class Kind { Interface, Camera, FullScreen };

  std::string displayName;

  /// The base accepts every pointer while the layer is enabled, and names no target.
  virtual bool Hit(const Pointer& pointer, PointerHit& hit);
  virtual Kind GetKind() const { return Kind::Camera; }

  static void Describe(TypeBuilder<TouchLayer>& type);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

/// Gives a pointer to the interface element under it. A scene needs none: until one is listed, the recognizer asks the
/// interface before any layer.
class InterfaceTouchLayer : public TouchLayer {
 public:
  bool Hit(const Pointer& pointer, PointerHit& hit) override;
  Kind GetKind() const override { return Kind::Interface; }
};

/// Gives a pointer to the nearest collider that the camera of its object sees there.
class CameraTouchLayer final : public TouchLayer {
 public:
  std::int64_t layerMask = -1;

  bool Hit(const Pointer& pointer, PointerHit& hit) override;

  static void Describe(TypeBuilder<CameraTouchLayer>& type);
};

/// Gives every pointer that reaches it to its own object. On a camera it takes only those in the camera's viewport.
class FullScreenTouchLayer final : public TouchLayer {
 public:
  bool Hit(const Pointer& pointer, PointerHit& hit) override;
  Kind GetKind() const override { return Kind::FullScreen; }
};

}  // namespace veltora
