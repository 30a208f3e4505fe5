#include "engine/formats/json.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/ui/drawing/interface_work.h"
#include "maps/gps_map/gps_map.h"
#include "maps/gps_map/osm_layer_markers.h"
#include "maps/polygons/ui_triangulator.h"
#include "ratio.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "widgets/zoom/ui_zoom_rect.h"

namespace veltora {
namespace {

/// A town of `kNodes` nodes: every tenth one a tagged place, the rest the corners of closed ways of ten nodes, and a
/// relation for every hundred ways.
std::string TownData(int nodeCount) {
  Json nodes = Json::Array(), ways = Json::Array(), relations = Json::Array();
  std::uint64_t id = 1;
  std::vector<std::uint64_t> corners;
  for (int i = 0; i < nodeCount; ++i, ++id) {
    Json node = Json::Object({{"id", std::to_string(id)},
                              {"lat", fmt::format("{}", 46.5 + i * 1e-6)},
                              {"lon", fmt::format("{}", 2.5 - i * 1e-6)}});
    if (i % 10 == 0) {
      node.Set("tags", Json::Array({Json::Object({{"k", "name"}, {"v", fmt::format("Place {}", i)}})}));
    } else {
      corners.push_back(id);
    }
    nodes.Append(std::move(node));
  }
  Json members = Json::Array();
  for (std::size_t first = 0; first + 9 <= corners.size(); first += 9, ++id) {
    Json refs = Json::Array();
    for (std::size_t k = 0; k < 9; ++k) refs.Append(Json::Object({{"ref", std::to_string(corners[first + k])}}));
    refs.Append(Json::Object({{"ref", std::to_string(corners[first])}}));
    ways.Append(Json::Object({{"id", std::to_string(id)}, {"nd", std::move(refs)}}));
    members.Append(Json::Object({{"type", "way"}, {"ref", std::to_string(id)}, {"role", "outer"}}));
    if (members.Size() == 100) {
      relations.Append(Json::Object({{"id", std::to_string(++id)},
                                     {"tags", Json::Array({Json::Object({{"k", "type"}, {"v", "multipolygon"}})})},
                                     {"members", std::move(members)}}));
      members = Json::Array();
    }
  }
  return Json::Object({{"nodes", std::move(nodes)}, {"ways", std::move(ways)}, {"relations", std::move(relations)}})
      .Write();
}

template <int kNodes>
void ReadAndLink(benchmark::State& state) {
  const std::string text = TownData(kNodes);
  for (auto _ : state) {
    Osm osm;
    osm.SetJson(Json::Parse(text));
    osm.InitRefs();
    benchmark::DoNotOptimize(osm.ways.data());
  }
}

const Ratio kReadAndLink("maps/reading and linking 200,000 nodes : 20,000", 13, ReadAndLink<200'000>,
                         ReadAndLink<20'000>);

/// `kMarkers` markers strewn at one density, 10,000 over a map of 4000 units, decluttered at the bottom of the zoom
/// range: a tenth of the markers on a tenth of the map is a tenth of the work.
template <int kMarkers>
void Declutter(benchmark::State& state) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Zoom", "components": {"Rectangle": {"sizeDelta": [4000, 4000]},
       "UiZoomRect": {"startSize": 0.5, "minSize": 0.5, "maxSize": 1}},
     "children": [{"name": "Layer", "components": {"Rectangle": {}, "UiGpsMapOsmLayer": {}}}]}]}])");
  const Ref<SceneObject> parent = app.Find("Screen/Zoom/Layer");
  const Ref<UiGpsMapOsmLayer> layer = parent->Get<UiGpsMapOsmLayer>();
  const float side = 4000 * std::sqrt(kMarkers / 10'000.0f);
  std::uint32_t seed = 7;
  const auto next = [&seed] { return static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / (1 << 24); };
  for (int i = 0; i < kMarkers; ++i) {
    const Ref<SceneObject> marker = SceneObject::Create("Marker", parent);
    marker->SetLocalPosition({(next() - 0.5f) * side, (next() - 0.5f) * side, 0});
    layer->AddItem(marker->Add<UiGpsMapOsmLayerItem>());
  }
  app.Step();
  // The first pass reads every marker and hides most of them. Timed, it would weigh ten times as much on the large
  // side, whose samples hold a tenth as many passes; so it runs before the timing, on both sides alike.
  layer->ProcessVisibility();
  for (auto _ : state) layer->ProcessVisibility();
}

const Ratio kDeclutter("maps/decluttering 10,000 markers : 1,000", 13, Declutter<10'000>, Declutter<1'000>);

/// The sample town with every layer populated and drawn: the texts parsed and meshes built in 60 frames after that.
double StillMapWork() {
  TestApp app;
  Slot<Screen>().SetSize({1280, 720});
  app.Write("marker.template.json", R"({"name": "Marker", "components": {"Rectangle": {"sizeDelta": [24, 24]},
    "Image": {}, "UiGpsMapOsmLayerItem": {}}})");
  std::string layers, parents;
  for (const char* name : {"Food", "Schools", "Shops", "Transport", "Parks", "BusLines"}) {
    layers += fmt::format(R"({}{{"name": "{}", "layerParent": "#{}", "layerItemPrefabs": "@marker",
                                "displayWayAsPoint": false, "osmData": {{}}}})",
                          layers.empty() ? "" : ",", name, name);
    parents += fmt::format(R"(,{{"name": "{}", "components": {{"Rectangle": {{}}, "UiGpsMapOsmLayer": {{}}}}}})", name);
  }
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Zoom", "components": {{"Rectangle": {{"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
        "sizeDelta": [2048, 2048]}}, "UiZoomRect": {{"startSize": 0.5, "minSize": 0.5, "maxSize": 1}}}}, "children": [
      {{"name": "Map", "components": {{"Rectangle": {{}}, "Image": {{}},
         "UiGpsMap": {{"origin1": {{"originRect": "./NW", "originCoord": {{"latitude": 46.507195, "longitude": 2.489548}}}},
                      "origin2": {{"originRect": "./SE", "originCoord": {{"latitude": 46.492805, "longitude": 2.510452}}}},
                      "layers": [{}]}}}},
       "children": [
         {{"name": "NW", "components": {{"Rectangle": {{"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [0, 0]}}}}}},
         {{"name": "SE", "components": {{"Rectangle": {{"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [0, 0]}}}}}}
         {}]}}]}}]}}])",
                       layers, parents));
  app.Find<UiGpsMap>("Screen/Zoom/Map")
      ->ParsePoiJson(ReadFile(VELTORA_BUILD_DIR "/sample/generated/pavilion/map/layers.json"));
  app.Step(3);
  Screenshot();
  const InterfaceWork& work = Slot<InterfaceWork>();
  const InterfaceWork before = work;
  const std::uint64_t parsed = Json::ParsedTexts();
  if (FindAll<UiTriangulator>().empty()) return kInfinity;  // The parks were not drawn, so nothing was shown.
  for (int frame = 0; frame < 60; ++frame) {
    app.Step();
    Screenshot();
  }
  return static_cast<double>(Json::ParsedTexts() - parsed) + static_cast<double>(work.meshesBuilt - before.meshesBuilt);
}

const Figure kStillMap("maps/texts parsed and meshes built by 60 frames of a still map", 0, StillMapWork);

}  // namespace
}  // namespace veltora
