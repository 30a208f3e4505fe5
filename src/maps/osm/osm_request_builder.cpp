#include "maps/osm/osm_request_builder.h"

#include "engine/core/type_builder.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

std::string Edge(float value) { return ReplaceAll(fmt::format("{:.9g}", value), ",", "."); }

std::string Statement(const char* kind, std::string_view kv, std::string_view box) {
  return ReplaceAll(ReplaceAll(kind, "{{kv}}", kv), "{{bbox}}", box);
}

}  // namespace

void OsmRequestBuilder::OsmRequestBuilderKeyValue::Describe(TypeBuilder<OsmRequestBuilderKeyValue>& type) {
  type.Fields(FIELD(value), FIELD(key));
}

void OsmRequestBuilder::Describe(TypeBuilder<OsmRequestBuilder>& type) {
  type.Fields(FIELD(kvList), FIELD(overrideKv), FIELD(overrideKvList), FIELD(minLat), FIELD(minLon), FIELD(maxLat),
              FIELD(maxLon), FIELD(combineKv), FIELD(queryNode), FIELD(queryWay), FIELD(queryRelation));
}

std::string OsmRequestBuilder::GetBox() const {
  return Edge(minLat) + "," + Edge(minLon) + "," + Edge(maxLat) + "," + Edge(maxLon);
}

std::string OsmRequestBuilder::GetRequest() const {
  const std::string box = GetBox();
  std::string statements;
  const auto addKinds = [&](std::string_view kv) {
    if (queryNode) statements += Statement(NODE_REQUEST, kv, box);
    if (queryWay) statements += Statement(WAY_REQUEST, kv, box);
    if (queryRelation) statements += Statement(RELATION_REQUEST, kv, box);
  };
  if (overrideKv) {
    statements = ReplaceAll(overrideKvList, "{{bbox}}", box);
  } else {
    std::vector<std::string> filters;
    filters.reserve(kvList.size());
    for (const OsmRequestBuilderKeyValue& filter : kvList) {
      filters.push_back(
          filter.value.empty() || filter.value == "*"
              ? ReplaceAll(KEY_REQUEST, "{{key}}", filter.key)
              : ReplaceAll(ReplaceAll(KEY_VALUE_REQUEST, "{{key}}", filter.key), "{{value}}", filter.value));
    }
    if (combineKv) {
      addKinds(fmt::format("{}", fmt::join(filters, "")));
    } else {
      for (const std::string& filter : filters) addKinds(filter);
    }
  }
  return ReplaceAll(BASE_REQUEST, "{{OSM_REQUEST}}", statements);
}

std::string OsmRequestBuilder::GetRequestUrl(std::string_view endpoint) const {
  return std::string(endpoint) + InterpreterPath + EscapeUrlComponent(GetRequest());
}

}  // namespace veltora
