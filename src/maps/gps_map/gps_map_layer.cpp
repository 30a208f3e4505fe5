/*
 * Turns a layer's sources, a JSON list of points, a CSV table and OSM data, into objects on the
 * map, and its named OSM points back into JSON or CSV. Both populates clear what was made before,
 * call InitRefs on the OSM data and let Pieces list, as values, everything to be made before Make
 * creates the first object. That list fixes the order: custom points, then nodes, ways and
 * relations. Created objects are recorded in mapGo, from which ClearGo destroys them. The
 * immediate and the frame-stepped form share this path but differ in the CSV tags, relation
 * members and relation markers they take.
 */
#include "maps/gps_map/gps_map_layer.h"

#include "engine/content/text_asset.h"
#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/formats/csv.h"
#include "engine/formats/json.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/shapes.h"
#include "maps/gps_map/gps_map.h"
#include "maps/gps_map/map_picture_clip.h"
#include "maps/gps_map/osm_layer_markers.h"
#include "maps/opendata/open_data.h"
#include "maps/polygons/ui_triangulator.h"

namespace veltora {
namespace {

/// One thing a populate makes: a marker, or the drawing of a way.
struct Piece {
  // Where the object is placed; for a drawing this is the centre of the way's bounds.
  GPS::GpsCoord coord;
  OsmResponseObject object;   ///< What a marker stands for.
  // Also decides the kind of piece: Make draws when it is set and creates a marker when it is not.
  std::optional<OsmWay> way;  ///< What is drawn.
  Color color;
  float zOffset = 0;
  bool mayWait = true;  ///< The frame-stepped populate never waits after a CSV point.
};

// Takes an array of latitude and longitude, or an object whose x is the latitude and y the
// longitude. Anything else reads as 0, 0, which the caller's box test drops unless the map
// includes that point.
GPS::GpsCoord ReadCoord(const Json& coord) {
  if (coord.IsArray()) return {coord[0].AsFloat(), coord[1].AsFloat()};
  if (coord.IsObject()) return {coord["x"].AsFloat(), coord["y"].AsFloat()};
  return {};
}

// The invariant culture keeps the decimal point a point whatever the system's language. Text that
// is no number counts as 0.
float ReadNumber(const std::string& text) {
  return ParseFloat(text, Culture::Invariant(), NumberStyle::Any).value_or(0);
}

/// Everything that the layer makes, in the order it makes it. The frame-stepped form takes only the name of CSV
/// points, honours the relation switches and puts a relation's marker inside the map.
std::vector<Piece> Pieces(const UiGpsMapLayer& layer, const GPS::GpsBox& box, bool stepped,
                          const std::function<Color(const OsmResponseObject&)>& colorOf) {
  std::vector<Piece> pieces;
  const auto marker = [&](GPS::GpsCoord coord, const OsmResponseObject& object, float zOffset = 0) {
    pieces.push_back({coord, object, std::nullopt, {}, zOffset});
  };
  const auto drawing = [&](GPS::GpsCoord coord, const OsmWay& way, Color color) {
    // The way is stored twice, as the object and as the thing to draw, because the object member
    // alone does not keep the outline.
    pieces.push_back({coord, way, way, color, 0});
  };
  const auto named = [&](const OsmResponseObject& object) {
    return !layer.hidePoiWithoutName || object.HasTag("name");
  };

  if (layer.customGpsNodeText) {
    LogInfo("[Populate] JSON : {}", layer.customGpsNodeText->text);
    const std::optional<Json> points = Json::TryParse(layer.customGpsNodeText->text);
    const auto add = [&](const Json& point) {
      const GPS::GpsCoord coord = ReadCoord(point["coordGPS"]);
      // The layers' own export names its points "name": what it wrote comes back named.
      const Json& title = point.Has("title") ? point["title"] : point["name"];
      if (box.Contains(coord)) marker(coord, UiGpsMap::CreateNode(coord, {{"name", title.AsString()}}));
    };
    if (points && points->IsArray()) std::ranges::for_each(points->Items(), add);
    // An object of points is read for its values; the member names are not used.
    if (points && points->IsObject()) {
      for (const JsonMember& member : points->Members()) add(member.value);
    }
  } else {
    LogInfo("[Populate] customGpsNodeText is NULL");
  }

  if (layer.customCsvData) {
    const std::vector<CsvRow> rows = ParseCsv(layer.customCsvData->text);
    // Row 0 holds the column names. A data row has the name in column 0, the latitude in 2 and the
    // longitude in 3, hence the minimum of four cells. An empty table never enters the loop, so
    // rows[0] exists wherever it is used below.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const CsvRow& row = rows[i];
      if (row.size() < 4) continue;
      const GPS::GpsCoord coord(ReadNumber(row[2]), ReadNumber(row[3]));
      if (!box.Contains(coord)) continue;
      std::vector<std::pair<std::string, std::string>> tags{{"name", row[0]}};
      // Each column becomes a tag under its heading, save for a heading already taken, so the
      // first one wins. With the headings name, subtitle, latitude and longitude, the name tag
      // comes from column 0 and the other three are added.
      for (std::size_t column = 0; !stepped && column < rows[0].size() && column < row.size(); ++column) {
        const std::string& key = rows[0][column];
        if (std::ranges::none_of(tags, [&](const auto& tag) { return tag.first == key; }))
          tags.emplace_back(key, row[column]);
      }
      marker(coord, UiGpsMap::CreateNode(coord, tags));
      pieces.back().mayWait = false;
    }
  } else {
    LogInfo("[Populate] customCsvData is NULL");
  }

