/*
 * Models OpenStreetMap elements and resolves the ids by which they name one another. Osm::InitRefs
 * copies the named nodes into ways, then nodes and ways into relations, within a byte budget kept
 * by LinkingRoom, and last moves nodes and ways without tags to lists of their own. Bounds,
 * centres and normalised points are computed from those copies, so they come out empty for
 * elements that are not linked yet. OsmBounds does the shared work, including spans across the
 * 180th meridian.
 */
#include "maps/osm/osm_data.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"

namespace veltora {
namespace {

/// The first of each id across the given lists, in list order.
template <class T>
class FirstById {
 public:
  // The map holds pointers into the lists, so none of them may grow, shrink or be reordered while
  // it is in use. On a duplicate id the earlier list wins, so an element of nodes goes before one
  // of untaggedNodes.
  explicit FirstById(std::initializer_list<const std::vector<T>*> lists) {
    for (const std::vector<T>* list : lists) {
      for (const T& element : *list) found_.try_emplace(element.id, &element);
    }
  }
  const T* Find(std::uint64_t id) const {
    const auto it = found_.find(id);
    return it == found_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::uint64_t, const T*> found_;
};

/// Linking copies nodes into ways and ways into relations, so that a small data set whose elements name one another
/// many times would copy without end: what it copies may be this allowance plus a multiple of what it holds.
constexpr std::size_t kLinkingAllowance = std::size_t{64} << 20;
// Data that holds 10 MiB may thus copy up to 64 + 160 = 224 MiB.
constexpr std::size_t kMostLinkingPerByte = 16;

/// Roughly the bytes that a copy of it takes.
std::size_t CopySize(const OsmResponseObject& element) {
  // Counts the tags alone; the overloads for nodes and ways add the size of the struct itself.
  std::size_t size = 0;
  for (const OsmTag& tag : element.tags) size += sizeof(OsmTag) + tag.key.size() + tag.value.size();
  return size;
}

std::size_t CopySize(const OsmNode& node) {
  // The cast picks the overload for the base type; without it this function would call itself
  // without end.
  return sizeof(OsmNode) + CopySize(static_cast<const OsmResponseObject&>(node)) +
         (node.matrixInfo ? node.matrixInfo->coordPathArray.size() * sizeof(Vec2) : 0);
}

std::size_t CopySize(const OsmWay& way) {
  std::size_t size =
      sizeof(OsmWay) + CopySize(static_cast<const OsmResponseObject&>(way)) + way.refIds.size() * sizeof(OsmNodeRef);
  // Copied nodes count too, so a way measures larger once linked, which is what a copy of it into
  // a relation then costs.
  for (const OsmNode& node : way.nodes) size += CopySize(node);
  return size;
}

/// What linking may still copy, which it spends as it goes.
class LinkingRoom {
 public:
  explicit LinkingRoom(const Osm& osm) {
    // Measured once, before linking starts, so the copies made later do not raise their own limit.
    std::size_t held = 0;
    for (const auto* list : {&osm.nodes, &osm.untaggedNodes}) {
      for (const OsmNode& node : *list) held += CopySize(node);
    }
    for (const auto* list : {&osm.ways, &osm.untaggedWays}) {
      for (const OsmWay& way : *list) held += CopySize(way);
    }
    for (const OsmRelation& relation : osm.relations) held += relation.members.size() * sizeof(OsmMember);
    left_ = kLinkingAllowance + kMostLinkingPerByte * held;
  }

  /// Whether a copy of `size` bytes may be made; once one may not, no more may.
  bool Take(std::size_t size) {
    // One refusal ends all further copying, even of smaller elements that would still fit, and the
    // error is logged only that once. Checking the size first keeps the unsigned left_ from
    // wrapping below zero.
    if (size <= left_ && !isSpent_) {
      left_ -= size;
      return true;
    }
    if (!isSpent_) LogError("The map data names its own elements too often to link: the rest stay unresolved");
    isSpent_ = true;
    return false;
  }

