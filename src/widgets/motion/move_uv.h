#pragma once

#include "engine/render/assets/material.h"
#include "engine/scene/component.h"

namespace veltora {

/// Scrolls a texture of the renderer on its object, and puts it back when disabled.
class MoveUV final : public Component {
 public:
  Vec2 speed{1, 1};  ///< Texture widths and heights per second.
  std::string uvPropertyName = "_MainTex";
  bool randomStart = false;
  int materialId = 0;
  bool useSharedMaterial = false;  ///< Otherwise it scrolls a copy.
  bool clearCacheOnDisable = false;

  float SpeedX() const { return speed.x; }
  void SetSpeedX(float value) { speed.x = value; }
  float SpeedY() const { return speed.y; }
  void SetSpeedY(float value) { speed.y = value; }
  /// The material that it scrolls; the first call makes the copy.
  Ref<Material> MaterialProperty();

  static void Describe(TypeBuilder<MoveUV>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;
  Vec4 ScaleAndOffset() const;
  void SetOffset(Vec2 offset);

  Ref<Material> cachedMaterial_;
  Vec2 initialOffset_, offset_;
};

}  // namespace veltora
