/*
 * Does the earth geometry of the maps on a sphere: free functions turn coordinates into distances
 * and bearings and back, boxes cope with longitudes counted past 180, and the mapping carries
 * coordinates into a scene and out again. The mapping expresses a coordinate as distance and
 * bearing from its first reference, turns the bearing by the angle between north and the scene's
 * forward axis, and scales kilometres by the ratio of the two reference distances. The way back
 * reverses these steps. Nothing is cached, so moved references count at the next call.
 */
#include "maps/geodesy/gps.h"

#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"
#include "kit/services/helpers.h"

namespace veltora {
namespace GPS {
namespace {

// A single turn is enough for what Destination passes, a longitude within -180..180 plus a change
// within -180..180: 170 plus 20 gives 190 and comes back as -170.
float WrapLongitude(float degrees) {
  if (degrees > 180) return degrees - 360;
  if (degrees < -180) return degrees + 360;
  return degrees;
}

}  // namespace

void GpsCoord::Describe(TypeBuilder<GpsCoord>& type) { type.Fields(FIELD(latitude), FIELD(longitude)); }

void GpsBox::Describe(TypeBuilder<GpsBox>& type) { type.Fields(FIELD(coord)); }

GpsBox::GpsBox(GpsCoord c1, GpsCoord c2)
    : coord{std::min(c1.longitude, c2.longitude), std::min(c1.latitude, c2.latitude),
            std::abs(c1.longitude - c2.longitude), std::abs(c1.latitude - c2.latitude)} {}

void GpsBox::SetSouth(float value) {
  // The north edge is derived from y and height, so it is read before y moves.
  const float north = North();
  coord.y = value;
  coord.height = north - value;
}

void GpsBox::SetWest(float value) {
  const float east = East();
  coord.x = value;
  coord.width = east - value;
}

GpsBox GpsBox::Around(GpsCoord c1, GpsCoord c2) {
  GpsBox box(c1, c2);
  // Corners at 170 and -170 arrive as west -170 and width 340 and leave as west 170 and width 20,
  // which puts the east edge at 190. A width of exactly 360 stays as it is.
  if (box.coord.width > 180 && box.coord.width < 360) {
    box.coord.x += box.coord.width;
    box.coord.width = 360 - box.coord.width;
  }
  return box;
}

bool GpsBox::Contains(float lat, float lon) const {
  const auto holds = [&](float longitude) { return West() <= longitude && longitude < East(); };
  // Longitude -175 is tried again as 185, which lies in a box from 170 to 190.
  return (holds(lon) || (East() > 180 && holds(lon + 360))) && South() <= lat && lat < North();
}

bool GpsBox::Overlaps(const GpsBox& b) const {
  const auto overlap = [](const GpsBox& p, const GpsBox& q) {
    return p.coord.x < q.East() && q.coord.x < p.East() && p.coord.y < q.North() && q.coord.y < p.North();
  };
  const auto shifted = [](GpsBox box) {
    box.coord.x += 360;
    return box;
  };
  return overlap(*this, b) || (East() > 180 && overlap(*this, shifted(b))) ||
         (b.East() > 180 && overlap(shifted(*this), b));
}

GpsBox GpsBox::Intersect(const GpsBox& b1, const GpsBox& b2) {
  GpsBox box;
  box.coord.x = std::max(b1.coord.x, b2.coord.x);
  box.coord.y = std::max(b1.coord.y, b2.coord.y);
  // Boxes from 0 to 10 and from 20 to 30 give x 20 and width -10. Longitudes are not wrapped here,
  // so both boxes must count theirs the same way.
  box.coord.width = std::min(b1.East(), b2.East()) - box.coord.x;
  box.coord.height = std::min(b1.North(), b2.North()) - box.coord.y;
  return box;
}

float SpanEast(float fromLongitude, float toLongitude) {
  const float span = toLongitude - fromLongitude;
  return span < -180 ? span + 360 : span;
}

float EastOnMap(float fromLongitude, float span, float longitude) {
  // From 170 over a span of 20, longitude -175 is -355 away from the middle at 180; the remainder
  // makes that 5, so the result is 10 + 5 = 15.
  return span / 2 + std::remainder(longitude - fromLongitude - span / 2, 360.0f);
}

float HaversineDistance(GpsCoord point1, GpsCoord point2) {
  const float phi1 = point1.latitude * kDegreesToRadians, phi2 = point2.latitude * kDegreesToRadians;
  const float lambda1 = point1.longitude * kDegreesToRadians, lambda2 = point2.longitude * kDegreesToRadians;
  const float halfPhi = std::sin((phi2 - phi1) / 2), halfLambda = std::sin((lambda2 - lambda1) / 2);
  const float h = halfPhi * halfPhi + std::cos(phi2) * std::cos(phi1) * halfLambda * halfLambda;
  // Rounding can lift h a hair above 1 for points at opposite ends of the earth.
  return 2 * std::asin(std::sqrt(std::min(h, 1.0f))) * R;
}

float bearingTo(GpsCoord point1, GpsCoord point2) {
  const float phi1 = point1.latitude * kDegreesToRadians, phi2 = point2.latitude * kDegreesToRadians;
  const float lambda1 = point1.longitude * kDegreesToRadians, lambda2 = point2.longitude * kDegreesToRadians;
  const float y = std::sin(lambda2 - lambda1) * std::cos(phi2);
  const float x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(lambda2 - lambda1);
  return std::atan2(y, x) * kRadiansToDegrees;
}

float SignedAngle(Vec2 a, Vec2 b) { return Helpers::SignedAngle(a, b); }

GpsCoord Destination(GpsCoord start, float bearing, float kilometres) {
  const float phi1 = start.latitude * kDegreesToRadians, lambda1 = start.longitude * kDegreesToRadians;
  const float theta = bearing * kDegreesToRadians, delta = kilometres / R;
  // Rounding can carry the sine a hair past 1 near a pole, where asin would give NaN.
  const float phi2 =
      std::asin(Clamp(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta), -1, 1));
  const float lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                             std::cos(delta) - std::sin(phi1) * std::sin(phi2));
  return {phi2 * kRadiansToDegrees, WrapLongitude(lambda2 * kRadiansToDegrees)};
}

}  // namespace GPS

