/*
 * Paints a list of materials in one colour, at once or through a fade. Changes of the variable and
 * enabling both lead to `SetColor`, which paints directly or starts `Fade`, and that calls `Paint`
 * once a frame. Since a fade starts from a single material's colour, materials that differed
 * before share one colour from its first step.
 */
#include "data/bindings/materials_color_binding.h"

namespace veltora {

void MaterialsColorBinding::Describe(TypeBuilder<MaterialsColorBinding>& type) {
  type.Fields(FIELD(m_Materials), FIELD(color), FIELD(useCoroutine), FIELD(transitionTime), FIELD(syncOnEnable),
              FIELD(restoreOnDisable), FIELD(isLerping));
  type.Operations(OPERATION(SetColor), OPERATION(ResetValue));
}

void MaterialsColorBinding::OnEnabled() {
  Listen(color, [this] { SetColor(color->Value()); });
  if (color && syncOnEnable) SetColor(color->Value());
}

void MaterialsColorBinding::OnDisabled() {
  if (restoreOnDisable) ResetValue();
}

void MaterialsColorBinding::SetColor(Color target) {
  // Ends an earlier fade first, or two routines would paint the same materials in turn.
  StopRoutines();
  if (!useCoroutine) return Paint(target);
  const auto first =
      std::ranges::find_if(m_Materials, [](const Ref<Material>& material) { return material != nullptr; });
  if (first == m_Materials.end()) return;
  // Switched off, the binding runs no fade: the colour is painted at once rather than lost.
  if (!Start(Fade((*first)->MainColor(), target)).WasStarted()) Paint(target);
}

void MaterialsColorBinding::ResetValue() {
  if (color) Paint(color->defaultValue);
}

Routine MaterialsColorBinding::Fade(Color start, Color end) {
  ReportLerping(true);
  // The guard lives in the routine's frame, so false is reported even when the routine is
  // destroyed halfway.
  const OnExit report([this] { ReportLerping(false); });
  for (float elapsed = 0; elapsed < transitionTime; elapsed += Clock().Delta()) {
    Paint(Lerp(start, end, elapsed / transitionTime));
    co_await NextFrame();
  }
  Paint(end);
}

void MaterialsColorBinding::Paint(Color shown) {
  for (const Ref<Material>& material : m_Materials) {
    if (material) material->Repaint(shown);
  }
}

void MaterialsColorBinding::ReportLerping(bool lerping) {
  if (isLerping) isLerping->SetValue(lerping);
}

}  // namespace veltora
