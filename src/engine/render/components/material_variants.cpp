/*
 * Switches a model between named sets of materials by rewriting slots in the renderers below its
 * object. A choice by name is turned into an index, and the index does the work. What a slot held
 * before it was first touched is remembered, so each switch starts from the model's own look and
 * not from the variant shown before.
 */
#include "engine/render/components/material_variants.h"

#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"

namespace veltora {

void MaterialVariants::VariantLook::Describe(TypeBuilder<VariantLook>& type) {
  type.Fields(FIELD(path), FIELD(slot), FIELD(variant), FIELD(material));
}

void MaterialVariants::Describe(TypeBuilder<MaterialVariants>& type) {
  type.Fields(FIELD(variants), FIELD(looks));
  type.Properties(PROPERTY_AS("variant", Variant, SetVariant),
                  PROPERTY_AS("variantIndex", VariantIndex, SetVariantIndex));
  type.Operations(OPERATION(SetVariant), OPERATION(SetVariantIndex));
}

std::string MaterialVariants::Variant() const {
  return current_ >= 0 && current_ < std::ssize(variants) ? variants[current_] : "";
}

void MaterialVariants::SetVariant(const std::string& name) {
  if (name.empty()) return SetVariantIndex(-1);
  const auto found = std::ranges::find(variants, name);
  if (found == variants.end()) {
    LogWarning("[{}] The model has no variant \"{}\"", Name(), name);
    return;
  }
  SetVariantIndex(static_cast<int>(found - variants.begin()));
}

Ref<Renderer> MaterialVariants::RendererAt(const std::string& path) const {
  const Ref<SceneObject> object = path.empty() ? Ref<SceneObject>(Owner()) : Owner().FindChild(path);
  return object ? object->Get<Renderer>() : nullptr;
}

void MaterialVariants::SetVariantIndex(int index) {
  if (index < -1 || index >= std::ssize(variants)) return;
  current_ = index;
  std::map<std::pair<std::string, int>, Ref<Material>> chosen;
  for (const VariantLook& look : looks) {
    const Ref<Renderer> renderer = RendererAt(look.path);
    if (!renderer || look.slot < 0 || look.slot >= std::ssize(renderer->sharedMaterials)) continue;
    // Keeps only the first material seen in a slot: by a later switch the slot may hold a
    // variant's. Looks of every variant are recorded, not just those of the chosen one.
    own_.try_emplace({look.path, look.slot}, renderer->sharedMaterials[look.slot]);
    if (look.variant == index) chosen[{look.path, look.slot}] = look.material;
  }
  // Goes over all remembered slots, so those the new variant leaves alone are put back. If variant
  // 0 changes slot 0 and variant 1 slot 1, going from 0 to 1 restores slot 0.
  for (const auto& [place, material] : own_) {
    const Ref<Renderer> renderer = RendererAt(place.first);
    if (!renderer || place.second >= std::ssize(renderer->sharedMaterials)) continue;
    const auto found = chosen.find(place);
    renderer->sharedMaterials[place.second] = found != chosen.end() ? found->second : material;
  }
}

}  // namespace veltora