namespace {

/// Forward turned by `degrees` about up, towards +x for a positive angle.
Vec3 Heading(float degrees) {
  const float radians = degrees * kDegreesToRadians;
  return {std::sin(radians), 0, std::cos(radians)};
}

}  // namespace

void CoordMapping::Describe(TypeBuilder<CoordMapping>& type) {
  type.Fields(FIELD(pointA), FIELD(coordA), FIELD(pointB), FIELD(coordB));
}

float CoordMapping::GpsDistance() const { return GPS::HaversineDistance(coordA, coordB); }

float CoordMapping::WorldDistance() const { return glm::distance(pointA->Position(), pointB->Position()); }

float CoordMapping::Gps2WorldBearingOffsetAngle() const {
  Vec3 line = pointB->Position() - pointA->Position();
  line.y = 0;
  // With B due east of A on the earth and straight ahead of it in the scene, this is 90 - 0 = 90:
  // the forward axis points east.
  return GPS::bearingTo(coordA, coordB) - SignedAngle(kForward, line, kUp);
}

Vec3 CoordMapping::GpsCoord2WorlPosition(GPS::GpsCoord coordLambda) const {
  const float distance = GPS::HaversineDistance(coordA, coordLambda);
  const float bearing = GPS::bearingTo(coordA, coordLambda);
  const Vec3 direction = Heading(bearing - Gps2WorldBearingOffsetAngle());
  const float gpsDistance = GpsDistance();
  // Written as a negation so that NaN is refused along with zero.
  if (!(gpsDistance > 0)) {
    LogError("[CoordMapping] The two reference coordinates are one place, so a coordinate has no place in the scene");
    return pointA->Position();
  }
  // With references 2 km and 100 units apart, a coordinate 0.5 km away lands 25 units from A.
  return pointA->Position() + direction * (distance * WorldDistance() / gpsDistance);
}

GPS::GpsCoord CoordMapping::WorlPosition2GpsCoord(Vec3 worldPosition, Vec3 worldUp) const {
  const Vec3 up = Normalized(worldUp);
  const Vec3 offset = ProjectOnPlane(worldPosition - pointA->Position(), up);
  const Vec3 forward = ProjectOnPlane(kForward, up);
  const float bearing = SignedAngle(forward, offset, up) + Gps2WorldBearingOffsetAngle();
  const float worldDistance = WorldDistance();
  if (!(worldDistance > 0)) {
    LogError("[CoordMapping] The two reference objects stand at one place, so a position has no coordinate");
    return coordA;
  }
  return GPS::Destination(coordA, bearing, glm::length(offset) * GpsDistance() / worldDistance);
}

}  // namespace veltora
