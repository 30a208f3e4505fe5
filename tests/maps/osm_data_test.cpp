#include "maps/osm/osm_data.h"

#include <gmock/gmock.h>

#include "engine/formats/json.h"
#include "engine/system/files.h"
#include "support/captured_log.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

Osm Read(std::string_view text) {
  Osm osm;
  osm.SetJson(Json::Parse(text));
  return osm;
}

std::vector<std::uint64_t> Ids(const std::vector<OsmNode>& nodes) {
  std::vector<std::uint64_t> ids;
  ids.reserve(nodes.size());
  for (const OsmNode& node : nodes) ids.push_back(node.id);
  return ids;
}

Osm SampleLayer(std::string_view name) {
  const Json layers = Json::Parse(ReadFile(VELTORA_BUILD_DIR "/sample/generated/pavilion/map/layers.json"));
  Osm osm;
  osm.SetJson(layers[name]);
  return osm;
}

// Three nodes, of which 2 has no tags; a way over 1, a missing 9 and 2; a relation of the way, itself and node 3.
constexpr std::string_view kSmallSet = R"({
  "version": "0.6", "generator": "hand", "note": "",
  "nodes": [{"id": "1", "tags": [{"k": "name", "v": "Mill"}], "lat": "46.5", "lon": "2.5"},
            {"id": 2, "lat": 46.25, "lon": 2.75},
            {"id": "3", "tags": [{"k": "amenity", "v": "cafe"}, {"k": "name", "v": "Corner"}], "lat": "47", "lon": "3"}],
  "ways": [{"id": "10", "tags": [{"k": "leisure", "v": "park"}], "nd": [{"ref": "1"}, {"ref": "9"}, {"ref": 2}]}],
  "relations": [{"id": "20", "tags": [{"k": "route", "v": "bus"}],
                 "members": [{"type": "way", "ref": "10", "role": "outer"}, {"type": "relation", "ref": "20"},
                             {"type": "node", "ref": "3", "role": "stop"}, {"type": "Way", "ref": "10"}]}]})";

TEST(OsmData, LinkingResolvesWhatItFindsAndMovesUntaggedNodesAside) {
  Osm osm = Read(kSmallSet);
  osm.InitRefs();
  EXPECT_THAT(Ids(osm.nodes), ElementsAre(1, 3));
  EXPECT_THAT(Ids(osm.untaggedNodes), ElementsAre(2));
  const OsmWay& way = osm.ways.at(0);
  EXPECT_THAT(Ids(way.nodes), ElementsAre(1, 2));
  EXPECT_FALSE(way.IsLooping());
  EXPECT_TRUE(way.HasNode(osm.untaggedNodes.at(0)));
  const OsmBounds bounds = way.GetCoordBounds().value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(bounds.minLat, 46.25f);
  EXPECT_EQ(bounds.maxLat, 46.5f);
  EXPECT_EQ(bounds.minLon, 2.5f);
  EXPECT_EQ(bounds.maxLon, 2.75f);
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(way.GetBox().value().ToRect(), (Rect{2.5f, 46.25f, 0.25f, 0.25f}));

  // The way's centre (46.375, 2.625) and node 3; the relation member and the capitalised "Way", a node 10 that is
  // not there, give nothing.
  const OsmRelation& relation = osm.relations.at(0);
  EXPECT_EQ(relation.members.at(3).memberType, OsmMember::OsmMemberType::node);
  const OsmBounds covered =
      relation.GetCoordBounds().value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(covered.minLat, 46.375f);
  EXPECT_EQ(covered.maxLat, 47);
  EXPECT_EQ(covered.minLon, 2.625f);
  EXPECT_EQ(covered.maxLon, 3);
  EXPECT_EQ(relation.GetCoordBoundsCenter(), GPS::GpsCoord(46.6875f, 2.8125f));

  const Osm once = osm;
  osm.InitRefs();
  EXPECT_THAT(Ids(osm.ways.at(0).nodes), ElementsAre(1, 2));
  EXPECT_EQ(osm, once);
}

