#pragma once

#include <map>

#include "data/collections/enum_variable.h"
#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

class CanvasScaler;
class RichLabel;

/// Scales canvases to the screen's density and shape, remembers the interface size that the user chose, and turns that
/// size into a shared number.
class ScaleFactor final : public Component {
 public:
  enum class DeviceScreen { IphoneXR, iPadAir };

  Ref<FloatVariable> scale;
  std::vector<Ref<CanvasScaler>> canvasScalers;
  float ratioThreshold = 1.6f;  ///< Width over height, below which the screen counts as a tablet's.
  float scaleMobile = 0.9f;
  float scaleTablet = 1.1f;
  std::map<std::string, float> uiSizeRatioMap{
      {"TresPetite", 0.8f}, {"Petite", 1}, {"Moyenne", 1.2f}, {"Grande", 1.3f}, {"TresGrande", 1.4f}};
  Ref<RichLabel> debug;                  ///< Optional: shows the figures.
  Ref<EnumVariable> sizeUiEnumVariable;  ///< The sizes on offer. Without it there is no choice of size.
  Ref<StringVariable> sizeUiVariable;

  // Content may set these; they have no effect.
  DeviceScreen deviceScreen = DeviceScreen::IphoneXR;
  bool overrideDPI = false;
  Ref<StringVariable> deviceTypeVariable;

  /// Applies the scale for the present screen, or for one of that density and shape.
  void DP();
  void DP(float dpi, float ratio);
  /// Sets `scale` to the base factor, times the phone's factor for 0 and the tablet's for 2.
  void SetUiFactor(int value);

  static void Describe(TypeBuilder<ScaleFactor>& type);

 private:
  void OnCreated() override;
  void OnEnabled() override;
  void OnStarted() override { DP(); }

  bool OffersSizes() const { return sizeUiEnumVariable && sizeUiVariable; }
  void UpdateSize();

  float baseFactor_ = 0;
};

}  // namespace veltora
