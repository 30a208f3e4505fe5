#pragma once

#include <functional>
#include <optional>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/scene/routine.h"
#include "maps/geodesy/gps.h"
#include "maps/osm/osm_data.h"
#include "maps/osm/osm_request_builder.h"

namespace veltora {

class Json;
class OpenDataSO;
class Rectangle;
class SceneObject;
class TextAsset;
class ToggleGroup;
class UiGpsMap;
class UiGpsMapOsmLayer;
template <class T>
class TypeBuilder;

/// Ties a place on the map picture to its coordinate.
struct UiGpsMapSetupPoint {
  Ref<Rectangle> originRect;
  GPS::GpsCoord originCoord;

  static void Describe(TypeBuilder<UiGpsMapSetupPoint>& type);
};

/// The placement inputs of everything a layer puts on the map: the first setup point, its position in the layer
/// parent's space, and the map's scale in units per kilometre; and the map itself, whose picture bounds the ways
/// drawn.
struct MapPlacement {
  Vec2 originPosition;
  UiGpsMapSetupPoint originPoint;
  float scale = 0;
  Ref<UiGpsMap> map;

  /// (d sin b, d cos b): north up, east right.
  static Vec2 GetPointFromDistanceAndBearing(float distance, float bearing);
  /// Where a coordinate lies in the layer parent's space.
  Vec3 LocalPosition(GPS::GpsCoord coord, float zOffset = 0) const;
};

/// One layer of the map: its OSM data, its custom points and its query, and the markers and way drawings it makes
/// from them inside the map box when the map populates.
struct UiGpsMapLayer {
  std::string name;
  bool isActive = true;
  bool calculateDistance = false;
  bool calculateTravel = false;
  OsmRequestBuilder request;
  Ref<UiGpsMapOsmLayer> layerParent;
  Ref<ToggleGroup> tGroup;
  Ref<SceneObject> commandBtn;  ///< Shown only while its layers hold OSM data.
  Ref<SceneObject> layerItemPrefabs;
  bool displayWayAsPoint = true;      ///< A top-level way becomes a marker at its centre.
  bool createCenterPoiForWay = true;  ///< A drawn top-level way also gets a marker.
  float lineWidth = 3;
  Color lineColor = kWhite;
  bool forceLineColor = false;  ///< Ignores "colour" tags.
  bool hidePoiWithoutName = true;
  std::vector<std::string> hideRelationsWithRoles;
  Ref<TextAsset> customGpsNodeText;  ///< Custom points as JSON.
  Ref<TextAsset> customCsvData;      ///< Custom points as CSV: name, free, latitude, longitude, more tags.
  Ref<OpenDataSO> openDataSO;        ///< Open data that goes with the layer; the layer itself reads none of it.
  std::optional<Osm> osmData;
  bool populateDone = false;
  bool showNodesOfRelation = true;
  bool showCenterOfRelation = true;
  bool showWaysOfRelation = true;

  std::vector<Ref<SceneObject>> mapGo;  ///< Everything the layer made since it was last cleared.

  void Populate(const MapPlacement& placement, const GPS::GpsBox& box);
  /// As `Populate`, spending about 1 / `frameRate` seconds a frame. `self` finds the layer again after each wait.
  static Routine PopulateCoroutine(std::function<UiGpsMapLayer*()> self, MapPlacement placement, GPS::GpsBox box,
                                   float frameRate);
  Ref<SceneObject> InstanciateOsmItem(const MapPlacement& placement, GPS::GpsCoord itemCoord,
                                      const OsmResponseObject& responseObj, float zOffset);
  Ref<SceneObject> InstanciateOsmWay(const MapPlacement& placement, GPS::GpsCoord itemCoord,
                                     const OsmWay& responseObjWay, Color c1);
  int GetInstanciatedObjectCount() const { return static_cast<int>(mapGo.size()); }
  void ClearGo();
  /// Empties the data set, the nodes and ways that linking set aside included.
  void ClearOsmData();

  Json GetPoiJson() const;
  void SetPoiJson(const Json& json);
  std::string SerializedJson() const;
  /// The named points inside the box, at the centres of their ways.
  Json ExportOsmData2Json(const GPS::GpsBox& box) const;
  std::string ExportOsmData2Csv(const GPS::GpsBox& box, std::string_view delimiter, std::string_view newline) const;

  static void Describe(TypeBuilder<UiGpsMapLayer>& type);

 private:
  Color WayColor(const OsmResponseObject& owner) const;
};

}  // namespace veltora
