#pragma once

#include "engine/render/drawing/stage.h"

namespace veltora {

/// Whether a shadow can show anywhere in `bounds`: shadows fade out at the quality's shadow distance from the eye,
/// though never in a parallel view.
bool WithinShadowReach(const View& view, const Bounds& bounds);

/// The depth of the casters as one directional or spot light sees them: `Slot<ShadowMap>()`. It is drawn again only
/// when the light, a caster or the covered area has changed, so orbiting a still product costs no shadow pass.
class ShadowMap {
 public:
  /// Adds the shadow's uniforms to `values` and returns how many casters were drawn; nothing when there is no shadow,
  /// which includes when no receiver is within reach of the eye.
  std::optional<int> Update(const LightSource& light, const std::vector<DrawItem>& items, const View& view,
                            ShaderValues& values);

 private:
  void Draw(const std::vector<const DrawItem*>& casters, const Mat4& view, const Mat4& projection);

  Ref<RenderTexture> map_;
  std::string drawn_;  ///< Everything that the map depends on, as bytes.
};

}  // namespace veltora
