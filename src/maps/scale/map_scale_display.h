#pragma once

#include "engine/ui/layout/layout.h"
#include "maps/scale/map_scale.h"

namespace veltora {

class Camera;
class Canvas;
class Label;
class RichLabel;
class UiGpsMap;
class UiZoomRect;

/// The scale bar of the GPS map: it resizes itself along one axis to the tidy distance whose bar comes closest to
/// `desiredScaleSize`, and writes that distance on its labels, whenever the map zooms. While enabled it drives its
/// own size along that axis.
class MapScaleDisplay final : public LayoutController {
 public:
  enum class axis { Horizontal, Vertical };

  axis scaleAxis = axis::Horizontal;
  float desiredScaleSize = 200;
  Ref<UiZoomRect> zoomBehaviour;
  Ref<UiGpsMap> map;
  Ref<Label> mText;
  Ref<RichLabel> mTmText;
  std::vector<float> multipliers = DefaultScaleMultipliers();
  std::vector<MapUnit> units = DefaultMapUnits();

  void ZoomBehaviour_onZoomChanged(float zoomScale);
  /// Metres for one unit of the canvas, on the map as it is shown now.
  float MapSizeInCanvasInMeterPerPixel() const;
  /// None for a screen overlay.
  Ref<Camera> CanvasCamera() const;
  void Init();
  /// Logs an error when the map's centre is not the middle of its setup points; the bar works either way.
  void OnValidateFunction() const;
  void CheckValidate() const {}
  void Arrange(int axisIndex) override;

  static void Describe(TypeBuilder<MapScaleDisplay>& type);

 private:
  void OnEnabled() override;
  void Recompute();

  Ref<Canvas> canvas_;
};

}  // namespace veltora
