#include "maps/routing/travel_overlays.h"

#include "engine/content/text_asset.h"
#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/net/fetch.h"
#include "engine/net/http.h"
#include "engine/scene/scene_object.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/shapes.h"
#include "kit/web/raw_post.h"
#include "maps/gps_map/gps_map.h"
#include "maps/gps_map/map_picture_clip.h"

namespace veltora {
namespace {

/// Plain decimal with a point, whatever the device's language, and never with an exponent: a place near the prime
/// meridian or the equator has a coordinate such as 0.00005.
std::string Decimal(float value) { return FormatNumber(value, "0.##########", Culture::Invariant()); }

/// The answer of a request, or nothing after an error line and the error action.
std::optional<std::string> Answer(const HttpResponse& response,
                                  const std::function<void(const std::string&)>& onError) {
  if (response.IsSuccess() && !response.IsNetworkError()) return response.Text();
  LogError("{}", response.error);
  if (onError) onError(response.error);
  return std::nullopt;
}

}  // namespace

std::vector<Vec2> RoutePoints(const Json& answer) {
  std::vector<Vec2> points;
  for (const Json& point : answer["features"][0]["geometry"]["coordinates"].Items()) {
    points.emplace_back(point[1].AsFloat(), point[0].AsFloat());
  }
  return points;
}

void LocalizeBase::Describe(TypeBuilder<LocalizeBase>& type) {
  type.Fields(FIELD(authOpenRouteService), FIELD(urlOpenRouteService), FIELD(map));
  type.Operations(OPERATION(RatioLat), OPERATION(RatioLon), OPERATION(PercentScreenPosition), OPERATION(MapSize),
                  OPERATION(MapPivot), OPERATION(CoordPositionOnMap));
}

Vec2 PercentOnMap(const UiGpsMap& map, Vec2 coordGps) {
  // Longitudes count the short way round, so that a map across the antimeridian runs on past it.
  const float ratioLat = map.origin2.originCoord.latitude - map.origin1.originCoord.latitude;
  const float ratioLon = GPS::SpanEast(map.origin1.originCoord.longitude, map.origin2.originCoord.longitude);
  if (ratioLat == 0 || ratioLon == 0) {
    LogError("The setup points of {} share a latitude or a longitude", map.Owner().ObjectPath());
    return {};
  }
  return {GPS::EastOnMap(map.origin1.originCoord.longitude, ratioLon, coordGps.y) / ratioLon,
          1 - (coordGps.x - map.origin1.originCoord.latitude) / ratioLat};
}

Vec2 PositionOnMap(const UiGpsMap& map, Vec2 coordGps) {
  const Vec2 size = map.Owner().Get<Rectangle>()->Size();
  return PercentOnMap(map, coordGps) * size - size * 0.5f;
}

float LocalizeBase::RatioLat() const { return map->origin2.originCoord.latitude - map->origin1.originCoord.latitude; }

float LocalizeBase::RatioLon() const {
  return GPS::SpanEast(map->origin1.originCoord.longitude, map->origin2.originCoord.longitude);
}

Vec2 LocalizeBase::PercentScreenPosition(Vec2 coordGps) const { return PercentOnMap(*map, coordGps); }

Vec2 LocalizeBase::MapSize() const { return map->Owner().Get<Rectangle>()->Size(); }

Vec2 LocalizeBase::MapPivot() const { return map->Owner().Get<Rectangle>()->Pivot(); }

Vec2 LocalizeBase::CoordPositionOnMap(Vec2 coordGps) const { return PositionOnMap(*map, coordGps); }

HttpRequest LocalizeBase::AddHeadersToRequest(HttpRequest request, const std::string& userToken) {
  if (!userToken.empty()) request.headers.emplace_back("Authorization", userToken);
  request.headers.emplace_back("Content-Type", "application/json");
  return request;
}

Vec2 LocalizeBase::ProjectPosition() const {
  return map->projectIsCenteredOnTheMap
             ? Vec2(static_cast<float>(map->mapLatitude), static_cast<float>(map->mapLongitude))
             : map->customProjectGpsCoord;
}

void LocalizeBase::DefaultDrawLineFunction(const Ref<Polyline>& line, const std::vector<Vec2>& coords,
                                           const CoordMappingFunction& mapping, float percent) {
  // A share that is no number draws nothing.
  const auto count = ToInt<std::ptrdiff_t>(std::floor(static_cast<float>(std::ssize(coords) - 1) * Clamp01(percent)));
  std::vector<Vec2> points;
  points.reserve(static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0)));
  for (std::ptrdiff_t i = 0; i < count; ++i) points.push_back(mapping(coords[i]));
  line->SetPoints(points);
}

