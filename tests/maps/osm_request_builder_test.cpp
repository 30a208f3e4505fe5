/*
 * Checks the exact text of Overpass queries: the bounding box, the statements made from tag
 * filters, the quoting of tag texts and the request URL. Builder gives the tests one shared box,
 * and Query wraps the expected statements in the fixed head and tail, so a case spells out just
 * the part between them.
 */
#include "maps/osm/osm_request_builder.h"

#include <gmock/gmock.h>

#include "engine/core/slots.h"
#include "engine/text/culture.h"

namespace veltora {
namespace {

constexpr std::string_view kBox = "12.5,-3.5,12.625,-3.25";

// A filter is written value first and key second: {"cafe", "amenity"} becomes ["amenity"="cafe"].
OsmRequestBuilder Builder(std::vector<OsmRequestBuilder::OsmRequestBuilderKeyValue> filters) {
  OsmRequestBuilder builder{
      .kvList = std::move(filters), .minLat = 12.5f, .minLon = -3.5f, .maxLat = 12.625f, .maxLon = -3.25f};
  return builder;
}

std::string Query(std::string_view statements) {
  return fmt::format("[out:xml][timeout:120];({});out body;>;out skel qt;", statements);
}

TEST(OverpassQuery, WritesTheBoxSouthWestNorthEastInNineDigits) {
  EXPECT_EQ(Builder({}).GetBox(), kBox);
  // Corners left unset print as 0. Nine significant digits are enough to tell any two floats
  // apart, which is why 10.1f shows as 10.1000004.
  OsmRequestBuilder builder;
  builder.minLat = 10.1f;
  builder.maxLon = 1e-7f;
  EXPECT_EQ(builder.GetBox(), "10.1000004,0,0,1.00000001e-07");
  // A decimal comma of the person's language never reaches the query.
  const SlotStore slots;
  SetCurrentCulture("fr-FR");
  const std::string box = Builder({}).GetBox();
  SetCurrentCulture("");
  EXPECT_EQ(box, kBox);
}

TEST(OverpassQuery, WritesOneStatementForEachFilterAndKindOrCombinesThem) {
  const std::string box = "(" + std::string(kBox) + ");";
  struct Case {
    std::vector<OsmRequestBuilder::OsmRequestBuilderKeyValue> filters;
    bool combine = false, nodes = true, ways = true, relations = true;
    std::string statements;
  };
  // With no filters, separate mode writes nothing, while combined mode still writes one bare
  // statement for each kind. An empty value and "*" both test for the key alone. Two filters give
  // two node statements, or one with both brackets when combined.
  const std::vector<Case> cases{
      {{}, false, true, true, true, ""},
      {{}, true, true, true, true, "node" + box + "way" + box + "relation" + box},
      {{{"*", "amenity"}}, false, true, false, true, "node[\"amenity\"]" + box + "relation[\"amenity\"]" + box},
      {{{"", "shop"}, {"cafe", "amenity"}},
       false,
       true,
       false,
       false,
       "node[\"shop\"]" + box + "node[\"amenity\"=\"cafe\"]" + box},
      {{{"", "shop"}, {"cafe", "amenity"}}, true, true, false, false, "node[\"shop\"][\"amenity\"=\"cafe\"]" + box},
      {{{"cafe", "amenity"}}, false, false, true, false, "way[\"amenity\"=\"cafe\"]" + box},
  };
  for (const Case& c : cases) {
    OsmRequestBuilder builder = Builder(c.filters);
    builder.combineKv = c.combine;
    builder.queryNode = c.nodes;
    builder.queryWay = c.ways;
    builder.queryRelation = c.relations;
    EXPECT_EQ(builder.GetRequest(), Query(c.statements)) << c.statements;
  }
}

TEST(OverpassQuery, TagTextsStayInsideTheirQuotes) {
  const std::string box = "(" + std::string(kBox) + ");";
  struct Case {
    std::string key, value, filter;
  };
  // The first value holds quotes and brackets that would end its string and start a second filter;
  // escaping the quotes keeps it one string. Line breaks and tabs become two-character escapes,
  // and a {{bbox}} inside a tag is not filled in.
  const std::vector<Case> cases{
      {"name", R"(x"]["amenity)", R"(["name"="x\"][\"amenity"])"},
      {R"(a\)", "", R"(["a\\"])"},
      {"note", "two\nlines\ttab", R"(["note"="two\nlines\ttab"])"},
      {"{{value}}", "{{bbox}}", R"(["{{value}}"="{{bbox}}"])"},
      {"name", "Café", R"(["name"="Café"])"},
  };
  for (const Case& c : cases) {
    OsmRequestBuilder builder = Builder({{c.value, c.key}});
    builder.queryWay = builder.queryRelation = false;
    EXPECT_EQ(builder.GetRequest(), Query("node" + c.filter + box)) << c.key << " " << c.value;
  }
}

TEST(OverpassQuery, HandWrittenStatementsOnlyGetTheBox) {
  OsmRequestBuilder builder = Builder({{"cafe", "amenity"}});
  builder.overrideKv = true;
  // The amenity filter is ignored here, and both {{bbox}} marks are replaced, not just the first.
  builder.overrideKvList = "way[\"highway\"]({{bbox}});node({{bbox}});";
  EXPECT_EQ(builder.GetRequest(),
            Query("way[\"highway\"](" + std::string(kBox) + ");node(" + std::string(kBox) + ");"));
  EXPECT_EQ(builder.GetRequestUrl("https://overpass.example.org"),
            "https://overpass.example.org/api/interpreter?data=%5Bout%3Axml%5D%5Btimeout%3A120%5D%3B%28way%5B%22"
            "highway%22%5D%2812.5%2C-3.5%2C12.625%2C-3.25%29%3Bnode%2812.5%2C-3.5%2C12.625%2C-3.25%29%3B%29%3Bout%20"
            "body%3B%3E%3Bout%20skel%20qt%3B");
}

}  // namespace
}  // namespace veltora
