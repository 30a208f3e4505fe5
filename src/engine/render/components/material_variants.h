#pragma once

#include "engine/render/components/renderer.h"

namespace veltora {

/// The named looks that a model can take as a whole, each of which puts other materials in some of the slots of
/// renderers below its object: a product's colours and finishes. A model file that has them brings it along.
class MaterialVariants final : public Component {
 public:
  struct VariantLook {
    std::string path;  ///< Of the renderer's object from this one: "Housing/Cover".
    int slot = 0;
    int variant = 0;
    Ref<Material> material;
    static void Describe(TypeBuilder<VariantLook>& type);
  };

  std::vector<std::string> variants;
  std::vector<VariantLook> looks;

  /// "" for the model's own looks.
  std::string Variant() const;
  /// An unknown name is logged and changes nothing.
  void SetVariant(const std::string& name);
  /// -1 for the model's own looks; any other index outside the list is ignored.
  int VariantIndex() const { return current_; }
  void SetVariantIndex(int index);

  static void Describe(TypeBuilder<MaterialVariants>& type);

 private:
  Ref<Renderer> RendererAt(const std::string& path) const;

  /// The materials of each slot before the first switch, by path and slot.
  std::map<std::pair<std::string, int>, Ref<Material>> own_;
  int current_ = -1;
};

}  // namespace veltora