  if (!layer.osmData) return pieces;
  const Osm& osm = *layer.osmData;
  for (const OsmNode& node : osm.nodes) {
    if (named(node) && box.Contains(node.Coord())) marker(node.Coord(), node);
  }
  for (const OsmWay& way : osm.ways) {
    const std::optional<GPS::GpsBox> wayBox = way.GetBox();
    // A way need only overlap the map, whereas a node must lie in it, so ways that cross the edge
    // are drawn too.
    if (!named(way) || !wayBox || !wayBox->Overlaps(box)) continue;
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a way with a box has a centre
    const GPS::GpsCoord centre = *way.GetCoordBoundsCenter();
    if (layer.displayWayAsPoint) {
      marker(centre, way);
    } else {
      drawing(centre, way, colorOf(way));
      if (layer.createCenterPoiForWay) marker(centre, way);
    }
  }
  for (const OsmRelation& relation : osm.relations) {
    for (const OsmMember& member : relation.members) {
      // A hidden role drops the member whether it is a node or a way, but the relation's own
      // marker further down is still made.
      if (std::ranges::find(layer.hideRelationsWithRoles, member.role) != layer.hideRelationsWithRoles.end()) continue;
      // A member without its resolved node or way is passed over, which is why InitRefs has to run
      // before the pieces are listed.
      if (member.memberType == OsmMember::OsmMemberType::node && member.refNode &&
          (!stepped || layer.showNodesOfRelation) && box.Contains(member.refNode->Coord())) {
        marker(member.refNode->Coord(), *member.refNode);
      }
      if (member.memberType == OsmMember::OsmMemberType::way && member.refWay &&
          (!stepped || layer.showWaysOfRelation)) {
        const std::optional<GPS::GpsBox> wayBox = member.refWay->GetBox();
        if (wayBox && wayBox->Overlaps(box)) {
          // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a way with a box has a centre
          drawing(*member.refWay->GetCoordBoundsCenter(), *member.refWay, colorOf(relation));
        }
      }
    }
    const std::optional<OsmBounds> bounds = relation.GetCoordBounds();
    if (!bounds) continue;
    if (!stepped) {
      // This form keeps the true centre of the relation without testing it against the map, so the
      // marker may lie outside the picture.
      marker(bounds->Center(), relation, 1);
    } else if (layer.showCenterOfRelation) {
      // The common part's centre lies in the map; a relation wholly outside it is brought to the nearest edge. The
      // relation's longitudes are first counted as the map counts them, the short way round from its middle, so that
      // on a map across the antimeridian a relation on its far side is found on it.
      GPS::GpsBox relationBox = bounds->Box();
      // On a map from 170 to 190, centred on 180, a relation centred on -175 is 355 degrees off;
      // that rounds to one turn back, and its centre becomes 185.
      relationBox.coord.x -= 360 * std::round((relationBox.Center().longitude - box.Center().longitude) / 360);
      // For a map from 0 to 10 and a relation from 20 to 30, the common part starts at 20 with
      // width -10, so its centre is 15 and the clamp brings it to 10. The inner max keeps the
      // clamp's bounds in order, which std::clamp requires, when a box has a negative span.
      const GPS::GpsCoord centre = GPS::GpsBox::Intersect(relationBox, box).Center();
      marker({std::clamp(centre.latitude, box.South(), std::max(box.South(), box.North())),
              std::clamp(centre.longitude, box.West(), std::max(box.West(), box.East()))},
             relation, 1);
    }
  }
  return pieces;
}

Ref<SceneObject> Make(UiGpsMapLayer& layer, const MapPlacement& placement, const Piece& piece) {
  return piece.way ? layer.InstanciateOsmWay(placement, piece.coord, *piece.way, piece.color)
                   : layer.InstanciateOsmItem(placement, piece.coord, piece.object, piece.zOffset);
}

}  // namespace

