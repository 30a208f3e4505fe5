/*
 * Turns JSON documents into flat records of name, coordinate and payload texts, and draws those
 * that carry a path as lines over the GPS map. OpenDataSO::Convert hands the entries of its
 * documents to the converter, which follows key paths into each entry and returns the texts it
 * finds there. LocalizePaths copies the stored records in Init; CreateLines then parses their
 * paths, keeps the points near the map and gives them to the draw function together with a mapping
 * to map positions. The two halves meet only in the stored records, so nothing is drawn while that
 * list is empty.
 */
#include "maps/opendata/open_data.h"

#include <charconv>

#include "engine/content/text_asset.h"
#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/shapes.h"
#include "maps/geodesy/gps.h"
#include "maps/gps_map/gps_map.h"
#include "maps/gps_map/map_picture_clip.h"
#include "maps/routing/travel_overlays.h"

namespace veltora {
namespace {

/// A step that reads wholly as an integer, sign included.
std::optional<long long> IndexStep(std::string_view step) {
  long long index = 0;
  const auto [end, error] = std::from_chars(step.data(), step.data() + step.size(), index);
  // The whole step has to be consumed, so "12a" stays a member name, as does a number too large
  // for long long. A leading minus is read, which lets the caller refuse "-1" as a place instead
  // of looking it up as a name.
  if (error != std::errc() || end != step.data() + step.size() || step.empty()) return std::nullopt;
  return index;
}

/// The value of a member or item as the record holds it.
std::string ValueText(const Json& value, bool arraysAsJson) {
  return arraysAsJson && value.IsArray() ? value.Write() : value.AsString();
}

}  // namespace

void OpenData::OpenDataPayload::Describe(TypeBuilder<OpenDataPayload>& type) { type.Fields(FIELD(key), FIELD(value)); }

void OpenData::Describe(TypeBuilder<OpenData>& type) {
  type.Fields(FIELD(name), FIELD(coordLat), FIELD(coordLon), FIELD(payloads));
}

const std::string* OpenData::Payload(std::string_view key) const {
  // The pointer returned leads into payloads, so it holds only until that list changes.
  const auto found = std::ranges::find(payloads, key, &OpenDataPayload::key);
  return found != payloads.end() ? &found->value : nullptr;
}

void AOpenDataConverterSO::Describe(TypeBuilder<AOpenDataConverterSO>& /*type*/) {}

void JsonOpenDataConverter::JsonOpenDataPayload::Describe(TypeBuilder<JsonOpenDataPayload>& type) {
  type.Fields(FIELD(name), FIELD(key));
}

void JsonOpenDataConverter::Describe(TypeBuilder<JsonOpenDataConverter>& type) {
  type.Base<AOpenDataConverterSO>();
  type.Fields(FIELD(keySeparator), FIELD(nameKey), FIELD(latKey), FIELD(lonKey), FIELD(payloads));
}

OpenData JsonOpenDataConverter::Convert(const Json& node) const {
  OpenData data;
  data.inputNode = node;
  data.name = GetJsonValue(node, nameKey, "");
  // An empty latKey leaves coordLat unset, while a path that finds nothing sets it to the empty
  // text, so readers can tell the two apart.
  if (!latKey.empty()) data.coordLat = GetJsonValue(node, latKey, "");
  if (!lonKey.empty()) data.coordLon = GetJsonValue(node, lonKey, "");
  for (const JsonOpenDataPayload& payload : payloads) {
    data.payloads.push_back({payload.name, GetJsonValue(node, payload.key, "")});
  }
  return data;
}

std::string JsonOpenDataConverter::GetJsonValue(const Json& node, std::string_view key,
                                                const std::string& defaultValue) const {
  std::deque<std::string> steps;
  // With an empty separator the loop below would never move start forward, so the whole key is
  // then taken as one step.
  if (keySeparator.empty()) {
    if (!key.empty()) steps.emplace_back(key);
  } else {
    for (std::size_t start = 0; start <= key.size();) {
      // The last step has no separator after it, so min turns npos into the end of the key, and
      // start then passes key.size() and ends the loop. Empty steps are dropped: "a..b" gives "a"
      // and "b".
      const std::size_t end = std::min(key.find(keySeparator, start), key.size());
      if (end > start) steps.emplace_back(key.substr(start, end - start));
      start = end + keySeparator.size();
    }
  }
  return GetJsonValue(node, steps, defaultValue);
}

// Goes down one step per call. In {"a": [7, 8]} the path a.1 finds the array under a, then picks
// place 1 and gives 8 as text, while the path a alone gives the array as JSON.
std::string JsonOpenDataConverter::GetJsonValue(const Json& node, std::deque<std::string>& key,
                                                const std::string& defaultValue) {
  if (key.empty()) return "";
  const std::string step = std::move(key.front());
  key.pop_front();
  const Json* child = nullptr;
  bool arraysAsJson = true;
  if (const std::optional<long long> index = IndexStep(step)) {
    // A place below 0 is outside the data as much as one past the end.
    if (*index < 0 || static_cast<std::size_t>(*index) >= node.Size()) return defaultValue;
    const auto at = static_cast<std::size_t>(*index);
    // On an object the number counts members in their order, so a member whose name is itself a
    // number cannot be reached by that name.
    child = node.IsObject() ? &node.Members()[at].value : &node.Items()[at];
    arraysAsJson = false;
  } else {
    child = node.Find(step);
    if (!child) return defaultValue;
  }
  if (key.empty()) return ValueText(*child, arraysAsJson);
  // The caller's default covers only the first step: once a child was found, a later miss gives
  // the empty text.
  return GetJsonValue(*child, key, "");
}

void OpenDataSO::Interpreter::Describe(TypeBuilder<Interpreter>& type) { type.Fields(FIELD(keyIN), FIELD(keyOUT)); }

void OpenDataSO::Describe(TypeBuilder<OpenDataSO>& type) {
  type.Fields(FIELD(IN), FIELD(converter), FIELD(datas));
  type.Operations(OPERATION(Convert));
}

void OpenDataSO::Convert() {
  // The old records go first, so a run without a converter leaves the list empty rather than
  // stale.
  datas.clear();
  if (!converter) {
    LogError("[OpenData] {} has no converter", name);
    return;
  }
  for (const Ref<TextAsset>& document : IN) {
    if (!document) continue;
    const std::optional<Json> root = Json::TryParse(document->text);
    if (!root) {
      LogWarning("[OpenData] {} is no JSON", document->name);
      continue;
    }
    if (root->IsObject()) {
      // The names of the root's members are not passed on; a record is made from the value alone.
      for (const JsonMember& member : root->Members()) datas.push_back(converter->Convert(member.value));
    } else {
      for (const Json& item : root->Items()) datas.push_back(converter->Convert(item));
    }
  }
}

void AOpenDataInterpreter::Describe(TypeBuilder<AOpenDataInterpreter>& /*type*/) {}

std::optional<std::vector<Vec2>> PathPoints(std::string_view pathCoords) {
  const std::optional<Json> parsed = Json::TryParse(pathCoords);
  if (!parsed || !parsed->IsArray()) return std::nullopt;
  std::vector<Vec2> points;
  // The data puts longitude first and the points here put latitude first, so [2.35, 48.85] becomes
  // (48.85, 2.35).
  for (const Json& point : parsed->Items()) points.emplace_back(point[1].AsFloat(), point[0].AsFloat());
  return points;
}

void LocalizePaths::DebugData::Describe(TypeBuilder<DebugData>& type) {
  type.Fields(FIELD(data), FIELD(coords), FIELD(color), FIELD(lineRenderer));
}

void LocalizePaths::Describe(TypeBuilder<LocalizePaths>& type) {
  type.Fields(FIELD(openDataSO), FIELD(parentTr), FIELD(lineRendererPrefab), FIELD(map));
  type.Operations(OPERATION(Init), OPERATION(CreateLines), OPERATION(RatioLat), OPERATION(RatioLon),
                  OPERATION(PercentScreenPosition), OPERATION(MapSize), OPERATION(CoordPositionOnMap));
}

void LocalizePaths::Init() {
  // Gathered afresh, so that running it again draws each record once.
  sortOpenDatas.clear();
  if (openDataSO) sortOpenDatas.insert(sortOpenDatas.end(), openDataSO->datas.begin(), openDataSO->datas.end());
  CreateLines();
}

// Negative when origin2 lies south of origin1. The map must be set, as it is not checked here.
float LocalizePaths::RatioLat() const { return map->origin2.originCoord.latitude - map->origin1.originCoord.latitude; }

float LocalizePaths::RatioLon() const {
  return GPS::SpanEast(map->origin1.originCoord.longitude, map->origin2.originCoord.longitude);
}

Vec2 LocalizePaths::PercentScreenPosition(Vec2 coordGps) const { return PercentOnMap(*map, coordGps); }

Vec2 LocalizePaths::MapSize() const { return map->Owner().Get<Rectangle>()->Size(); }

Vec2 LocalizePaths::CoordPositionOnMap(Vec2 coordGps) const { return PositionOnMap(*map, coordGps); }

void LocalizePaths::SplinesDrawLineFunction(const Ref<Polyline>& line, const std::vector<Vec2>& coordsGps,
                                            const CoordMapping& mapping) {
  std::vector<Vec2> points;
  points.reserve(coordsGps.size());
  for (const Vec2& coord : coordsGps) points.push_back(mapping(coord));
  if (line) line->SetPoints(points);
}

void LocalizePaths::CreateLines() {
  if (!drawLineFunction) drawLineFunction = &LocalizePaths::SplinesDrawLineFunction;
  // Earlier lines are destroyed before the check of map and prefab, so a call that lacks either
  // still clears what was drawn.
  for (const DebugData& drawn : debugDatas) {
    if (drawn.lineRenderer) drawn.lineRenderer->Owner().Destroy();
  }
  debugDatas.clear();
  if (!map || !lineRendererPrefab) return;
  const GPS::GpsCoord centre = map->MapBox().Center();
  // The radius is the full distance between the origins but is measured from the centre, so with
  // origins 10 km apart it keeps points up to 10 km out, about twice as far as the origins
  // themselves.
  const float radius = GPS::HaversineDistance(map->origin1.originCoord, map->origin2.originCoord);
  const auto near = [&](Vec2 point) { return GPS::HaversineDistance(centre, GPS::GpsCoord(point)) <= radius; };
  for (const OpenData& record : sortOpenDatas) {
    const std::string* path = record.Payload("PathCoords");
    const std::string* colour = record.Payload("Color");
    if (!path || !colour) continue;
    const std::optional<std::vector<Vec2>> points = PathPoints(*path);
    // none_of also holds for an empty list, so a path without points is skipped like one wholly
    // out of reach, before any line object is created.
    if (!points || std::ranges::none_of(*points, near)) continue;
    const Ref<Polyline> line = Instantiate(lineRendererPrefab, parentTr);
    if (const Ref<Rectangle> rectangle = line->Owner().Get<Rectangle>()) rectangle->SetOffsets({}, {});
    ClipToMapPicture(map, line->Owner());
    // A colour that does not read keeps the template's.
    Color color = ParseHtmlColor("#" + *colour).value_or(line->GetColor());
    // The opacity is fixed, whatever alpha the record's colour or the template had.
    color.a = 0.4f;
    line->SetColor(color);
    DebugData drawn{.data = record, .color = color, .lineRenderer = line};
    std::ranges::copy_if(*points, std::back_inserter(drawn.coords), near);
    // The coordinates must be gathered before this call, and the record moved into debugDatas only
    // after it, since the move empties drawn.
    drawLineFunction(line, drawn.coords, [this](Vec2 coord) { return CoordPositionOnMap(coord); });
    debugDatas.push_back(std::move(drawn));
  }
}

}  // namespace veltora
