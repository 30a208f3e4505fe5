#pragma once

#include "engine/scene/component.h"
#include "maps/gps_map/gps_map_layer.h"

namespace veltora {

/// A north-up picture of a site on an interface rectangle, tied to the earth by two setup points on it. It owns the
/// layers that put markers and way drawings on it, populates them once after it is first enabled (at once, or a
/// little each frame), and reads and writes their OSM data as POI JSON.
class UiGpsMap final : public Component {
 public:
  /// A picture placed on the map by coordinate, with its size in metres.
  struct UiGpsMapOverlay {
    Ref<Rectangle> rItem;
    GPS::GpsCoord originCoord;
    Vec2 overlaySizeInMeter;

    void SetPositionFromCoord(Vec2 originPosition, const UiGpsMapSetupPoint& originPoint, float scaleMapUnitPerKMeter);
    /// The inverse: reads the coordinate and size back from where the picture now lies.
    void SaveCoordFromCurrentPosition(Vec2 originPosition, const UiGpsMapSetupPoint& originPoint,
                                      float scaleMapUnitPerKMeter);

    static void Describe(TypeBuilder<UiGpsMapOverlay>& type);
  };

  float targetPopulateFramerate = 30;
  bool projectIsCenteredOnTheMap = true;  ///< Else the project stands at `customProjectGpsCoord`.
  Vec2 customProjectGpsCoord;             ///< (latitude, longitude).
  float drawTravelUnderXSeconds = 300;
  float drawTravelUnderXMeters = 500;
  UiGpsMapSetupPoint origin1;  ///< North-west.
  UiGpsMapSetupPoint origin2;  ///< South-east.
  bool usePopulateCoroutine = false;
  std::vector<UiGpsMapLayer> layers;
  std::vector<UiGpsMapOverlay> overlays;
  double mapLatitude = 46.5;
  double mapLongitude = 2.5;
  bool automaticLevelOfDetail = true;
  int levelOfDetail = 17;
  double sizeInMeter = 1500;

  /// Map units per kilometre, once initialised.
  float MapScale() const { return mapScale_; }
  bool IsInit() const { return isInit_; }
  /// Corners further apart than half the earth's longitudes lie either side of the antimeridian, unless the second is
  /// east of the first, as on a map of the whole earth.
  GPS::GpsBox MapBox() const {
    return GPS::SpanEast(origin1.originCoord.longitude, origin2.originCoord.longitude) > 180
               ? GPS::GpsBox(origin1.originCoord, origin2.originCoord)
               : GPS::GpsBox::Around(origin1.originCoord, origin2.originCoord);
  }
  /// The placement inputs for things under `layerParent`.
  MapPlacement PlacementIn(const SceneObject& layerParent);

  void Init();
  /// Fresh markers all show: their layers thin them out at the next zoom change.
  void Populate();
  Routine PopulateCoroutine();
  void SetCommandButtons();
  /// Stops a populate under way; the next enable populates again.
  void ResetInitialization();
  Json GetPoiJson() const;
  std::string PrintPoiJson() const;
  void SetPoiJson(const Json& json);
  void ParsePoiJson(std::string ajson);
  static OsmNode CreateNode(GPS::GpsCoord gpsCoord, const std::vector<std::pair<std::string, std::string>>& tags);
  void ClearLayerData();
  void UpdateLayerBox();
  void UpdateGpsBounds();
  void ExportLayerData2Json();
  void ExportLayerData2Csv();

  static void Describe(TypeBuilder<UiGpsMap>& type);

 private:
  void OnEnabled() override;
  /// Initialises at the end of the frame.
  void ScheduleInit();
  void ComputeScale();
  /// The key of each layer in POI JSON: its name, or for a layer without one a generated key no other layer has.
  std::vector<std::string> PoiKeys() const;

  bool isInit_ = false;
  RoutineHandle pendingInit_;  ///< The initialisation waiting for the end of the frame.
  RoutineHandle populating_;   ///< The frame-stepped populate under way.
  float mapScale_ = 0;
};

}  // namespace veltora
