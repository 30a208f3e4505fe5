#pragma once

#include "data/variables/variables.h"
#include "engine/render/assets/material.h"
#include "engine/scene/component.h"

namespace veltora {

/// Gives shared materials the colour of a variable.
class MaterialsColorBinding final : public Component {
 public:
  std::vector<Ref<Material>> m_Materials;
  Ref<ColorVariable> color;
  bool useCoroutine = true;  ///< Fade, from the first material's colour.
  float transitionTime = 1;
  bool syncOnEnable = true;
  bool restoreOnDisable = true;
  Ref<BooleanVariable> isLerping;  ///< True during a fade.

  void SetColor(Color target);
  /// Puts the variable's authored default on the materials.
  void ResetValue();

  static void Describe(TypeBuilder<MaterialsColorBinding>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine Fade(Color start, Color end);
  void Paint(Color shown);
  void ReportLerping(bool lerping);
};

}  // namespace veltora
