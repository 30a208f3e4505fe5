#pragma once

#include "engine/scene/component.h"

namespace veltora {

class CanvasGroup;

/// Fades a canvas group, hidden at first, in and out.
class InfoOverlay final : public Component {
 public:
  float fadeTime = 0.1f;
  Ref<CanvasGroup> targetCanvasOverlay;
  bool disableTargetGameobject = true;  ///< After fading out.
  EventHook<bool> onChange;             ///< True when showing starts, false when hiding has ended.

  static void Describe(TypeBuilder<InfoOverlay>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override { SetVisibility(false); }

  bool Visibility() const { return visibility_; }
  void SetVisibility(bool visible);
  void OnHidden();

  bool visibility_ = false;
  bool isInit_ = false;
};

}  // namespace veltora
