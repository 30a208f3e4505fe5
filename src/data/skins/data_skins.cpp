/*
 * Applies colour and thickness assets to the element beside the skin, each time RefreshSkin calls
 * ProcessBinding.
 */
#include "data/skins/data_skins.h"

namespace veltora {

void SkinUiGraphics::Describe(TypeBuilder<SkinUiGraphics>& type) {
  type.Base<SkinUiBindingBase>();
  type.Fields(FIELD(overrideAlpha), FIELD(alpha));
}

void SkinUiGraphics::ProcessBinding(const ColorVariable& color, Graphic& graphic) {
  graphic.SetColor(overrideAlpha ? color.Value().WithAlpha(alpha) : color.Value());
}

void SkinUiLineThickness::ProcessBinding(const FloatVariable& thickness, Rectangle& line) {
  const auto isStretched = [&](int axis) { return !Approximately(line.AnchorMin()[axis], line.AnchorMax()[axis]); };
  // With both axes stretched, or neither, no single axis is left to carry the thickness.
  if (isStretched(0) == isStretched(1)) {
    LogWarning("Thickness cannot be set for Gameobject : (bad anchor){}", Name());
    return;
  }
  // Anchors from (0, 0.5) to (1, 0.5) stretch axis 0, so the thickness goes to axis 1.
  line.SetSizeAlong(isStretched(0) ? 1 : 0, thickness.Value());
}

}  // namespace veltora
