#include "viewer/registration.h"

#include "engine/core/type_registry.h"
#include "viewer/cameras/camera_2d_touch.h"
#include "viewer/cameras/camera_fly_touch.h"
#include "viewer/cameras/camera_glide.h"
#include "viewer/cameras/keep_view_width.h"
#include "viewer/cameras/look_and_zoom.h"
#include "viewer/cameras/orbiter_path_test.h"
#include "viewer/layers/layer_model.h"
#include "viewer/layers/slider_steps.h"
#include "viewer/points/poi_boolean_binding.h"
#include "viewer/points/poi_marker.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {

void RegisterViewer(TypeRegistry& types) {
  // Cameras.
  types.Add<OrbiterPathTest, CameraFlyTouch, CameraLookBehaviour, CameraZoomBehaviour, Camera2dTouch>();
  types.Add<CameraItem, CameraLerpBehaviour, KeepViewWidth>();
  // Layers.
  types.Add<LayerModel>();
  types.Add<SliderSteps>();
  // Points of interest.
  types.Add<PointOfInterestOverlay2item, PointOfInterestOverlay2, PointOfInterestOverlay2Manager>();
  types.Add<PointOfInterestOverlay, InfoPoiHelperBehaviour, PoiBooleanBinding>();
}

}  // namespace veltora
