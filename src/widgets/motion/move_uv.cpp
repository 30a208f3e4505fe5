/*
 * Scrolls a texture by rewriting the offset half of a material's scale-and-offset vector. Enabling
 * fills the material cache and reads the starting offset through it; each frame then advances a
 * running offset and writes it back, and disabling writes the starting one again. Reading the
 * vector needs a cached material, so the cache must be filled first.
 */
#include "widgets/motion/move_uv.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/renderer.h"

namespace veltora {

void MoveUV::Describe(TypeBuilder<MoveUV>& type) {
  type.Fields(FIELD(speed), FIELD(uvPropertyName), FIELD(randomStart), FIELD(materialId), FIELD(useSharedMaterial),
              FIELD(clearCacheOnDisable));
  type.Properties(PROPERTY(SpeedX), PROPERTY(SpeedY));
  type.Operations(OPERATION(MaterialProperty));
}

Ref<Material> MoveUV::MaterialProperty() {
  if (cachedMaterial_) return cachedMaterial_;
  // Taken by reference, so that a copy made below replaces the renderer's own entry and is what
  // gets drawn.
  Ref<Material>& slot = Require<Renderer>().sharedMaterials.at(materialId);
  if (!useSharedMaterial) {
    slot = slot->Copy();
    slot->name += "(MoveUV Copy)";
  }
  return cachedMaterial_ = slot;
}

void MoveUV::OnEnabled() {
  if (!Get<Renderer>()) {
    LogError("[{}] MoveUV needs a renderer", Name());
    return SetEnabled(false);
  }
  MaterialProperty();
  const Vec4 placement = ScaleAndOffset();
  offset_ = initialOffset_ = {placement.z, placement.w};
  if (randomStart) offset_ += speed * RandomInUnitCircle();
}

void MoveUV::OnFrame() {
  // Only the fraction is kept, so the offset stays small however long it runs: 0.9 moved by 0.3
  // gives 0.2, and 0.1 moved by -0.2 gives 0.9.
  offset_ = glm::fract(offset_ + speed * Clock().Delta());
  SetOffset(offset_);
}

void MoveUV::OnDisabled() {
  // Has to precede the clearing, since SetOffset does nothing without a cached material.
  SetOffset(initialOffset_);
  if (clearCacheOnDisable) cachedMaterial_ = nullptr;
}

Vec4 MoveUV::ScaleAndOffset() const {
  const std::string property = uvPropertyName + "_ST";
  return cachedMaterial_->HasProperty(property) ? cachedMaterial_->GetVector(property) : Vec4(1, 1, 0, 0);
}

void MoveUV::SetOffset(Vec2 offset) {
  if (cachedMaterial_) cachedMaterial_->SetVector(uvPropertyName + "_ST", Vec4(Vec2(ScaleAndOffset()), offset));
}

}  // namespace veltora