void LocalizeBase::SplinesDrawLineFunction(const Ref<Polyline>& background, const Ref<Polyline>& foreground,
                                           const std::vector<Vec2>& coords, const CoordMappingFunction& mapping,
                                           float percent) {
  std::vector<Vec2> whole;
  whole.reserve(coords.size());
  for (const Vec2& coord : coords) whole.push_back(mapping(coord));
  if (background) background->SetPoints(whole);
  if (foreground) DefaultDrawLineFunction(foreground, coords, mapping, percent);
}

void LocalizeBase::PlaceMarkers(const Ref<Rectangle>& start, const Ref<Rectangle>& end,
                                const std::vector<Vec2>& coords) const {
  if (coords.empty()) return;
  if (start) start->SetAnchoredPosition(CoordPositionOnMap(coords.front()));
  if (end) end->SetAnchoredPosition(CoordPositionOnMap(coords.back()));
}

void LocalizePath::Describe(TypeBuilder<LocalizePath>& type) {
  type.Base<LocalizeBase>();
  type.Fields(FIELD(lineBackground), FIELD(lineForeground), FIELD(startPathRectTr), FIELD(endPathRectTr),
              FIELD(progressPathRectTr), FIELD(percent), FIELD(loopTime));
}

void LocalizePath::DrawPath() {
  if (!drawLineFunction) drawLineFunction = &LocalizeBase::SplinesDrawLineFunction;
  for (const Ref<Polyline>& line : {lineBackground, lineForeground}) {
    if (line) ClipToMapPicture(map, line->Owner());
  }
  drawLineFunction(lineBackground, lineForeground, coords, Mapping(), percent);
  PlaceMarkers(startPathRectTr, endPathRectTr, coords);
}

bool LocalizePath::Tick() {
  time += Clock().Delta();
  if (time > loopTime) time = 0;
  ratio = loopTime != 0 ? time / loopTime : 0;
  return static_cast<bool>(progressPathRectTr);
}

void LocalizeDirections::Describe(TypeBuilder<LocalizeDirections>& type) {
  type.Base<LocalizePath>();
  type.Fields(FIELD(coords), FIELD(parentGo), FIELD(directionsSuffixUrlFormat));
  type.Operations(OPERATION(UpdateLine), OPERATION(Init), OPERATION(GetData));
}

bool LocalizeDirections::IsCurrentNode(const std::optional<OsmNode>& osmNode) const {
  if (!osmNode || !currentNode_) return !osmNode && !currentNode_;
  return osmNode->id == currentNode_->id && osmNode->latitude == currentNode_->latitude &&
         osmNode->longitude == currentNode_->longitude;
}

void LocalizeDirections::SetTravel(const std::optional<OsmNode>& osmNode) {
  if (IsCurrentNode(osmNode)) {
    currentNode_.reset();
  } else {
    currentNode_ = osmNode;
    if (osmNode) {
      LogInfo("[SetTravel] ID : {}", osmNode->id);
      LogInfo("[SetTravel] Name : {}", osmNode->GetTagValue("name"));
      const MatrixInfo travel = osmNode->matrixInfo.value_or(MatrixInfo{});
      LogInfo("[SetTravel] Coord ({}, {})", travel.coord.x, travel.coord.y);
      coords = travel.coordPathArray;
    }
    time = 0;
    UpdateLine();
  }
  if (parentGo) parentGo->SetActive(currentNode_.has_value());
}

void LocalizeDirections::UpdateLine() { DrawPath(); }

void LocalizeDirections::Init() { LogInfo("{}", json ? json->Write() : std::string()); }

void LocalizeDirections::OnFrame() {
  if (currentNode_ && Tick()) UpdateLine();
}

