/*
 * Runs the life of a map: works out its scale from the two setup points, has the layers make their
 * markers, clears them again, and passes POI data in and out. Enabling schedules Init for the end
 * of the frame; Init computes the scale and then populates the active layers, at once or through a
 * routine that takes them one after another. Both paths end by setting isInit_, which keeps later
 * enables from populating again until ResetInitialization clears it. Overlays stand apart from
 * this: they are placed or read back by separate calls that are given the origin and scale.
 */
#include "maps/gps_map/gps_map.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/formats/json.h"
#include "engine/scene/scene_object.h"
#include "engine/text/numbers.h"
#include "engine/ui/canvas/rectangle.h"
#include "kit/services/helpers.h"
#include "maps/gps_map/osm_layer_markers.h"
#include "maps/tiles/tile_system.h"

namespace veltora {
namespace {

std::string G5(double value) { return FormatNumber(value, "G5", Culture::Invariant()); }

// Goes through the world position, because the setup point need not be a child of the space in
// which its place is wanted.
Vec2 InSpaceOf(const SceneObject& space, const Ref<Rectangle>& point) {
  return Vec2(space.PointToLocal(point->Owner().Position()));
}

}  // namespace

void UiGpsMap::UiGpsMapOverlay::Describe(TypeBuilder<UiGpsMapOverlay>& type) {
  type.Fields(FIELD(rItem), FIELD(originCoord), FIELD(overlaySizeInMeter));
}

void UiGpsMap::Describe(TypeBuilder<UiGpsMap>& type) {
  type.Fields(FIELD(targetPopulateFramerate), FIELD(projectIsCenteredOnTheMap), FIELD(customProjectGpsCoord),
              FIELD(drawTravelUnderXSeconds), FIELD(drawTravelUnderXMeters), FIELD(origin1), FIELD(origin2),
              FIELD(usePopulateCoroutine), FIELD(layers), FIELD(overlays), FIELD(mapLatitude), FIELD(mapLongitude),
              FIELD(automaticLevelOfDetail), FIELD(levelOfDetail), FIELD(sizeInMeter));
  type.Operations(OPERATION(Init), OPERATION(Populate), OPERATION(PopulateCoroutine), OPERATION(SetCommandButtons),
                  OPERATION(ResetInitialization), OPERATION(GetPoiJson), OPERATION(PrintPoiJson),
                  OPERATION(ParsePoiJson), OPERATION(ClearLayerData), OPERATION(UpdateLayerBox),
                  OPERATION(UpdateGpsBounds), OPERATION(ExportLayerData2Json), OPERATION(ExportLayerData2Csv));
}

void UiGpsMap::OnEnabled() {
  if (!isInit_) ScheduleInit();
  // Runs on each enable, also on a map that is already populated, so the buttons follow layer data
  // that changed while the map was disabled.
  SetCommandButtons();
}

void UiGpsMap::ScheduleInit() {
  // The handle is kept so that ResetInitialization can tell an initialisation still to come from
  // one that has run.
  pendingInit_ = Start(Helpers::InvokeWaitEndFrame([this] { Init(); }, 1));
}

void UiGpsMap::ComputeScale() {
  const Vec2 p1 = InSpaceOf(Owner(), origin1.originRect), p2 = InSpaceOf(Owner(), origin2.originRect);
  const float kilometres = GPS::HaversineDistance(origin1.originCoord, origin2.originCoord);
  if (!(kilometres > 0)) {
    LogError("The two setup points of {} stand at one coordinate: the map has no scale", Owner().ObjectPath());
    mapScale_ = 0;
    return;
  }
  // Setup points 600 units and 2 km apart give 300 units per kilometre. The scale comes from the
  // diagonal alone, so it fits both axes of a picture drawn with one scale.
  mapScale_ = glm::distance(p1, p2) / kilometres;
}

MapPlacement UiGpsMap::PlacementIn(const SceneObject& layerParent) {
  // The origin is measured in the space of the layer's parent but the scale in that of the map, so
  // the two fit together when the parent is not scaled against the map.
  return {InSpaceOf(layerParent, origin1.originRect), origin1, mapScale_, Ref<UiGpsMap>(this)};
}

void UiGpsMap::Init() {
  // A second populate alongside a running one would make every marker twice.
  if (isInit_ || populating_.IsRunning()) return;
  // The scale must be ready before any populate starts, since PlacementIn copies it into the
  // placement that the layers work with.
  ComputeScale();
  if (usePopulateCoroutine) {
    populating_ = Start(PopulateCoroutine());
  } else {
    Populate();
  }
}

void UiGpsMap::Populate() {
  const GPS::GpsBox box = MapBox();
  for (UiGpsMapLayer& layer : layers) {
    // An active layer must have its layerParent set, as the placement is measured in the space of
    // that object.
    if (layer.isActive) layer.Populate(PlacementIn(layer.layerParent->Owner()), box);
  }
  isInit_ = true;
}

Routine UiGpsMap::PopulateCoroutine() {
  const double start = Clock().RealTime();
  // Taken once before the first wait, so that all layers are filtered by the same box even if the
  // setup points change while the populate runs.
  const GPS::GpsBox box = MapBox();
  co_await NextFrame();
  std::size_t total = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (!layers.at(i).isActive) continue;
    // The layer is found again after every wait, in case the list changed meanwhile.
    const auto layer = [this, i] { return &layers.at(i); };
    const RoutineHandle populating = Start(UiGpsMapLayer::PopulateCoroutine(
        layer, PlacementIn(layer()->layerParent->Owner()), box, targetPopulateFramerate));
    // A layer whose populate failed part way, and logged why, holds up the layers after it no longer.
    co_await Until([&] { return layers.at(i).populateDone || !populating.IsRunning(); });
    total += layers.at(i).mapGo.size();
  }
  isInit_ = true;
  LogInfo("[UiGPS] TOTAL Populate done in {} -- Instanciated objects : {}", G5(Clock().RealTime() - start), total);
}