void UiGpsMapSetupPoint::Describe(TypeBuilder<UiGpsMapSetupPoint>& type) {
  type.Fields(FIELD(originRect), FIELD(originCoord));
}

Vec2 MapPlacement::GetPointFromDistanceAndBearing(float distance, float bearing) {
  const float radians = bearing * kDegreesToRadians;
  // Bearings run clockwise from north, which is up on the map, so the sine gives x and the cosine
  // y: distance 2 at bearing 90 is (2, 0).
  return {distance * std::sin(radians), distance * std::cos(radians)};
}

// Measures from the first setup point, so that point's own coordinate lands exactly on the origin.
// At 300 units per kilometre, a place 2 km due east lies 600 units to the right of it.
Vec3 MapPlacement::LocalPosition(GPS::GpsCoord coord, float zOffset) const {
  const Vec2 offset = GetPointFromDistanceAndBearing(GPS::HaversineDistance(originPoint.originCoord, coord),
                                                     GPS::bearingTo(originPoint.originCoord, coord));
  // The offset is negated, so a relation's marker with offset 1 lies at z -1 while the others stay
  // at 0.
  return {originPosition.x + offset.x * scale, originPosition.y + offset.y * scale, -zOffset};
}

void UiGpsMapLayer::Describe(TypeBuilder<UiGpsMapLayer>& type) {
  type.Fields(FIELD(name), FIELD(isActive), FIELD(calculateDistance), FIELD(calculateTravel), FIELD(request),
              FIELD(layerParent), FIELD(tGroup), FIELD(commandBtn), FIELD(layerItemPrefabs), FIELD(displayWayAsPoint),
              FIELD(createCenterPoiForWay), FIELD(lineWidth), FIELD(lineColor), FIELD(forceLineColor),
              FIELD(hidePoiWithoutName), FIELD(hideRelationsWithRoles), FIELD(customGpsNodeText), FIELD(customCsvData),
              FIELD(openDataSO), FIELD(osmData), FIELD(showNodesOfRelation), FIELD(showCenterOfRelation),
              FIELD(showWaysOfRelation));
}

Color UiGpsMapLayer::WayColor(const OsmResponseObject& owner) const {
  if (forceLineColor || !owner.HasTag("colour")) return lineColor;
  // A colour tag that cannot be read gives a fully transparent drawing, not one in the layer's
  // line colour.
  return ParseHtmlColor(owner.GetTagValue("colour")).value_or(Color(0, 0, 0, 0));
}

void UiGpsMapLayer::Populate(const MapPlacement& placement, const GPS::GpsBox& box) {
  if (!isActive) return;
  // Comes before the data check, so a layer that has lost its data also loses its old markers.
  ClearGo();
  if (!osmData) {
    LogError("Error de deserialisation");
    return;
  }
  // Links relation members to their nodes and ways, which Pieces then follows.
  osmData->InitRefs();
  for (const Piece& piece : Pieces(*this, box, false, [this](const auto& owner) { return WayColor(owner); })) {
    Make(*this, placement, piece);
  }
}

// Takes a function that finds the layer instead of the layer itself, because the list of layers
// may be reallocated during a wait and leave a pointer dangling. For the same reason the layer is
// asked for anew at each use.
Routine UiGpsMapLayer::PopulateCoroutine(std::function<UiGpsMapLayer*()> self, MapPlacement placement, GPS::GpsBox box,
                                         float frameRate) {
  const double start = Clock().RealTime();
  self()->populateDone = false;
  self()->ClearGo();
  if (!self()->osmData) {
    LogError("Error de deserialisation");
    // Set on this path too, since the map's routine waits for this flag before it goes on to the
    // next layer.
    self()->populateDone = true;
    co_return;
  }
  self()->osmData->InitRefs();  // NOLINT(bugprone-unchecked-optional-access): checked just above
  // The budget runs from the moment the routine lets the frame go, so that a frame with its drawing lasts about
  // 1 / frameRate seconds: in frames already longer than that, one object is made in each.
  const double budget = frameRate > 0 ? 1 / frameRate : 0;
  double nextYield = Clock().RealTime() + budget;
  co_await NextFrame();
  // The pieces are copies, so changes to the OSM data during later waits do not disturb the loop.
  // The pointer held by the colour function is used within this call alone, with no wait in
  // between.
  const std::vector<Piece> pieces =
      Pieces(*self(), box, true, [layer = self()](const auto& owner) { return layer->WayColor(owner); });
  for (const Piece& piece : pieces) {
    Make(*self(), placement, piece);
    if (piece.mayWait && Clock().RealTime() > nextYield) {
      // The next deadline is set before the wait, so the time spent on the rest of the frame
      // counts against it.
      nextYield = Clock().RealTime() + budget;
      co_await NextFrame();
    }
  }
  UiGpsMapLayer& layer = *self();
  layer.populateDone = true;
  LogInfo("[Layer : {}] Populate done in {} -- Instanciated objects : {}", layer.name,
          FormatNumber(Clock().RealTime() - start, "G5", Culture::Invariant()), layer.mapGo.size());
}

