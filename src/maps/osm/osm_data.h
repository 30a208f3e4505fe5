#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/maths.h"
#include "maps/geodesy/gps.h"

// OpenStreetMap data in memory: nodes, ways and relations with their tags, the linking of way node references and
// relation members, bounds, and a JSON form of a whole data set. A data set owns its elements; the resolved nodes of
// a way and the resolved object of a member are copies, made by linking, that are never stored.
namespace veltora {

class Json;
template <class T>
class TypeBuilder;

/// Travel data from the project position to one place, filled by the routing requests and kept with the scene.
struct MatrixInfo {
  Vec2 coord;                        ///< The vector the request was made with for this place.
  float distance = 0;                ///< Metres.
  float duration = 0;                ///< Seconds.
  std::vector<Vec2> coordPathArray;  ///< The route's points, each (latitude, longitude).

  bool operator==(const MatrixInfo&) const = default;
  static void Describe(TypeBuilder<MatrixInfo>& type);
};

struct OsmTag {
  std::string key;
  std::string value;

  Json GetJson() const;
  void SetJson(const Json& json);

  bool operator==(const OsmTag&) const = default;
  static void Describe(TypeBuilder<OsmTag>& type);
};

/// What the three kinds of element share. Reading JSON appends to the lists that the element already has.
struct OsmResponseObject {
  std::uint64_t id = 0;
  std::vector<OsmTag> tags;

  /// The first tag of that key, compared exactly.
  const OsmTag* GetTag(std::string_view key) const;
  /// "" when there is no such tag.
  std::string GetTagValue(std::string_view key) const;
  bool HasTag(std::string_view key) const { return GetTag(key) != nullptr; }
  int TagCount() const { return static_cast<int>(tags.size()); }

  /// Throws `Error` for a missing or non-numeric "id".
  Json GetJson() const;
  void SetJson(const Json& json);

  bool operator==(const OsmResponseObject&) const = default;
  static void Describe(TypeBuilder<OsmResponseObject>& type);
};

struct OsmNode : OsmResponseObject {
  float latitude = 0;
  float longitude = 0;
  std::optional<MatrixInfo> matrixInfo;  ///< Not part of the JSON form.

  bool MatrixIsValid() const { return matrixInfo.has_value(); }
  GPS::GpsCoord Coord() const { return {latitude, longitude}; }

  Json GetJson() const;
  void SetJson(const Json& json);

  bool operator==(const OsmNode&) const = default;
  static void Describe(TypeBuilder<OsmNode>& type);
};

struct OsmNodeRef {
  std::uint64_t refId = 0;

  Json GetJson() const;
  void SetJson(const Json& json);

  bool operator==(const OsmNodeRef&) const = default;
  static void Describe(TypeBuilder<OsmNodeRef>& type);
};

/// The bounds of a way or relation: nothing when it has no point to take them from.
/// Bounds whose east edge lies past 180 run east across the antimeridian, and count the longitudes beyond it on from
/// 180; bounds whose east edge is the antimeridian count -180 there as 180.
struct OsmBounds {
  float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;

  /// The bounds of the points, the short way round: points further apart than half the earth's longitudes lie either
  /// side of the antimeridian. None without a point.
  static std::optional<OsmBounds> Of(std::span<const GPS::GpsCoord> points);

  GPS::GpsBox Box() const { return GPS::GpsBox(maxLat, minLon, minLat, maxLon); }
  /// A centre past the antimeridian is given on the other side of it, as every coordinate is: -180 to 180.
  GPS::GpsCoord Center() const;
  void Include(float lat, float lon);
  /// A longitude as these bounds count it.
  float Longitude(float lon) const { return lon < 0 && lon + 360 <= maxLon ? lon + 360 : lon; }
};

struct OsmWay : OsmResponseObject {
  std::vector<OsmNodeRef> refIds;
  std::vector<OsmNode> nodes;  ///< One for each reference that linking found, in order.
  bool linked = false;         ///< Linking leaves a linked way as it is.

  bool HasNode(const OsmNode& node) const;
  /// Whether the first and last references name one node.
  bool IsLooping() const;
  /// Nothing without resolved nodes.
  std::optional<OsmBounds> GetCoordBounds() const;
  std::optional<GPS::GpsBox> GetBox() const;
  std::optional<GPS::GpsCoord> GetCoordBoundsCenter() const;
  /// Each resolved node in the unit square of the bounds: (latitude, longitude), or (longitude, latitude) when
  /// `invertXY`. An axis without span gives 0.5 on it, which puts a flat way across the middle.
  std::vector<Vec2> GetNormalisedPointList(bool invertXY) const;

  Json GetJson() const;
  void SetJson(const Json& json);

  bool operator==(const OsmWay& other) const {
    return static_cast<const OsmResponseObject&>(*this) == other && refIds == other.refIds;
  }
  static void Describe(TypeBuilder<OsmWay>& type);
};

struct OsmMember {
  enum class OsmMemberType { node, way, relation };

  OsmMemberType memberType = OsmMemberType::node;
  std::uint64_t refId = 0;
  std::string role;
  /// The resolved member: a node or a way. Members of relations stay unresolved.
  std::optional<OsmNode> refNode;
  std::optional<OsmWay> refWay;

  Json GetJson() const;
  void SetJson(const Json& json);

  bool operator==(const OsmMember& other) const {
    return memberType == other.memberType && refId == other.refId && role == other.role;
  }
  static void Describe(TypeBuilder<OsmMember>& type);
};

struct OsmRelation : OsmResponseObject {
  std::vector<OsmMember> members;
  bool linked = false;

  /// From the nodes and the centres of the ways among the members; nothing when none of them gives a point.
  std::optional<OsmBounds> GetCoordBounds() const;
  std::optional<GPS::GpsCoord> GetCoordBoundsCenter() const;

  Json GetJson() const;
  void SetJson(const Json& json);

  bool operator==(const OsmRelation& other) const {
    return static_cast<const OsmResponseObject&>(*this) == other && members == other.members;
  }
  static void Describe(TypeBuilder<OsmRelation>& type);
};

/// One data set. Linking moves the nodes and ways without tags out of `nodes` and `ways` into the two untagged lists,
/// which are kept and written with the rest, so that the ways keep their geometry in a saved scene and in JSON.
struct Osm {
  std::string version;
  std::string generator;
  std::string note;
  std::vector<OsmNode> nodes;
  std::vector<OsmWay> ways;
  std::vector<OsmRelation> relations;
  std::vector<OsmNode> untaggedNodes;  ///< Taken out of `nodes` by linking.
  std::vector<OsmWay> untaggedWays;    ///< Taken out of `ways` by linking.

  /// Resolves the references of ways and relations that are not linked yet, then prunes the top-level lists.
  void InitRefs();

  Json GetJson() const;
  /// Replaces the whole data set. Throws `Error` for a missing or non-numeric id or reference; what was read before
  /// it stays.
  void SetJson(const Json& json);

  bool operator==(const Osm&) const = default;
  static void Describe(TypeBuilder<Osm>& type);
};

}  // namespace veltora
