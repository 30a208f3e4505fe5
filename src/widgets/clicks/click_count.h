#pragma once

#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

/// Groups the clicks on its element into series: a click that comes within `clickDelay` of the previous one and within
/// `clickDistance` of the series' first one adds to it. Once a series is over, `ProcessClickCount` hears how many
/// clicks it had. A click that ends a drag does not count; disabling the component drops a pending series unreported.
class AUiClickCountActionBehaviour : public Component, public ClickHandler {
 public:
  float clickDelay = 0.3f;     ///< Seconds, 0 to 5. At 0 every click is a series of its own.
  float clickDistance = 0.5f;  ///< Centimetres, 0.1 to 5.

  void OnClick(const PointerEvent& event) override;
  /// Centimetres to screen pixels at the screen's density.
  static float CentimerToScreenPixel(float cm);

  static void Describe(TypeBuilder<AUiClickCountActionBehaviour>& type);

 protected:
  virtual void ProcessClickCount(int click) = 0;
  void OnDisabled() override;

 private:
  Routine AwaitEndOfSeries();

  Vec2 clickedStartPosition_;
  int clickedCount_ = 0;
  RoutineHandle delayedOnPointerClickCoroutine_;
  std::optional<PointerEvent> currentPointerData_;
  double clickTime_ = 0;
};

}  // namespace veltora
