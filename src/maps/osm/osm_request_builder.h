#pragma once

#include <string>
#include <vector>

namespace veltora {

template <class T>
class TypeBuilder;

/// Writes the Overpass QL query for the nodes, ways and relations of a box that carry some tags. It only makes text;
/// the endpoint it is sent to is a setting of whoever sends it.
struct OsmRequestBuilder {
  struct OsmRequestBuilderKeyValue {
    std::string value;  ///< Empty or "*" asks only for the key.
    std::string key;

    static void Describe(TypeBuilder<OsmRequestBuilderKeyValue>& type);
  };

  static constexpr const char* BASE_REQUEST = "[out:xml][timeout:120];({{OSM_REQUEST}});out body;>;out skel qt;";
  static constexpr const char* NODE_REQUEST = "node{{kv}}({{bbox}});";
  static constexpr const char* WAY_REQUEST = "way{{kv}}({{bbox}});";
  static constexpr const char* RELATION_REQUEST = "relation{{kv}}({{bbox}});";
  static constexpr const char* KEY_VALUE_REQUEST = "[\"{{key}}\"=\"{{value}}\"]";
  static constexpr const char* KEY_REQUEST = "[\"{{key}}\"]";
  /// Behind an endpoint's address: the query goes after the first, the second cancels this client's queries.
  static constexpr const char* InterpreterPath = "/api/interpreter?data=";
  static constexpr const char* KillQueriesPath = "/api/kill_my_queries";

  std::vector<OsmRequestBuilderKeyValue> kvList;
  bool overrideKv = false;
  std::string overrideKvList;  ///< Statements of one's own, where "{{bbox}}" stands for the box.
  float minLat = 0;
  float minLon = 0;
  float maxLat = 0;
  float maxLon = 0;
  bool combineKv = false;  ///< One statement for each kind, with all filters (an AND of them).
  bool queryNode = true;
  bool queryWay = true;
  bool queryRelation = true;

  /// South, west, north, east, each with up to nine significant digits.
  std::string GetBox() const;
  std::string GetRequest() const;
  /// The address that asks `endpoint` (such as "https://overpass.example.org") for this query.
  std::string GetRequestUrl(std::string_view endpoint) const;

  static void Describe(TypeBuilder<OsmRequestBuilder>& type);
};

}  // namespace veltora