TEST(OsmData, TagsAreLookedUpByExactKey) {
  const Osm osm = Read(kSmallSet);
  const OsmNode& cafe = osm.nodes.at(2);
  EXPECT_EQ(cafe.TagCount(), 2);
  EXPECT_EQ(cafe.GetTagValue("name"), "Corner");
  EXPECT_TRUE(cafe.HasTag("amenity"));
  EXPECT_EQ(cafe.GetTagValue("Name"), "");
  EXPECT_EQ(cafe.GetTag("Name"), nullptr);
}

TEST(OsmData, AClosedWayHasItsClosingPointTwiceInItsOutline) {
  Osm osm = Read(R"({"nodes": [{"id": "1", "lat": "10", "lon": "20"}, {"id": "2", "lat": "10", "lon": "24"},
                               {"id": "3", "lat": "12", "lon": "24"}],
                     "ways": [{"id": "5", "tags": [{"k": "a", "v": "b"}],
                               "nd": [{"ref": "1"}, {"ref": "2"}, {"ref": "3"}, {"ref": "1"}]},
                              {"id": "6", "tags": [{"k": "a", "v": "b"}], "nd": [{"ref": "1"}, {"ref": "2"}]}]})");
  osm.InitRefs();
  const OsmWay& way = osm.ways.at(0);
  EXPECT_TRUE(way.IsLooping());
  EXPECT_THAT(way.GetNormalisedPointList(false), ElementsAre(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(0, 0)));
  EXPECT_THAT(way.GetNormalisedPointList(true), ElementsAre(Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 0)));
  // A way along one parallel has no latitude span: it runs across the middle.
  EXPECT_THAT(osm.ways.at(1).GetNormalisedPointList(true), ElementsAre(Vec2(0, 0.5f), Vec2(1, 0.5f)));
  EXPECT_FALSE(OsmWay().IsLooping());
  EXPECT_FALSE(OsmWay().GetCoordBounds());
}

TEST(OsmData, AWayOrRelationAcrossTheAntimeridianIsBoundedTheShortWayRound) {
  Osm osm = Read(R"({"nodes": [{"id": "1", "lat": "10", "lon": "179.9"}, {"id": "2", "lat": "11", "lon": "-179.9"},
                               {"id": "3", "lat": "10", "lon": "-179.95"}, {"id": "4", "lat": "10", "lon": "-179.8"}],
                     "ways": [{"id": "5", "tags": [{"k": "a", "v": "b"}], "nd": [{"ref": "1"}, {"ref": "2"}]},
                              {"id": "6", "tags": [{"k": "a", "v": "b"}], "nd": [{"ref": "1"}, {"ref": "4"}]}],
                     "relations": [{"id": "7", "members": [{"type": "node", "ref": "1"}, {"type": "node", "ref": "3"}]}]})");
  osm.InitRefs();
  const OsmWay& way = osm.ways.at(0);
  const std::optional<OsmBounds> bounds = way.GetCoordBounds();
  ASSERT_TRUE(bounds);
  EXPECT_NEAR(bounds->minLon, 179.9f, 1e-3);
  EXPECT_NEAR(bounds->maxLon, 180.1f, 1e-3);
  EXPECT_NEAR(way.GetCoordBoundsCenter()->longitude, 180, 1e-3);
  // Past the antimeridian the centre is a longitude of the other side, as the places exported from it are.
  EXPECT_NEAR(osm.ways.at(1).GetCoordBoundsCenter()->longitude, -179.95f, 1e-3);
  EXPECT_NEAR(GPS::HaversineDistance(bounds->Box().Center(), GPS::GpsCoord(10.5f, 180)), 0, 0.01);
  // West to east, not mirrored across the whole earth.
  const std::vector<Vec2> outline = way.GetNormalisedPointList(true);
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_NEAR(outline[0].x, 0, 1e-3);
  EXPECT_NEAR(outline[1].x, 1, 1e-3);
  EXPECT_NEAR(osm.relations.at(0).GetCoordBoundsCenter()->longitude, 179.975f, 1e-3);
  EXPECT_TRUE(bounds->Box().Overlaps(GPS::GpsBox::Around(GPS::GpsCoord(12, 179.95f), GPS::GpsCoord(9, -179.95f))));
  EXPECT_FALSE(bounds->Box().Overlaps(GPS::GpsBox(12, 0, 9, 10)));

  // A way that ends on the antimeridian, at -180, ends on the east edge of its bounds.
  Osm toEdge = Read(R"({"nodes": [{"id": "1", "lat": "10", "lon": "0.5"}, {"id": "2", "lat": "11", "lon": "-180"}],
                        "ways": [{"id": "5", "tags": [{"k": "a", "v": "b"}], "nd": [{"ref": "1"}, {"ref": "2"}]}]})");
  toEdge.InitRefs();
  const std::vector<Vec2> toEdgeOutline = toEdge.ways.at(0).GetNormalisedPointList(true);
  ASSERT_EQ(toEdgeOutline.size(), 2u);
  EXPECT_NEAR(toEdgeOutline[0].x, 0, 1e-3);
  EXPECT_NEAR(toEdgeOutline[1].x, 1, 1e-3);
}

