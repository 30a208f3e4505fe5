#include "engine/formats/json.h"
#include "maps/osm/osm_data.h"
#include "ratio.h"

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

}  // namespace
}  // namespace veltora
