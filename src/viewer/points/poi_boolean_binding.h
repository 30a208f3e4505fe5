#pragma once

#include "data/variables/variables.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {

/// Ties the toggle of the point-of-interest overlay on its object, both ways, to a boolean variable.
class PoiBooleanBinding final : public Component {
 public:
  Ref<BooleanVariable> bindedValue;

  void Refresh();
  static void Describe(TypeBuilder<PoiBooleanBinding>& type);

 private:
  void OnEnabled() override;
  void Init();
  void OnPoiToggleChanged(bool on);

  Ref<PointOfInterestOverlay2> mPoi;
  bool isInit = false;
};

}  // namespace veltora