TEST(OsmData, ABadIdFailsTheReadAndKeepsWhatCameBefore) {
  for (const char* bad : {R"({"lat": "1"})", R"({"id": "x1"})", R"({"id": "-4"})", R"({"id": 1.5})"}) {
    Osm osm;
    const std::string text = fmt::format(R"({{"nodes": [{{"id": "7"}}, {}]}})", bad);
    try {
      osm.SetJson(Json::Parse(text));
      ADD_FAILURE() << bad << " was read";
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr("\"id\" must be an unsigned integer")) << bad;
    }
    EXPECT_THAT(Ids(osm.nodes), ElementsAre(7)) << bad;
  }
  Osm osm;
  EXPECT_THROW(osm.SetJson(Json::Parse(R"({"ways": [{"id": "1", "nd": [{"ref": ""}]}]})")), Error);
  EXPECT_EQ(Read(R"({"nodes": [{"id": "18446744073709551615"}]})").nodes.at(0).id, 18446744073709551615u);
}

TEST(OsmData, MissingOrUnreadableLeavesReadAsEmptyTextOrZero) {
  const Osm osm = Read(R"({"nodes": [{"id": "1", "lat": "north", "tags": [{"v": "x"}]}, {"id": "2"}],
    "relations": [{"id": "3", "members": [{"type": "bus", "ref": "6"}]}]})");
  EXPECT_EQ(osm.version, "");
  EXPECT_EQ(osm.nodes.at(0).latitude, 0);
  EXPECT_EQ(osm.nodes.at(1).longitude, 0);
  EXPECT_EQ(osm.nodes.at(0).tags.at(0).key, "");
  EXPECT_EQ(osm.nodes.at(0).tags.at(0).value, "x");
  const OsmMember& member = osm.relations.at(0).members.at(0);
  EXPECT_EQ(member.memberType, OsmMember::OsmMemberType::node);
  EXPECT_EQ(member.role, "");
  EXPECT_FALSE(osm.relations.at(0).GetCoordBounds());
}

TEST(OsmData, AServersExportAndTagsWrittenAsAnObjectAreNamedRatherThanReadAsNothing) {
  CapturedLog log;
  const Osm exported = Read(R"({"version": 0.6, "generator": "a server", "elements": [
    {"type": "node", "id": 1, "lat": 46.5, "lon": 2.5, "timestamp": "2024-01-01T00:00:00Z", "tags": {"name": "Mill"}}]})");
  EXPECT_TRUE(exported.nodes.empty());
  EXPECT_THAT(log.TakeErrors(), HasSubstr("a list of \"elements\", as a server exports it, which is not read"));
  const Osm objectTags = Read(R"({"nodes": [{"id": "1", "tags": {"name": "Mill"}}, {"id": "2", "tags": {}}]})");
  EXPECT_EQ(objectTags.nodes.size(), 2u);
  EXPECT_EQ(log.TakeErrors(),
            "The map data writes an element's tags as an object, which is not read: write them as a "
            "list of {\"k\": key, \"v\": value}\n")
      << "Once, for the node whose tags were lost";
}

