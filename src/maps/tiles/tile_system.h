#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Spherical Mercator tiles: global pixels grow east and south from the north-west corner of the world, tiles are
// square, and a quadkey has one digit for each level. The tile edge is one value for the running application, set
// by the last provider chosen (256 until then); every computation below uses it. Main thread only.
namespace veltora::TileSystem {

inline constexpr double EarthRadius = 6378137;
inline constexpr double MinLatitude = -85.05112878;
inline constexpr double MaxLatitude = 85.05112878;
inline constexpr double MinLongitude = -180;
inline constexpr double MaxLongitude = 180;
/// The deepest level: beyond it the world no longer fits 64-bit pixel coordinates with any tile edge we use.
inline constexpr int MaxLevel = 30;

struct PixelXY {
  std::int64_t x = 0, y = 0;
  bool operator==(const PixelXY&) const = default;
};
using TileXY = PixelXY;

struct LatLong {
  double latitude = 0, longitude = 0;
};

/// In global pixels, from its north-west corner.
struct PixelRect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;

  std::int64_t XMax() const { return x + width; }
  std::int64_t YMax() const { return y + height; }
  bool operator==(const PixelRect&) const = default;
  std::string ToString() const;
};

struct TileBounds {
  std::int64_t tileXmin = 0, tileYmin = 0, tileXmax = 0, tileYmax = 0;
};

struct QuadKeyTile {
  std::int64_t tileX = 0, tileY = 0;
  int levelOfDetail = 0;
};

/// The edge of one tile in pixels.
int TileResolution();
/// Only a positive edge is taken.
void SetTileResolution(int pixels);

/// Works with bounds in either order; a value that is no number gives the lower bound.
double Clip(double n, double minValue, double maxValue);
/// The width and height of the world in pixels. A level outside 0 to `MaxLevel` is brought inside it.
std::uint64_t MapSize(int levelOfDetail);
/// Metres per pixel.
double GroundResolution(double latitude, int levelOfDetail);
/// 1 : this, on a screen of `screenDpi`.
double MapScale(double latitude, int levelOfDetail, double screenDpi);
PixelXY LatLongToPixelXY(double latitude, double longitude, int levelOfDetail);
LatLong PixelXYToLatLong(std::int64_t pixelX, std::int64_t pixelY, int levelOfDetail);
TileXY PixelXYToTileXY(std::int64_t pixelX, std::int64_t pixelY);
PixelXY TileXYToPixelXY(std::int64_t tileX, std::int64_t tileY);
std::string TileXYToQuadKey(std::int64_t tileX, std::int64_t tileY, int levelOfDetail);
/// Throws `Error` "Invalid QuadKey digit sequence." for a digit other than 0 to 3, or too many of them.
QuadKeyTile QuadKeyToTileXY(std::string_view quadKey);

/// The coarsest level, 1 to 23, whose pixels at that latitude are at most `groundResolution` metres.
int GetLevelOfDetail(double latitude, double groundResolutionInMeterPerPixel);
/// The square of `sizeInMeter` around the point.
PixelRect GetPixelRect(double latitude, double longitude, double sizeInMeter, int levelOfDetail);
PixelRect GetTileRect(std::int64_t tileX, std::int64_t tileY);
/// The tiles that `GetPixelRect` touches, both ends included. Across the antimeridian the columns run on past the
/// last one or before the first (see `WrapColumn`); the rows keep to the map.
TileBounds GetBounds(double latitude, double longitude, double sizeInMeter, int levelOfDetail);
/// The column of the map that a column past either end of it stands for, across the antimeridian.
std::int64_t WrapColumn(std::int64_t tileX, int levelOfDetail);
/// Where the first tile's north-west corner lies from the point, in pixels.
PixelXY GetTilesOffset(double latitude, double longitude, double sizeInMeter, int levelOfDetail);

}  // namespace veltora::TileSystem
