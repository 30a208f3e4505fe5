#pragma once

#include <functional>
#include <map>
#include <optional>

#include "data/variables/variables.h"
#include "engine/formats/json.h"
#include "engine/net/http_message.h"
#include "engine/scene/component.h"
#include "maps/osm/osm_data.h"

// Travel drawn over the GPS map: the route to the selected place, a stored route, and the requests that fetch
// routes and travel times from a routing service. Nothing in the running application sends those requests; authors
// do, and store the answers with the scene.
namespace veltora {

class Polyline;
class Rectangle;
class TextAsset;
class UiGpsMap;

/// Maps a coordinate (latitude, longitude) to a position on the map.
using CoordMappingFunction = std::function<Vec2(Vec2)>;
/// Draws a path on a background and a foreground line, the foreground as far as `percent` of it.
using DrawLineFunctionDelegate =
    std::function<void(const Ref<Polyline>& background, const Ref<Polyline>& foreground,
                       const std::vector<Vec2>& coordsGps, const CoordMappingFunction& coordMapping, float percent)>;

/// What the overlays share: the service's settings and a mapping of coordinates onto the map rectangle that is linear
/// between its two setup points.
class LocalizeBase : public Component {
 public:
  Ref<StringVariable> authOpenRouteService;  ///< The service's key: sent as a header, and in the directions query.
  Ref<StringVariable> urlOpenRouteService;   ///< The address of the operation the component calls.
  Ref<UiGpsMap> map;
  std::optional<Json> json;  ///< The last answer.

  float RatioLat() const;
  float RatioLon() const;
  /// 0 to 1 from west to east and from south to north.
  Vec2 PercentScreenPosition(Vec2 coordGps) const;
  Vec2 MapSize() const;
  Vec2 MapPivot() const;
  /// From the centre of the map rectangle, in its units.
  Vec2 CoordPositionOnMap(Vec2 coordGps) const;
  static HttpRequest AddHeadersToRequest(HttpRequest request, const std::string& userToken);
  /// The project's position (latitude, longitude): the map centre, or the map's custom project position.
  Vec2 ProjectPosition() const;
  /// Draws `percent` of the path, without its last point, on one line.
  static void DefaultDrawLineFunction(const Ref<Polyline>& line, const std::vector<Vec2>& coords,
                                      const CoordMappingFunction& mapping, float percent);
  /// The draw operation put in place when none is given: the whole path on the background line and `percent` of it
  /// on the foreground one.
  static void SplinesDrawLineFunction(const Ref<Polyline>& background, const Ref<Polyline>& foreground,
                                      const std::vector<Vec2>& coords, const CoordMappingFunction& mapping,
                                      float percent);

  static void Describe(TypeBuilder<LocalizeBase>& type);

 protected:
  CoordMappingFunction Mapping() const {
    return [this](Vec2 coord) { return CoordPositionOnMap(coord); };
  }
  void PlaceMarkers(const Ref<Rectangle>& start, const Ref<Rectangle>& end, const std::vector<Vec2>& coords) const;
};

/// An overlay that draws one path with start and end markers, and runs a looping clock for animations.
class LocalizePath : public LocalizeBase {
 public:
  Ref<Polyline> lineBackground;
  Ref<Polyline> lineForeground;
  std::vector<Vec2> coords;  ///< The path shown, each (latitude, longitude).
  Ref<Rectangle> startPathRectTr;
  Ref<Rectangle> endPathRectTr;
  Ref<Rectangle> progressPathRectTr;  ///< When set, the path is drawn again every frame.
  float percent = 0;
  Vec3 currentPos;
  float time = 0;
  float length = 0;
  float loopTime = 1;
  float ratio = 0;

  DrawLineFunctionDelegate drawLineFunction;

  static void Describe(TypeBuilder<LocalizePath>& type);

 protected:
  /// Installs the default draw operation when none is set, draws `coords` and places the markers.
  void DrawPath();
  /// Advances the clock by a frame, and says whether the path is to be drawn again.
  bool Tick();
};

/// The route from the project to the place selected on the map, from the travel data stored on its node.
class LocalizeDirections final : public LocalizePath {
 public:
  Ref<SceneObject> parentGo;  ///< Active only while a place is selected.
  std::string directionsSuffixUrlFormat = "?api_key={0}&start={1},{2}&end={3},{4}";

  std::function<void(const Json&)> pathsJsonCallback;

  /// Selects the node's route, or clears it for the selected node or none.
  void SetTravel(const std::optional<OsmNode>& osmNode);
  bool IsCurrentNode(const std::optional<OsmNode>& osmNode) const;
  const std::optional<OsmNode>& CurrentNode() const { return currentNode_; }
  void UpdateLine();
  void Init();
  void GetData() {}
  Routine GetDirectionsCoroutine(std::string id, Vec2 target,
                                 std::function<void(const std::string&, const std::vector<Vec2>&)> onResultCallback,
                                 std::function<void(const std::string&)> onErrorCallback);

  static void Describe(TypeBuilder<LocalizeDirections>& type);

 private:
  void OnFrame() override;

  std::optional<OsmNode> currentNode_;
};

/// A route stored as a directions answer in a text asset, drawn whole.
class LocalizeMatrix final : public LocalizePath {
 public:
  Ref<TextAsset> data;

  std::function<void(const Json&)> matrixJsonCallback;

  void UpdateLine();
  void Init();
  /// Asks the travel from the project to each place, by node id, in the order given.
  Routine GetMatrixCoroutine(std::vector<std::pair<std::uint64_t, Vec2>> coordsById,
                             std::function<void(const std::map<std::string, MatrixInfo>&)> onResultCallback,
                             std::function<void(const std::string&)> onErrorCallback);

  static void Describe(TypeBuilder<LocalizeMatrix>& type);

 private:
  void OnFrame() override;
};

/// A component with nothing in it, which scenes use as a mark.
class LocalizeAreas final : public Component {
 public:
  static void Describe(TypeBuilder<LocalizeAreas>& type);
};

/// 0 to 1 from west to east and from south to north between the map's two setup points.
Vec2 PercentOnMap(const UiGpsMap& map, Vec2 coordGps);
/// From the centre of the map's rectangle, in its units.
Vec2 PositionOnMap(const UiGpsMap& map, Vec2 coordGps);

/// The points of a directions answer's first feature, each (latitude, longitude).
std::vector<Vec2> RoutePoints(const Json& answer);

}  // namespace veltora