Routine LocalizeDirections::GetDirectionsCoroutine(
    std::string id, Vec2 target, std::function<void(const std::string&, const std::vector<Vec2>&)> onResultCallback,
    std::function<void(const std::string&)> onErrorCallback) {
  const Vec2 project = ProjectPosition();
  const std::string key = authOpenRouteService ? authOpenRouteService->Value() : std::string();
  const auto url = [&](std::string_view shownKey) {
    std::string suffix = ReplaceAll(directionsSuffixUrlFormat, "{0}", shownKey);
    suffix = ReplaceAll(suffix, "{1}", Decimal(project.y));
    suffix = ReplaceAll(suffix, "{2}", Decimal(project.x));
    suffix = ReplaceAll(suffix, "{3}", Decimal(target.y));
    suffix = ReplaceAll(suffix, "{4}", Decimal(target.x));
    return urlOpenRouteService->Value() + suffix;
  };
  LogInfo("<b>[GetDirectionsCoroutine]</b> URL : {}", url(""));
  ClearHttpCookies();
  co_await NextFrame();
  const HttpResponse response = co_await Fetch(HttpRequest{.url = url(key)});
  const std::optional<std::string> text = Answer(response, onErrorCallback);
  if (!text) co_return;
  LogInfo("<b>[GetDirectionsCoroutine]</b> Result : {}", *text);
  json = Json::TryParse(*text).value_or(Json());
  if (pathsJsonCallback) pathsJsonCallback(*json);
  const std::vector<Vec2> route = RoutePoints(*json);
  // A well-formed answer may still hold no route, when the service finds no way between the points.
  if (route.empty()) {
    LogError("<b>[GetDirectionsCoroutine]</b> The answer holds no route");
    if (onErrorCallback) onErrorCallback("No route");
    co_return;
  }
  if (onResultCallback) onResultCallback(id, route);
}

void LocalizeMatrix::Describe(TypeBuilder<LocalizeMatrix>& type) {
  type.Base<LocalizePath>();
  type.Fields(FIELD(data));
  type.Operations(OPERATION(UpdateLine), OPERATION(Init));
}

void LocalizeMatrix::OnFrame() {
  if (!Tick()) return;
  length = 1;
  percent = 1;
  UpdateLine();
}

void LocalizeMatrix::UpdateLine() {
  if (!drawLineFunction) drawLineFunction = &LocalizeBase::SplinesDrawLineFunction;
  coords.clear();
  if (!data) return;
  coords = RoutePoints(Json::TryParse(data->text).value_or(Json()));
  DrawPath();
}

void LocalizeMatrix::Init() { LogInfo("{}", json ? json->Write() : std::string()); }

Routine LocalizeMatrix::GetMatrixCoroutine(
    std::vector<std::pair<std::uint64_t, Vec2>> coordsById,
    std::function<void(const std::map<std::string, MatrixInfo>&)> onResultCallback,
    std::function<void(const std::string&)> onErrorCallback) {
  if (coordsById.empty()) {
    if (onErrorCallback) onErrorCallback("No Coords");
    co_return;
  }
  const Vec2 project = ProjectPosition();
  Json locations = Json::Array({Json::Array({project.y, project.x})});
  Json destinations = Json::Array();
  for (std::size_t k = 0; k < coordsById.size(); ++k) {
    locations.Append(Json::Array({coordsById[k].second.x, coordsById[k].second.y}));
    destinations.Append(static_cast<int>(k + 1));
  }
  const Json body = Json::Object({{"locations", std::move(locations)},
                                  {"destinations", std::move(destinations)},
                                  {"metrics", Json::Array({"distance", "duration"})},
                                  {"sources", Json::Array({0})}});
  LogInfo("<b>[GetMatrixCoroutine]</b> URL : {}", urlOpenRouteService->Value());
  ClearHttpCookies();
  co_await NextFrame();
  const HttpResponse response =
      co_await Fetch(AddHeadersToRequest(ScenixWebrequestHelper::CreateRawPost(urlOpenRouteService->Value(), body),
                                         authOpenRouteService ? authOpenRouteService->Value() : std::string()));
  const std::optional<std::string> text = Answer(response, onErrorCallback);
  if (!text) co_return;
  LogInfo("<b>[GetMatrixCoroutine]</b> Result : {}", *text);
  const std::optional<Json> answer = Json::TryParse(*text);
  // An answer cut short gives no result, and says so, so that whoever waits for one of the two is not left waiting.
  if (!answer || !answer->IsObject()) {
    LogError("<b>[GetMatrixCoroutine]</b> The answer is no JSON object");
    if (onErrorCallback) onErrorCallback("No matrix");
    co_return;
  }
  if (matrixJsonCallback) matrixJsonCallback(*answer);
  std::map<std::string, MatrixInfo> travels;
  for (std::size_t i = 0; i < coordsById.size(); ++i) {
    const Json& duration = (*answer)["durations"][0][i];
    const Json& distance = (*answer)["distances"][0][i];
    LogInfo("{} -> Durations {} / Distances {}", i, duration.AsString(), distance.AsString());
    travels[std::to_string(coordsById[i].first)] =
        MatrixInfo{.coord = coordsById[i].second, .distance = distance.AsFloat(), .duration = duration.AsFloat()};
  }
  if (onResultCallback) onResultCallback(travels);
}

void LocalizeAreas::Describe(TypeBuilder<LocalizeAreas>& /*type*/) {}

}  // namespace veltora
