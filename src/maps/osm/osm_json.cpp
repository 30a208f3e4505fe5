// The JSON form of a data set. Every leaf is written as a string, numbers too; the reader takes numbers either way.
#include <charconv>

#include "engine/core/log.h"
#include "engine/formats/json.h"
#include "maps/osm/osm_data.h"

namespace veltora {
namespace {

// The order matches the enumerators of OsmMemberType, because the writer uses the enumerator as an
// index here and the reader casts the index found back to the enumerator. Reordering one without
// the other would swap the types.
constexpr std::array kMemberTypes{"node", "way", "relation"};

/// Shortest text that reads back as the same float.
Json Number(float value) { return Json(fmt::format("{}", value)); }

// A value that is neither a string nor an integer becomes empty text and so fails like a missing
// one.
std::uint64_t ReadId(const Json& json, std::string_view key) {
  const Json& value = json[key];
  const std::string text = value.IsString() || value.IsInteger() ? value.AsString() : std::string();
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The number has to fill the whole text. "12a" stops early, "-1" and " 7" do not parse as
  // unsigned, and a value beyond 64 bits gives a range error, so all of them throw.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw Error("\"{}\" must be an unsigned integer, not {}", key,
                value.IsNull() ? std::string("missing") : value.Write());
  }
  return id;
}

// The second list follows the first in one array, so the split between them is not recorded in the
// JSON.
template <class T>
Json WriteAll(const std::vector<T>& first, const std::vector<T>& second = {}) {
  Json array = Json::Array();
  for (const std::vector<T>* list : {&first, &second}) {
    for (const T& element : *list) array.Append(element.GetJson());
  }
  return array;
}

// Appends one element for each item. When an item throws, its half-read element is removed and the
// exception goes on, while the elements read before it stay in the list.
template <class T>
void ReadAll(const Json& array, std::vector<T>& list) {
  for (const Json& item : array.Items()) {
    try {
      list.emplace_back().SetJson(item);
    } catch (...) {
      list.pop_back();
      throw;
    }
  }
}

}  // namespace

Json OsmTag::GetJson() const { return Json::Object({{"k", key}, {"v", value}}); }

// A missing "k" or "v" leaves the member as it was.
void OsmTag::SetJson(const Json& json) {
  if (const Json* k = json.Find("k")) key = k->AsString();
  if (const Json* v = json.Find("v")) value = v->AsString();
}

Json OsmResponseObject::GetJson() const { return Json::Object({{"id", std::to_string(id)}, {"tags", WriteAll(tags)}}); }

void OsmResponseObject::SetJson(const Json& json) {
  // The id comes first, so that a bad one throws before any tag has been appended.
  id = ReadId(json, "id");
  if (json["tags"].IsObject() && json["tags"].Size() > 0) {
    LogError(
        "The map data writes an element's tags as an object, which is not read: write them as a list of "
        "{{\"k\": key, \"v\": value}}");
  }
  ReadAll(json["tags"], tags);
}

Json OsmNode::GetJson() const {
  Json json = OsmResponseObject::GetJson();
  json.Set("lat", Number(latitude));
  json.Set("lon", Number(longitude));
  return json;
}

void OsmNode::SetJson(const Json& json) {
  OsmResponseObject::SetJson(json);
  latitude = json["lat"].AsFloat();
  longitude = json["lon"].AsFloat();
}

Json OsmNodeRef::GetJson() const { return Json::Object({{"ref", std::to_string(refId)}}); }

void OsmNodeRef::SetJson(const Json& json) { refId = ReadId(json, "ref"); }

// Writes the references but not the resolved nodes, so a way that was read back needs linking
// before it has geometry.
Json OsmWay::GetJson() const {
  Json json = OsmResponseObject::GetJson();
  json.Set("nd", WriteAll(refIds));
  return json;
}

void OsmWay::SetJson(const Json& json) {
  OsmResponseObject::SetJson(json);
  ReadAll(json["nd"], refIds);
}

Json OsmMember::GetJson() const {
  const auto index = static_cast<std::size_t>(memberType);
  // A value outside the enumeration is written as "node", which keeps the index inside the table.
  return Json::Object({{"type", index < kMemberTypes.size() ? kMemberTypes[index] : "node"},
                       {"ref", std::to_string(refId)},
                       {"role", role}});
}

void OsmMember::SetJson(const Json& json) {
  const std::string type = json["type"].AsString();
  const auto found = std::ranges::find(kMemberTypes, type);
  // The position in the table is the enumerator: "way" is found at 1 and gives OsmMemberType::way.
  // Unknown text falls back to node.
  memberType =
      found == kMemberTypes.end() ? OsmMemberType::node : static_cast<OsmMemberType>(found - kMemberTypes.begin());
  refId = ReadId(json, "ref");
  role = json["role"].AsString();
}

Json OsmRelation::GetJson() const {
  Json json = OsmResponseObject::GetJson();
  json.Set("members", WriteAll(members));
  return json;
}

void OsmRelation::SetJson(const Json& json) {
  OsmResponseObject::SetJson(json);
  ReadAll(json["members"], members);
}

Json Osm::GetJson() const {
  return Json::Object({{"version", version},
                       {"generator", generator},
                       {"note", note},
                       {"nodes", WriteAll(nodes, untaggedNodes)},
                       {"ways", WriteAll(ways, untaggedWays)},
                       {"relations", WriteAll(relations)}});
}

void Osm::SetJson(const Json& json) {
  version = json["version"].AsString();
  generator = json["generator"].AsString();
  note = json["note"].AsString();
  // ReadAll appends, so the old elements have to go first. The untagged lists stay empty after
  // reading: their elements come back in `nodes` and `ways` until InitRefs prunes them again.
  nodes.clear();
  ways.clear();
  relations.clear();
  untaggedNodes.clear();
  untaggedWays.clear();
  // One of the three known lists is enough to keep this message away, even beside "elements".
  if (json.Find("elements") && !json.Find("nodes") && !json.Find("ways") && !json.Find("relations")) {
    LogError(
        "The map data is a list of \"elements\", as a server exports it, which is not read: write its nodes, "
        "ways and relations under \"nodes\", \"ways\" and \"relations\"");
  }
  // A throw in one list leaves those after it empty: a bad way keeps all the nodes and reads no
  // relation.
  ReadAll(json["nodes"], nodes);
  ReadAll(json["ways"], ways);
  ReadAll(json["relations"], relations);
}

}  // namespace veltora