Ref<SceneObject> UiGpsMapLayer::InstanciateOsmItem(const MapPlacement& placement, GPS::GpsCoord itemCoord,
                                                   const OsmResponseObject& responseObj, float zOffset) {
  const Ref<SceneObject> item = Instantiate(layerItemPrefabs, Ref<SceneObject>(&layerParent->Owner()));
  // Recorded before anything else is done with it, so that ClearGo finds the object even if its
  // prefab has no marker component.
  mapGo.push_back(item);
  // A prefab without this component is still placed on the map, but is neither initialised nor
  // entered in the layer parent's items.
  if (const Ref<UiGpsMapOsmLayerItem> marker = item->Get<UiGpsMapOsmLayerItem>()) {
    marker->Init(responseObj, layerParent, tGroup);
    layerParent->AddItem(marker);
  }
  // Scale and position are set after the object has its parent, since both are local to it.
  item->SetLocalScale(Vec3(1));
  item->SetLocalPosition(placement.LocalPosition(itemCoord, zOffset));
  return item;
}

// Draws a closed way as a filled area and an open one as a line, on a rectangle as large as the
// way's bounds and placed at their centre.
Ref<SceneObject> UiGpsMapLayer::InstanciateOsmWay(const MapPlacement& placement, GPS::GpsCoord itemCoord,
                                                  const OsmWay& responseObjWay, Color c1) {
  std::vector<Vec2> outline = responseObjWay.GetNormalisedPointList(true);
  const OsmBounds bounds = responseObjWay.GetCoordBounds().value_or(OsmBounds{});
  // The width is measured along the southern edge of the bounds and the height along the western
  // one, both in kilometres.
  const float width = GPS::HaversineDistance({bounds.minLat, bounds.minLon}, {bounds.minLat, bounds.maxLon});
  const float height = GPS::HaversineDistance({bounds.maxLat, bounds.minLon}, {bounds.minLat, bounds.minLon});
  const bool looping = responseObjWay.IsLooping();
  const Ref<SceneObject> drawing = SceneObject::Create(looping ? "WayLoop" : "WayLine", &layerParent->Owner());
  mapGo.push_back(drawing);
  // Adding the rectangle resets the place, so it comes first.
  const Ref<Rectangle> rectangle = drawing->Add<Rectangle>();
  drawing->SetLocalScale(Vec3(1));
  drawing->SetLocalPosition(placement.LocalPosition(itemCoord));
  // A way 0.2 km wide at 300 units per kilometre gets 60 units. With a pivot of 0.5, the right end
  // of an open line, at 1 in the outline, then lies at (1 - 0.5) * 60 = 30.
  const Vec2 size(width * placement.scale, height * placement.scale);
  rectangle->SetSizeAlong(0, size.x);
  rectangle->SetSizeAlong(1, size.y);
  if (looping) {
    // A closed way repeats its first point at the end; the fill gets each corner once. The check
    // keeps pop_back from an empty list, where it is undefined.
    if (!outline.empty()) outline.pop_back();
    const Ref<UiTriangulator> fill = drawing->Add<UiTriangulator>();
    // The drawings stay out of pointer hits, so they do not cover the markers for the pointer.
    fill->SetRaycastTarget(false);
    fill->SetColor(c1);
    // The outline stays in fractions of the rectangle here, unlike that of the line below, which
    // is scaled by hand.
    fill->relativeSize = true;
    fill->SetPoints(outline);
  } else {
    // The line has no relative size of its own: the outline is stretched to the rectangle here, round its pivot.
    for (Vec2& point : outline) point = (point - rectangle->Pivot()) * size;
    const Ref<Polyline> line = drawing->Add<Polyline>();
    line->SetRaycastTarget(false);
    line->SetColor(c1);
    line->SetThickness(lineWidth);
    line->SetPoints(outline);
  }
  // Comes last, when the graphic to be clipped is already on the object.
  ClipToMapPicture(placement.map, *drawing);
  return drawing;
}

