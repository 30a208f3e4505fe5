#pragma once

#include "engine/core/geometry.h"
#include "engine/core/object.h"

// A spherical earth in single precision: great-circle distances, bearings and latitude and longitude boxes. Every
// distance, bearing and box test of the maps goes through these.
namespace veltora {

class SceneObject;
template <class T>
class TypeBuilder;

namespace GPS {

/// The earth's radius in kilometres.
inline constexpr float R = 6372.8f;

/// A position on the earth in degrees. As a 2D vector it is (latitude, longitude).
struct GpsCoord {
  float latitude = 0;   ///< North positive.
  float longitude = 0;  ///< East positive.

  GpsCoord() = default;
  GpsCoord(float lat, float lon) : latitude(lat), longitude(lon) {}
  explicit GpsCoord(Vec2 latitudeLongitude) : latitude(latitudeLongitude.x), longitude(latitudeLongitude.y) {}

  Vec2 ToVector2() const { return {latitude, longitude}; }
  operator Vec2() const { return ToVector2(); }

  bool operator==(const GpsCoord&) const = default;
  static void Describe(TypeBuilder<GpsCoord>& type);
};

/// A box of latitudes and longitudes: `coord` is (west, south, longitude span, latitude span). Its west and south
/// edges belong to it, its east and north edges do not. Nothing reorders the edges.
struct GpsBox {
  Rect coord;

  GpsBox() = default;
  GpsBox(float top, float left, float bottom, float right) : coord{left, bottom, right - left, top - bottom} {}
  /// The corners may come in either order.
  GpsBox(GpsCoord c1, GpsCoord c2);
  /// The box of two corners the short way round between them: corners further apart than half the earth's longitudes
  /// lie either side of the antimeridian, and give a box whose east edge lies past 180. Corners at -180 and 180 take
  /// in every longitude.
  static GpsBox Around(GpsCoord c1, GpsCoord c2);

  float North() const { return coord.y + coord.height; }
  float South() const { return coord.y; }
  float West() const { return coord.x; }
  float East() const { return coord.x + coord.width; }
  /// Each setter moves one edge and keeps the opposite one.
  void SetNorth(float value) { coord.height = value - coord.y; }
  void SetSouth(float value);
  void SetWest(float value);
  void SetEast(float value) { coord.width = value - coord.x; }
  GpsCoord Center() const { return {coord.y + coord.height / 2, coord.x + coord.width / 2}; }
  Rect ToRect() const { return coord; }

  /// A box whose east edge lies past 180 holds the longitudes beyond the antimeridian too, counted on from 180.
  bool Contains(GpsCoord c) const { return Contains(c.latitude, c.longitude); }
  bool Contains(float lat, float lon) const;
  /// Boxes that only share an edge do not overlap. Longitudes past 180 count as for `Contains`.
  bool Overlaps(const GpsBox& b) const;
  /// The common part; disjoint boxes give a negative width or height.
  static GpsBox Intersect(const GpsBox& b1, const GpsBox& b2);

  bool operator==(const GpsBox&) const = default;
  static void Describe(TypeBuilder<GpsBox>& type);
};

/// Degrees east from a map's first corner to its second: the plain difference, save that a second corner more than
/// half the earth's longitudes west of the first lies on past the antimeridian. A map may span the whole earth.
float SpanEast(float fromLongitude, float toLongitude);
/// Degrees east from a map's first corner to `longitude`, on a map that spans `span` degrees: counted the short way
/// round from the map's middle, so that a longitude on the map lies between 0 and `span`.
float EastOnMap(float fromLongitude, float span, float longitude);
/// The great-circle distance in kilometres.
float HaversineDistance(GpsCoord point1, GpsCoord point2);
/// The initial bearing in degrees from `point1` towards `point2`: 0 north, 90 east, -180..180.
float bearingTo(GpsCoord point1, GpsCoord point2);
/// In degrees, -180..180, positive when `b` lies counter-clockwise of `a`; 0 when either is zero.
float SignedAngle(Vec2 a, Vec2 b);
/// The point reached from `start` after `kilometres` along the great circle that leaves it at `bearing` degrees.
GpsCoord Destination(GpsCoord start, float bearing, float kilometres);

}  // namespace GPS

/// Ties coordinates to a scene through two reference objects that stand at `coordA` and `coordB`. Positions are
/// placed in the horizontal plane through `pointA`. The two coordinates must differ, or the scale is not finite.
struct CoordMapping {
  Ref<SceneObject> pointA;
  GPS::GpsCoord coordA;
  Ref<SceneObject> pointB;
  GPS::GpsCoord coordB;

  /// Kilometres between the two coordinates.
  float GpsDistance() const;
  /// World units between the two reference objects.
  float WorldDistance() const;
  /// Degrees from geographic north to the scene's forward axis. Only the horizontal part of the line from A to B
  /// counts, so references at different heights keep north where it is.
  float Gps2WorldBearingOffsetAngle() const;
  Vec3 GpsCoord2WorlPosition(GPS::GpsCoord coordLambda) const;
  /// The inverse of `GpsCoord2WorlPosition`, about `worldUp`: a point above or below the plane reads as the point
  /// of the plane beneath it.
  GPS::GpsCoord WorlPosition2GpsCoord(Vec3 worldPosition, Vec3 worldUp = kUp) const;

  static void Describe(TypeBuilder<CoordMapping>& type);
};

}  // namespace veltora
