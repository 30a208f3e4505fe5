/*
 * Draws a small text panel over everything else with the state of the screen, the mouse buttons
 * and, on request, each touch. Enabling the component builds a canvas holding a dim box and a
 * label, each frame replaces the label's text with a fresh report, and disabling destroys the
 * canvas. The label exists only once enabling has run, and the frame update relies on that order.
 */
#include "shell/system/debug_screen_info.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/input.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

constexpr int kAboveEverything = 32767;
// Indexed by the numeric value of the screen's orientation, so the order must follow that
// enumeration; `at` throws for a value past the last name.
constexpr std::array kOrientationNames{"Unknown",       "Portrait",       "PortraitUpsideDown",
                                       "LandscapeLeft", "LandscapeRight", "AutoRotation"};
// Indexed by a touch's phase in the same way: value 3 prints as "Ended".
constexpr std::array kPhaseNames{"Began", "Moved", "Stationary", "Ended", "Canceled"};

std::string_view StateOf(MouseButton button) { return Input().IsHeld(button) ? "True" : "False"; }

}  // namespace

void DebugScreenInfo::Describe(TypeBuilder<DebugScreenInfo>& type) {
  type.Fields(FIELD(displayRect), FIELD(showTouchPoints));
}

void DebugScreenInfo::OnEnabled() {
  // A root of its own, so that no canvas above this component scales or clips the box.
  overlay_ = SceneObject::Create("Screen information");
  overlay_->KeepAcrossSceneLoads();
  overlay_->Add<Canvas>()->sortingOrder = kAboveEverything;

  const auto box = SceneObject::Create("Box", overlay_)->Add<RoundedImage>();
  box->SetColor({0, 0, 0, 0.7f});
  // The box must not catch presses meant for the controls beneath it.
  box->SetRaycastTarget(false);
  box->GetRectangle().Pin(Alignment::UpperLeft);
  box->GetRectangle().SetSizeDelta({displayRect.width, displayRect.height});
  // `displayRect` measures downwards while the canvas counts upwards, so the default y of 10
  // becomes -10.
  box->GetRectangle().SetAnchoredPosition({displayRect.x, -displayRect.y});

  label_ = SceneObject::Create("Text", box->Owner())->Add<Label>();
  label_->GetRectangle().SetMargins(Vec4(8));
  label_->SetAlignment(Alignment::UpperLeft);
  label_->SetFontSize(14);
  label_->SetColor(kWhite);
}

void DebugScreenInfo::OnDisabled() {
  // The overlay is kept across scene loads, so it has to be removed explicitly.
  if (overlay_) overlay_->Destroy();
}

void DebugScreenInfo::OnFrame() { label_->SetText(Report()); }

std::string DebugScreenInfo::Report() const {
  const Screen& screen = Slot<Screen>();
  std::string report =
      fmt::format("Screen Info : {}x{} - (dpi){}", screen.Width(), screen.Height(), screen.DotsPerInch());
  report += fmt::format("\nOrientation {} SleepTime : {}",
                        kOrientationNames.at(static_cast<std::size_t>(screen.Orientation())), screen.SleepTimeout());
  report += fmt::format("\nMouse Input : {} - {} - {}", StateOf(MouseButton::Left), StateOf(MouseButton::Right),
                        StateOf(MouseButton::Middle));
  report += fmt::format("\nTouch Count : {}", Input().TouchCount());
  if (!showTouchPoints) return report;
  for (const Touch& touch : Input().Touches()) {
    report += fmt::format("\nTouch id : {} - Pos : ({:.2f}, {:.2f}) - Phase : {}", touch.id, touch.position.x,
                          touch.position.y, kPhaseNames.at(static_cast<std::size_t>(touch.phase)));
  }
  return report;
}

}  // namespace veltora