TEST(OsmData, WrittenDataReadsBackWithItsWayGeometry) {
  for (const char* layer : {"Parks", "BusLines"}) {
    SCOPED_TRACE(layer);
    Osm osm = SampleLayer(layer);
    osm.InitRefs();
    ASSERT_FALSE(osm.ways.empty() && osm.relations.empty());
    EXPECT_TRUE(osm.nodes.empty());
    ASSERT_FALSE(osm.untaggedNodes.empty());

    const std::string text = osm.GetJson().Write();
    Osm back = Read(text);
    back.InitRefs();
    EXPECT_EQ(back, osm);
    for (std::size_t i = 0; i < osm.ways.size(); ++i) {
      EXPECT_EQ(back.ways[i].nodes, osm.ways[i].nodes);
      EXPECT_TRUE(back.ways[i].IsLooping());
      EXPECT_GE(back.ways[i].nodes.size(), 4u);
    }
    for (std::size_t i = 0; i < osm.relations.size(); ++i) {
      EXPECT_EQ(back.relations[i].GetCoordBoundsCenter(), osm.relations[i].GetCoordBoundsCenter());
      EXPECT_TRUE(back.relations[i].GetCoordBounds());
    }
  }
}

TEST(OsmData, LinkingStopsCopyingWhenElementsNameOneAnotherFarMoreThanTheyHold) {
  // A node with a long tag, a way that names it 2,000 times and a relation that names the way 500 times: some tens
  // of kilobytes that would link to gigabytes.
  std::string refs, members;
  for (int i = 0; i < 2000; ++i) refs += R"({"ref": 1},)";
  for (int i = 0; i < 500; ++i) members += R"({"type": "way", "ref": 2},)";
  refs.pop_back();
  members.pop_back();
  Osm osm = Read(fmt::format(R"({{"nodes": [{{"id": 1, "lat": 1, "lon": 2, "tags": [{{"k": "note", "v": "{}"}}]}}],
                                  "ways": [{{"id": 2, "tags": [{{"k": "a", "v": "b"}}], "nd": [{}]}}],
                                  "relations": [{{"id": 3, "members": [{}]}}]}})",
                             std::string(4000, 'x'), refs, members));
  CapturedLog log;
  osm.InitRefs();
  EXPECT_THAT(log.TakeErrors(), HasSubstr("too often to link"));
  EXPECT_EQ(osm.ways.at(0).nodes.size(), 2000u);
  const std::vector<OsmMember>& linked = osm.relations.at(0).members;
  ASSERT_EQ(linked.size(), 500u);
  EXPECT_EQ(linked.front().refWay->nodes.size(), 2000u);
  const auto resolved =
      std::ranges::count_if(linked, [](const OsmMember& member) { return member.refWay.has_value(); });
  EXPECT_GT(resolved, 0);
  EXPECT_LT(resolved, 50);
  EXPECT_FALSE(linked.back().refWay);
}

TEST(OsmData, EveryLeafIsWrittenAsTextWithDigitsThatReadBack) {
  Osm osm;
  osm.version = "0.6";
  OsmNode& node = osm.nodes.emplace_back();
  node.id = 12345678901234567890u;
  node.latitude = 46.503418f;
  node.longitude = 0.1f;
  node.tags.push_back({"name", "Gare"});
  node.matrixInfo = MatrixInfo{.distance = 300};
  OsmRelation& relation = osm.relations.emplace_back();
  relation.members.push_back({.memberType = OsmMember::OsmMemberType::relation, .refId = 4, .role = "sub"});
  EXPECT_EQ(osm.GetJson().Write(),
            R"({"version":"0.6","generator":"","note":"","nodes":[{"id":"12345678901234567890","tags":[{"k":"name",)"
            R"("v":"Gare"}],"lat":"46.503418","lon":"0.1"}],"ways":[],"relations":[{"id":"0","tags":[],)"
            R"("members":[{"type":"relation","ref":"4","role":"sub"}]}]})");
  const Osm back = Read(osm.GetJson().Write());
  EXPECT_EQ(back.nodes.at(0).latitude, node.latitude);
  EXPECT_FALSE(back.nodes.at(0).MatrixIsValid());
  EXPECT_EQ(back.relations.at(0).members.at(0), relation.members.at(0));
}

}  // namespace
}  // namespace veltora
