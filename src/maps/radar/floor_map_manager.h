#pragma once

#include "engine/scene/component.h"
#include "viewer/zones/trigger_detection.h"

namespace veltora {

class Sprite;
class StringVariable;
class UiRadarMapBehaviour;

/// Shows the plan of the floor the player walks on: when an object tagged `tagFilter` enters a floor's zone, every
/// listed radar map takes that floor's picture and ground-probe height. Leaving every zone keeps the last floor.
class FloorMapManager final : public Component {
 public:
  struct MapItem {
    Ref<TriggerDetection> triggerDetection;
    Ref<Sprite> sprite;
    float height = 5;  ///< The radar maps' ground-probe height on this floor.
    std::string floorValue;

    static void Describe(TypeBuilder<MapItem>& type);
  };

  std::vector<Ref<UiRadarMapBehaviour>> uiRadarMapBehaviours;
  std::vector<MapItem> mapItems;
  std::string tagFilter;  ///< Objects always carry a tag, so an empty filter lets none through.
  Ref<StringVariable> currentEnumFloorValue;

  void ApplyMapItem(const MapItem& item);
  static void ApplyMapItem(UiRadarMapBehaviour& radar, const MapItem& item);

  static void Describe(TypeBuilder<FloorMapManager>& type);

 private:
  void OnEnabled() override;
  void OnDetection(Ref<SceneObject> object, std::optional<ZoneList> zones);
};

}  // namespace veltora
