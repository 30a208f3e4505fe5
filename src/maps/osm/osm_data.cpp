#include "maps/osm/osm_data.h"

#include <unordered_map>

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

/// The first of each id across the given lists, in list order.
template <class T>
class FirstById {
 public:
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

/// Moves the elements without tags to the end of `untagged`, keeping the order of both.
template <class T>
void MoveUntagged(std::vector<T>& list, std::vector<T>& untagged) {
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

void OsmBounds::Include(float lat, float lon) {
  minLat = std::min(minLat, lat);
  maxLat = std::max(maxLat, lat);
  minLon = std::min(minLon, lon);
  maxLon = std::max(maxLon, lon);
}

bool OsmWay::HasNode(const OsmNode& node) const {
  return std::ranges::any_of(refIds, [&](const OsmNodeRef& ref) { return ref.refId == node.id; });
}

bool OsmWay::IsLooping() const { return !refIds.empty() && refIds.front().refId == refIds.back().refId; }

std::optional<OsmBounds> OsmWay::GetCoordBounds() const {
  if (nodes.empty()) return std::nullopt;
  OsmBounds bounds{nodes[0].latitude, nodes[0].latitude, nodes[0].longitude, nodes[0].longitude};
  for (const OsmNode& node : nodes) bounds.Include(node.latitude, node.longitude);
  return bounds;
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
    return max > min ? (value - min) * (1 / (max - min)) : 0.5f;
  };
  points.reserve(nodes.size());
  for (const OsmNode& node : nodes) {
    const Vec2 point(normalise(node.latitude, bounds->minLat, bounds->maxLat),
                     normalise(node.longitude, bounds->minLon, bounds->maxLon));
    points.push_back(invertXY ? Vec2(point.y, point.x) : point);
  }
  return points;
}

std::optional<OsmBounds> OsmRelation::GetCoordBounds() const {
  std::optional<OsmBounds> bounds;
  for (const OsmMember& member : members) {
    std::optional<GPS::GpsCoord> point;
    if (member.memberType == OsmMember::OsmMemberType::node && member.refNode) point = member.refNode->Coord();
    if (member.memberType == OsmMember::OsmMemberType::way && member.refWay)
      point = member.refWay->GetCoordBoundsCenter();
    if (!point) continue;
    if (bounds) {
      bounds->Include(point->latitude, point->longitude);
    } else {
      bounds = OsmBounds{point->latitude, point->latitude, point->longitude, point->longitude};
    }
  }
  return bounds;
}

std::optional<GPS::GpsCoord> OsmRelation::GetCoordBoundsCenter() const {
  const std::optional<OsmBounds> bounds = GetCoordBounds();
  return bounds ? std::optional(bounds->Center()) : std::nullopt;
}

void Osm::InitRefs() {
  {
    const FirstById<OsmNode> allNodes{&nodes, &untaggedNodes};
    for (std::vector<OsmWay>* list : {&ways, &untaggedWays}) {
      for (OsmWay& way : *list) {
        if (way.linked) continue;
        for (const OsmNodeRef& ref : way.refIds) {
          if (const OsmNode* node = allNodes.Find(ref.refId)) way.nodes.push_back(*node);
        }
        way.linked = true;
      }
    }
    const FirstById<OsmWay> allWays{&ways, &untaggedWays};
    for (OsmRelation& relation : relations) {
      if (relation.linked) continue;
      for (OsmMember& member : relation.members) {
        if (member.memberType == OsmMember::OsmMemberType::node) {
          if (const OsmNode* node = allNodes.Find(member.refId)) member.refNode = *node;
        } else if (member.memberType == OsmMember::OsmMemberType::way) {
          if (const OsmWay* way = allWays.Find(member.refId)) member.refWay = *way;
        }
      }
      relation.linked = true;
    }
  }
  MoveUntagged(nodes, untaggedNodes);
  MoveUntagged(ways, untaggedWays);
}

}  // namespace veltora
