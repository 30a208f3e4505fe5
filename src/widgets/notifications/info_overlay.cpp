#include "widgets/notifications/info_overlay.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas_group.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void InfoOverlay::Describe(TypeBuilder<InfoOverlay>& type) {
  type.Fields(FIELD(fadeTime), FIELD(targetCanvasOverlay), FIELD(disableTargetGameobject), FIELD(onChange));
  type.Properties(PROPERTY(Visibility));
}

void InfoOverlay::OnEnabled() {
  if (!std::exchange(isInit_, true)) UiAlphaFade::SwitchCanvas(targetCanvasOverlay, false);
}

void InfoOverlay::SetVisibility(bool visible) {
  if (std::exchange(visibility_, visible) == visible) return;
  if (visible) {
    onChange.Raise(true);
    // A handler that hid it again has the last word: its fade-out must not be replaced by this fade-in.
    if (!visibility_) return;
    UiAlphaFade::FadeCanvas(targetCanvasOverlay, 1, fadeTime);
  } else if (targetCanvasOverlay) {
    // A target that is off has nothing to fade out, and a fade there would never end.
    if (!targetCanvasOverlay->Owner().IsActiveSelf()) return OnHidden();
    UiAlphaFade::FadeGroup(targetCanvasOverlay, 0, fadeTime, [self = Ref<InfoOverlay>(this)] {
      if (self) self->OnHidden();
    });
  }
}

void InfoOverlay::OnHidden() {
  if (disableTargetGameobject) targetCanvasOverlay->Owner().SetActive(false);
  onChange.Raise(false);
}

}  // namespace veltora