void UiGpsMap::SetCommandButtons() {
  std::vector<std::pair<SceneObject*, std::size_t>> buttons;
  for (const UiGpsMapLayer& layer : layers) {
    if (!layer.commandBtn) continue;
    auto found = std::ranges::find(buttons, layer.commandBtn.Get(), &std::pair<SceneObject*, std::size_t>::first);
    // The button is entered with a count of zero before the layer is looked at, so a button whose
    // layers are all inactive or empty is still listed and gets hidden. Layers that share a button
    // add up: counts of 0 and 3 keep it shown.
    if (found == buttons.end()) found = buttons.insert(buttons.end(), {layer.commandBtn.Get(), 0});
    if (layer.isActive && layer.osmData) {
      found->second += layer.osmData->nodes.size() + layer.osmData->ways.size() + layer.osmData->relations.size();
    }
  }
  for (const auto& [button, count] : buttons) button->SetActive(count != 0);
}

void UiGpsMap::ResetInitialization() {
  // A populate left running would go on making markers and then call the map populated. One that was only waiting
  // for the end of the frame is still to come.
  const bool initWaits = pendingInit_.IsRunning();
  // The pending state is read before this line because the waiting initialisation is stopped here
  // too. The markers are cleared only after the stop, so that no routine adds to the lists being
  // emptied.
  StopRoutines();
  isInit_ = false;
  for (UiGpsMapLayer& layer : layers) layer.ClearGo();
  if (initWaits) ScheduleInit();
}

Json UiGpsMap::GetPoiJson() const {
  Json all = Json::Object();
  const std::vector<std::string> keys = PoiKeys();
  // Keys and layers run in parallel by index.
  for (std::size_t i = 0; i < layers.size(); ++i) all.Set(keys[i], layers[i].GetPoiJson());
  return all;
}

