#pragma once

#include "engine/render/components/camera.h"

namespace veltora {

/// The base of components that follow the first camera that sees their object's layer.
class CameraRelative : public Component {
 protected:
  /// Kept for as long as its object is active. None when no camera sees the layer.
  Ref<Camera> TargetCamera();
  /// Likewise, but also given up when it stops seeing the layer.
  Ref<Camera> SeeingCamera();
  bool IsInMask(int cullingMask) const { return (static_cast<std::uint32_t>(cullingMask) & Owner().LayerBit()) != 0; }

 private:
  Ref<Camera> cachedCamera_;
};

}  // namespace veltora
