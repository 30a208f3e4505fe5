/*
 * Turns tag filters and a box into the text of an Overpass query and, behind an endpoint, into a
 * request address. GetRequestUrl escapes what GetRequest builds. GetRequest writes filters from
 * the key and value list, or takes the override text instead, puts them with the box into
 * statements for the chosen kinds, and sets those into the base request. Nothing is cached, so a
 * change to a field shows in the next call.
 */
#include "maps/osm/osm_request_builder.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

// Nine significant digits tell any two floats apart: 0.1f gives 0.100000001. The decimal sign must
// be a point, because GetBox separates the edges with commas.
std::string Edge(float value) { return ReplaceAll(fmt::format("{:.9g}", value), ",", "."); }

/// The template with each placeholder replaced once, in one pass: a filled-in text that holds a placeholder itself is
/// left as it is.
std::string Fill(std::string_view form, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string text;
  std::size_t at = 0;
  while (at < form.size()) {
    // The placeholders are tried in list order at the current position, and the first that matches
    // wins.
    const auto value =
        std::ranges::find_if(values, [&](const auto& pair) { return form.substr(at).starts_with(pair.first); });
    if (value == values.end()) {
      text += form[at++];
    } else {
      text += value->second;
      at += value->first.size();
    }
  }
  return text;
}

/// A key or value as it stands between the query's double quotes: a quote or backslash in a tag would end the
/// string early and let the rest be read as more of the query.
std::string Quoted(std::string_view text) {
  std::string quoted;
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      // Line breaks and tabs become two-character escapes, so the string stays on one line of the
      // query.
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else {
      quoted += c;
    }
  }
  return quoted;
}

std::string Statement(const char* kind, std::string_view kv, std::string_view box) {
  return Fill(kind, {{"{{kv}}", kv}, {"{{bbox}}", box}});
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
    // The override text goes in unescaped and replaces everything else: the filters, `combineKv`
    // and the choice of kinds have no effect on it.
    statements = ReplaceAll(overrideKvList, "{{bbox}}", box);
  } else {
    std::vector<std::string> filters;
    filters.reserve(kvList.size());
    for (const OsmRequestBuilderKeyValue& filter : kvList) {
      const std::string key = Quoted(filter.key);
      filters.push_back(filter.value.empty() || filter.value == "*"
                            ? Fill(KEY_REQUEST, {{"{{key}}", key}})
                            : Fill(KEY_VALUE_REQUEST, {{"{{key}}", key}, {"{{value}}", Quoted(filter.value)}}));
    }
    // Two filters and all three kinds give three statements when combined, and six otherwise,
    // which the base request unites. An empty list differs too: combined, it asks for everything
    // in the box, and otherwise it adds no statement.
    if (combineKv) {
      addKinds(fmt::format("{}", fmt::join(filters, "")));
    } else {
      for (const std::string& filter : filters) addKinds(filter);
    }
  }
  return Fill(BASE_REQUEST, {{"{{OSM_REQUEST}}", statements}});
}

std::string OsmRequestBuilder::GetRequestUrl(std::string_view endpoint) const {
  return std::string(endpoint) + InterpreterPath + EscapeUrlComponent(GetRequest());
}

}  // namespace veltora