// Named layers keep their names, and the counter runs on through the list so that generated keys
// differ from each other. Layers named "", "Layer 1" and "" get "Layer 2", "Layer 1" and "Layer
// 3". The result depends on the names and order of the layers at the time of the call, so data for
// unnamed layers finds its way back only while these stay the same.
std::vector<std::string> UiGpsMap::PoiKeys() const {
  std::vector<std::string> keys;
  keys.reserve(layers.size());
  int unnamed = 0;
  for (const UiGpsMapLayer& layer : layers) {
    std::string key = layer.name;
    // A key of its own, which no named layer has taken.
    while (key.empty() ||
           (layer.name.empty() && std::ranges::find(layers, key, &UiGpsMapLayer::name) != layers.end())) {
      key = fmt::format("Layer {}", ++unnamed);
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

std::string UiGpsMap::PrintPoiJson() const { return GetPoiJson().Write(); }

void UiGpsMap::SetPoiJson(const Json& json) {
  // Anything but an object of layers would empty every layer.
  if (!json.IsObject()) {
    LogError("A POI JSON holds an object of layers, not {}", json.Write());
    return;
  }
  // An unnamed layer reads back the data written under the key it was given.
  const std::vector<std::string> keys = PoiKeys();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    UiGpsMapLayer& layer = layers[i];
    if (const Json* data = json.Find(keys[i])) {
      layer.SetPoiJson(*data);
    } else {
      LogWarning("no json poi info for layer : {}", layer.name);
      // A layer the JSON does not mention ends up with empty data, not with its earlier data and
      // not without any, so a later populate still runs for it.
      layer.osmData.emplace();
    }
  }
}

// Text that does not parse leaves the data of the layers as it was.
void UiGpsMap::ParsePoiJson(std::string ajson) {
  const std::optional<Json> json = Json::TryParse(ajson);
  if (!json) {
    LogError("Cannot parse json :\n{}", ajson);
    return;
  }
  SetPoiJson(*json);
}

// Tags are appended in the order given, without a check for repeated keys; callers see to that
// themselves.
OsmNode UiGpsMap::CreateNode(GPS::GpsCoord gpsCoord, const std::vector<std::pair<std::string, std::string>>& tags) {
  OsmNode node;
  node.latitude = gpsCoord.latitude;
  node.longitude = gpsCoord.longitude;
  for (const auto& [key, value] : tags) node.tags.push_back({key, value});
  return node;
}

// Empties the data alone: markers already on the map stay until a reset or the next populate.
void UiGpsMap::ClearLayerData() {
  for (UiGpsMapLayer& layer : layers) layer.ClearOsmData();
}

void UiGpsMap::UpdateLayerBox() {
  for (UiGpsMapLayer& layer : layers) {
    // The corners are copied by role, not sorted, so origin1 has to be the north-west one and
    // origin2 the south-east one.
    layer.request.minLon = origin1.originCoord.longitude;
    layer.request.maxLat = origin1.originCoord.latitude;
    layer.request.minLat = origin2.originCoord.latitude;
    layer.request.maxLon = origin2.originCoord.longitude;
  }
}

// Derives both setup coordinates from the centre, size and level of detail. The scale and the
// markers already made are left alone; they follow the new corners after a reset and a fresh
// initialisation.
void UiGpsMap::UpdateGpsBounds() {
  const TileSystem::PixelRect r = TileSystem::GetPixelRect(mapLatitude, mapLongitude, sizeInMeter, levelOfDetail);
  // A corner past the antimeridian lies on the other side of it, as the tiles of the map's picture do.
  const auto corner = [&](std::int64_t pixelX, std::int64_t pixelY) {
    const auto world = static_cast<std::int64_t>(TileSystem::MapSize(levelOfDetail));
    // On a world 1024 pixels wide, -24 becomes 1000 and 1030 becomes 6. Exactly 1024 is left
    // alone, so an east edge on the antimeridian is not moved over to the west side.
    if (pixelX < 0) pixelX += world;
    if (pixelX > world) pixelX -= world;
    return TileSystem::PixelXYToLatLong(pixelX, pixelY, levelOfDetail);
  };
  const TileSystem::LatLong northWest = corner(r.x, r.y), southEast = corner(r.XMax(), r.YMax());
  origin1.originCoord = GPS::GpsCoord(static_cast<float>(northWest.latitude), static_cast<float>(northWest.longitude));
  origin2.originCoord = GPS::GpsCoord(static_cast<float>(southEast.latitude), static_cast<float>(southEast.longitude));
}

void UiGpsMap::ExportLayerData2Json() {
  for (UiGpsMapLayer& layer : layers) {
    if (layer.osmData) layer.osmData->InitRefs();
  }
}

void UiGpsMap::ExportLayerData2Csv() { ExportLayerData2Json(); }

void UiGpsMap::UiGpsMapOverlay::SetPositionFromCoord(Vec2 originPosition, const UiGpsMapSetupPoint& originPoint,
                                                     float scaleMapUnitPerKMeter) {
  const Vec2 offset =
      MapPlacement::GetPointFromDistanceAndBearing(GPS::HaversineDistance(originPoint.originCoord, originCoord),
                                                   GPS::bearingTo(originPoint.originCoord, originCoord)) *
      scaleMapUnitPerKMeter;
  // The origin is added to a local position, so the caller must give it in the space of the
  // picture's parent.
  rItem->Owner().SetLocalPosition(Vec3(originPosition + offset, 0));
  // Metres become kilometres first: 500 m at 300 units per kilometre make 150 units.
  const Vec2 size = overlaySizeInMeter * 0.001f * scaleMapUnitPerKMeter;
  rItem->SetSizeAlong(0, size.x);
  rItem->SetSizeAlong(1, size.y);
  // With the scale at 1 the rectangle's size alone carries the extent, which
  // SaveCoordFromCurrentPosition reads as size times scale.
  rItem->Owner().SetLocalScale(Vec3(1));
  LogInfo("p : ({}, {})", G5(offset.x), G5(offset.y));
  LogInfo("scaleMapUnitPerKMeter : {}", G5(scaleMapUnitPerKMeter));
  LogInfo("originPosition : ({}, {})", G5(originPosition.x), G5(originPosition.y));
}

void UiGpsMap::UiGpsMapOverlay::SaveCoordFromCurrentPosition(Vec2 originPosition, const UiGpsMapSetupPoint& originPoint,
                                                             float scaleMapUnitPerKMeter) {
  if (!(scaleMapUnitPerKMeter > 0)) {
    LogError("A map without scale cannot place an overlay");
    return;
  }
  // In metres: 30 units at 300 units per kilometre are 100 m.
  const Vec2 offset = (Vec2(rItem->Owner().LocalPosition()) - originPosition) / scaleMapUnitPerKMeter * 1000.0f;
  // The metres one pixel covers change with latitude; the value at the origin is used for the
  // whole offset, which suits pictures near it.
  const double metresPerPixel = TileSystem::GroundResolution(originPoint.originCoord.latitude, 23);
  const TileSystem::PixelXY p1 =
      TileSystem::LatLongToPixelXY(originPoint.originCoord.latitude, originPoint.originCoord.longitude, 23);
  // An offset beyond the pixels of the world saturates, so the coordinate stops at the map's edge.
  const auto shift = [](std::int64_t from, double pixels) {
    // The sum is formed in double, where two large values cannot overflow as they could in 64-bit
    // integers.
    return ToInt<std::int64_t>(static_cast<double>(from) + static_cast<double>(ToInt<std::int64_t>(pixels)));
  };
  const std::int64_t p2x = shift(p1.x, offset.x / metresPerPixel);
  // The sign turns because pixel rows count southwards while the map's y grows to the north.
  const std::int64_t p2y = shift(p1.y, -offset.y / metresPerPixel);
  const TileSystem::LatLong moved = TileSystem::PixelXYToLatLong(p2x, p2y, 23);
  originCoord = GPS::GpsCoord(static_cast<float>(moved.latitude), static_cast<float>(moved.longitude));
  // The x scale serves both axes, so the picture is taken to be scaled evenly. A size of 150 units
  // with a scale of 2, at 300 units per kilometre, reads as 1000 m.
  overlaySizeInMeter = rItem->Size() / scaleMapUnitPerKMeter * (rItem->Owner().LocalScale().x * 1000);
  LogInfo("diffPosition : ({}, {})", G5(offset.x), G5(offset.y));
  LogInfo("scaleMapUnitPerKMeter : {}", G5(scaleMapUnitPerKMeter));
  LogInfo("meterPerMapPixels : {}", G5(metresPerPixel));
  LogInfo("p1x : {}", G5(static_cast<double>(p1.x)));
  LogInfo("p1y : {}", G5(static_cast<double>(p1.y)));
  LogInfo("p2x : {}", G5(static_cast<double>(p2x)));
  LogInfo("p2y : {}", G5(static_cast<double>(p2y)));
}

}  // namespace veltora