 private:
  std::size_t left_ = 0;
  bool isSpent_ = false;
};

/// Moves the elements without tags to the end of `untagged`, keeping the order of both.
template <class T>
void MoveUntagged(std::vector<T>& list, std::vector<T>& untagged) {
  // The range returned is the tail that fails the test, so despite its name it holds the elements
  // without tags, which are moved out and then erased here.
  const auto kept = std::ranges::stable_partition(list, [](const T& element) { return !element.tags.empty(); });
  std::ranges::move(kept, std::back_inserter(untagged));
  list.erase(kept.begin(), kept.end());
}

}  // namespace

void MatrixInfo::Describe(TypeBuilder<MatrixInfo>& type) {
  type.Fields(FIELD(coord), FIELD(distance), FIELD(duration), FIELD(coordPathArray));
}

void OsmTag::Describe(TypeBuilder<OsmTag>& type) { type.Fields(FIELD(key), FIELD(value)); }

void OsmResponseObject::Describe(TypeBuilder<OsmResponseObject>& type) { type.Fields(FIELD(id), FIELD(tags)); }

void OsmNode::Describe(TypeBuilder<OsmNode>& type) {
  type.Base<OsmResponseObject>();
  type.Fields(FIELD(latitude), FIELD(longitude), FIELD(matrixInfo));
}

void OsmNodeRef::Describe(TypeBuilder<OsmNodeRef>& type) { type.Fields(FIELD(refId)); }

void OsmWay::Describe(TypeBuilder<OsmWay>& type) {
  type.Base<OsmResponseObject>();
  // The copied nodes are not among the fields; InitRefs builds them from refIds.
  type.Fields(FIELD(refIds));
}

void OsmMember::Describe(TypeBuilder<OsmMember>& type) { type.Fields(FIELD(memberType), FIELD(refId), FIELD(role)); }

void OsmRelation::Describe(TypeBuilder<OsmRelation>& type) {
  type.Base<OsmResponseObject>();
  type.Fields(FIELD(members));
}

void Osm::Describe(TypeBuilder<Osm>& type) {
  type.Fields(FIELD(version), FIELD(generator), FIELD(note), FIELD(nodes), FIELD(ways), FIELD(relations),
              FIELD(untaggedNodes), FIELD(untaggedWays));
}

const OsmTag* OsmResponseObject::GetTag(std::string_view key) const {
  const auto it = std::ranges::find(tags, key, &OsmTag::key);
  return it == tags.end() ? nullptr : &*it;
}

std::string OsmResponseObject::GetTagValue(std::string_view key) const {
  const OsmTag* tag = GetTag(key);
  return tag ? tag->value : std::string();
}

std::optional<OsmBounds> OsmBounds::Of(std::span<const GPS::GpsCoord> points) {
  // The bounds below start from the first point, so there must be one.
  if (points.empty()) return std::nullopt;
  const auto spanning = [&](auto longitude) {
    OsmBounds bounds{points[0].latitude, points[0].latitude, longitude(points[0].longitude),
                     longitude(points[0].longitude)};
    for (const GPS::GpsCoord& point : points) bounds.Include(point.latitude, longitude(point.longitude));
    return bounds;
  };
  const OsmBounds plain = spanning([](float lon) { return lon; });
  if (plain.maxLon - plain.minLon <= 180) return plain;
  // A span over 180 degrees may really be a short one across the 180th meridian. Longitudes 179
  // and -179 lie 358 apart as they stand, but 179 and 181 after the shift, only 2 apart, so the
  // shifted bounds win. maxLon can therefore exceed 180.
  const OsmBounds across = spanning([](float lon) { return lon < 0 ? lon + 360 : lon; });
  return across.maxLon - across.minLon < plain.maxLon - plain.minLon ? across : plain;
}

GPS::GpsCoord OsmBounds::Center() const {
  const float longitude = (minLon + maxLon) / 2;
  // Brings the middle of shifted bounds back into the usual range: 179 to 183 has its middle at
  // 181, which becomes -179.
  return {(minLat + maxLat) / 2, longitude > 180 ? longitude - 360 : longitude};
}

void OsmBounds::Include(float lat, float lon) {
  minLat = std::min(minLat, lat);
  maxLat = std::max(maxLat, lat);
  minLon = std::min(minLon, lon);
  maxLon = std::max(maxLon, lon);
}

bool OsmWay::HasNode(const OsmNode& node) const {
  return std::ranges::any_of(refIds, [&](const OsmNodeRef& ref) { return ref.refId == node.id; });
}

// Compares ids, so it works before linking. A way with a single reference counts as looping.
bool OsmWay::IsLooping() const { return !refIds.empty() && refIds.front().refId == refIds.back().refId; }

std::optional<OsmBounds> OsmWay::GetCoordBounds() const {
  std::vector<GPS::GpsCoord> points;
  points.reserve(nodes.size());
  for (const OsmNode& node : nodes) points.push_back(node.Coord());
  return OsmBounds::Of(points);
}

std::optional<GPS::GpsBox> OsmWay::GetBox() const {
  const std::optional<OsmBounds> bounds = GetCoordBounds();
  return bounds ? std::optional(bounds->Box()) : std::nullopt;
}

std::optional<GPS::GpsCoord> OsmWay::GetCoordBoundsCenter() const {
  const std::optional<OsmBounds> bounds = GetCoordBounds();
  return bounds ? std::optional(bounds->Center()) : std::nullopt;
}

std::vector<Vec2> OsmWay::GetNormalisedPointList(bool invertXY) const {
  std::vector<Vec2> points;
  const std::optional<OsmBounds> bounds = GetCoordBounds();
  if (!bounds) return points;
  const auto normalise = [](float value, float min, float max) {
    // An axis without extent has nothing to divide by, so its points go to the middle. Otherwise
    // 49 between 48 and 52 gives 0.25. Each axis is scaled by its own extent, so the shape's
    // proportions are not kept.
    return max > min ? (value - min) * (1 / (max - min)) : 0.5f;
  };
  points.reserve(nodes.size());
  for (const OsmNode& node : nodes) {
    // Latitude is x unless invertXY swaps the two. The longitude has to be put in terms of the
    // bounds first, since a plain -179 against bounds of 179 to 181 would land far below 0.
    const Vec2 point(normalise(node.latitude, bounds->minLat, bounds->maxLat),
                     normalise(bounds->Longitude(node.longitude), bounds->minLon, bounds->maxLon));
    points.push_back(invertXY ? Vec2(point.y, point.x) : point);
  }
  return points;
}

std::optional<OsmBounds> OsmRelation::GetCoordBounds() const {
  std::vector<GPS::GpsCoord> points;
  for (const OsmMember& member : members) {
    std::optional<GPS::GpsCoord> point;
    if (member.memberType == OsmMember::OsmMemberType::node && member.refNode) point = member.refNode->Coord();
    // A way adds only the centre of its bounds, so the relation's bounds span the centres of its
    // ways, not their full extent. Members that are neither node nor way, or that were not
    // resolved, add nothing.
    if (member.memberType == OsmMember::OsmMemberType::way && member.refWay)
      point = member.refWay->GetCoordBoundsCenter();
    if (point) points.push_back(*point);
  }
  return OsmBounds::Of(points);
}

std::optional<GPS::GpsCoord> OsmRelation::GetCoordBoundsCenter() const {
  const std::optional<OsmBounds> bounds = GetCoordBounds();
  return bounds ? std::optional(bounds->Center()) : std::nullopt;
}

void Osm::InitRefs() {
  {
    LinkingRoom room(*this);
    const FirstById<OsmNode> allNodes{&nodes, &untaggedNodes};
    // Sizes are remembered per node, so one that many ways share has its tags measured only once.
    std::unordered_map<const OsmNode*, std::size_t> nodeSizes;
    const auto nodeSize = [&](const OsmNode& node) {
      const auto [found, isNew] = nodeSizes.try_emplace(&node, 0);
      if (isNew) found->second = CopySize(node);
      return found->second;
    };
    for (std::vector<OsmWay>* list : {&ways, &untaggedWays}) {
      for (OsmWay& way : *list) {
        // Without this mark a second call would append the same nodes again. It also means that
        // references left unresolved are not tried again.
        if (way.linked) continue;
        for (const OsmNodeRef& ref : way.refIds) {
          const OsmNode* node = allNodes.Find(ref.refId);
          // A reference that is not found or no longer fits is passed over, so nodes can be
          // shorter than refIds and their positions need not match.
          if (node && room.Take(nodeSize(*node))) way.nodes.push_back(*node);
        }
        way.linked = true;
      }
    }
    // Relations come after all ways, because they copy whole ways and need the nodes already in
    // them.
    const FirstById<OsmWay> allWays{&ways, &untaggedWays};
    std::unordered_map<const OsmWay*, std::size_t> waySizes;
    for (OsmRelation& relation : relations) {
      if (relation.linked) continue;
      for (OsmMember& member : relation.members) {
        if (member.memberType == OsmMember::OsmMemberType::node) {
          const OsmNode* node = allNodes.Find(member.refId);
          if (node && room.Take(nodeSize(*node))) member.refNode = *node;
        } else if (member.memberType == OsmMember::OsmMemberType::way) {
          const OsmWay* way = allWays.Find(member.refId);
          if (!way) continue;
          const auto [size, isNew] = waySizes.try_emplace(way, 0);
          if (isNew) size->second = CopySize(*way);
          if (room.Take(size->second)) member.refWay = *way;
        }
      }
      relation.linked = true;
    }
  }
  // Moving elements shifts the lists, so this waits until the block above has ended and its maps
  // of pointers are gone.
  MoveUntagged(nodes, untaggedNodes);
  MoveUntagged(ways, untaggedWays);
}

}  // namespace veltora