void UiGpsMapLayer::ClearGo() {
  // The parent lets go of its items before the objects behind them are destroyed.
  if (layerParent) layerParent->Clear();
  for (const Ref<SceneObject>& created : mapGo) {
    // An entry is empty when its object has already been destroyed elsewhere.
    if (created) created->Destroy();
  }
  mapGo.clear();
}

// Keeps the OSM data present but empty, so a later populate runs and makes the custom points,
// where missing data would end it with an error.
void UiGpsMapLayer::ClearOsmData() {
  if (!osmData) return;
  osmData->nodes.clear();
  osmData->ways.clear();
  osmData->relations.clear();
  osmData->untaggedNodes.clear();
  osmData->untaggedWays.clear();
}

// A layer without data writes the JSON of an empty set, so it still has an entry in the map's POI
// JSON.
Json UiGpsMapLayer::GetPoiJson() const { return osmData ? osmData->GetJson() : Osm().GetJson(); }

void UiGpsMapLayer::SetPoiJson(const Json& json) {
  if (!osmData) osmData.emplace();
  osmData->SetJson(json);
}

std::string UiGpsMapLayer::SerializedJson() const { return GetPoiJson().Write(); }

namespace {

/// The named points of a layer inside a box: nodes, then the centres of ways.
std::vector<std::pair<std::string, GPS::GpsCoord>> NamedPoints(const UiGpsMapLayer& layer, const GPS::GpsBox& box,
                                                               bool logWays) {
  std::vector<std::pair<std::string, GPS::GpsCoord>> points;
  if (!layer.osmData) return points;
  for (const OsmNode& node : layer.osmData->nodes) {
    if (node.HasTag("name") && box.Contains(node.Coord())) points.emplace_back(node.GetTagValue("name"), node.Coord());
  }
  for (const OsmWay& way : layer.osmData->ways) {
    if (logWays) LogInfo("{}", layer.name);
    const std::optional<GPS::GpsBox> wayBox = way.GetBox();
    // The test is on the way's box, not on its centre, so the point listed for a large way can lie
    // outside the given box.
    if (way.HasTag("name") && wayBox && wayBox->Overlaps(box)) {
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a way with a box has a centre
      points.emplace_back(way.GetTagValue("name"), *way.GetCoordBoundsCenter());
    }
  }
  return points;
}

}  // namespace

Json UiGpsMapLayer::ExportOsmData2Json(const GPS::GpsBox& box) const {
  Json array = Json::Array();
  for (const auto& [pointName, coord] : NamedPoints(*this, box, true)) {
    // These are the keys Pieces reads from a custom point file, with the coordinate as latitude
    // then longitude, so the result can serve as one.
    array.Append(Json::Object(
        {{"name", pointName}, {"subtitle", name}, {"coordGPS", Json::Array({coord.latitude, coord.longitude})}}));
  }
  return array;
}

std::string UiGpsMapLayer::ExportOsmData2Csv(const GPS::GpsBox& box, std::string_view delimiter,
                                             std::string_view newline) const {
  const auto row = [&](std::initializer_list<std::string> cells) {
    std::string line;
    for (const std::string& cell : cells) {
      // Quotes inside a cell are doubled, so a"b is written as "a""b". An empty line marks the
      // first cell reliably, because even an empty cell adds its two quotes.
      line += (line.empty() ? "" : std::string(delimiter)) + "\"" + ReplaceAll(cell, "\"", "\"\"") + "\"";
    }
    return line + std::string(newline);
  };
  // Puts latitude and longitude in the third and fourth columns, where Pieces looks for them in a
  // custom CSV table.
  std::string csv = row({"name", "subtitle", "latitude", "longitude"});
  for (const auto& [pointName, coord] : NamedPoints(*this, box, false)) {
    // Eight decimals and the invariant culture keep the numbers readable by ReadNumber on a system
    // that writes decimal commas.
    csv += row({pointName, name, FormatNumber(coord.latitude, "F8", Culture::Invariant()),
                FormatNumber(coord.longitude, "F8", Culture::Invariant())});
  }
  return csv;
}

}  // namespace veltora
