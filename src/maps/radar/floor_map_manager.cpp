/*
 * Switches radar maps to the plan of the floor that a tagged object has entered. While enabled it
 * listens to the shared zone detections; a detection that passes the tag check is matched against
 * the floor list, and the floor found is applied to the listed radar maps and written to the floor
 * variable.
 */
#include "maps/radar/floor_map_manager.h"

#include <algorithm>

#include "data/variables/variables.h"
#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphics/image.h"
#include "maps/radar/radar_map.h"

namespace veltora {

void FloorMapManager::MapItem::Describe(TypeBuilder<MapItem>& type) {
  type.Fields(FIELD(triggerDetection), FIELD(sprite), FIELD(height), FIELD(floorValue));
}

void FloorMapManager::Describe(TypeBuilder<FloorMapManager>& type) {
  type.Fields(FIELD(uiRadarMapBehaviours), FIELD(mapItems), FIELD(tagFilter), FIELD(currentEnumFloorValue));
}

void FloorMapManager::OnEnabled() {
  Listen(TriggerDetection::Detections().onObjectDetectionChange, &FloorMapManager::OnDetection);
}

void FloorMapManager::OnDetection(Ref<SceneObject> object, std::optional<ZoneList> zones) {
  // Every object carries a tag, so an empty filter lets none through, untagged objects included.
  if (!zones || zones->empty() || !object || tagFilter.empty() || object->tag != tagFilter) return;
  // The order of `mapItems` decides where zones overlap: the first floor whose zone is among the
  // object's zones wins, whatever the order of the zones.
  const auto item = std::ranges::find_if(
      mapItems, [&](const MapItem& candidate) { return std::ranges::count(*zones, candidate.triggerDetection) > 0; });
  if (item != mapItems.end()) ApplyMapItem(*item);
}

void FloorMapManager::ApplyMapItem(const MapItem& item) {
  for (const Ref<UiRadarMapBehaviour>& radar : uiRadarMapBehaviours) {
    if (radar) ApplyMapItem(*radar, item);
  }
  // Set after the radar maps, so whoever reacts to the variable finds them already switched.
  if (currentEnumFloorValue) currentEnumFloorValue->SetValue(item.floorValue);
}

void FloorMapManager::ApplyMapItem(UiRadarMapBehaviour& radar, const MapItem& item) {
  radar.UpdateHeightCheckDistance(item.height);
  // The picture is looked up on the radar's own object; without an Image there, only the probe
  // height changes.
  if (const Ref<Image> picture = radar.Owner().Get<Image>()) picture->SetSprite(item.sprite);
}

}  // namespace veltora
