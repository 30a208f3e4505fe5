/*
 * Converts between latitude and longitude, global pixels, tile numbers and quadkeys, and works out
 * which tiles an area needs. `GetPixelRect` places a square around the projected point,
 * `GetBounds` turns it into tiles, and `GetTilesOffset` tells where the first of them lies. The
 * tile edge is shared state read afresh by each computation, so pixel and tile numbers obtained
 * before `SetTileResolution` do not match those obtained after it. Levels, latitudes and
 * longitudes out of range are clamped, while a malformed quadkey throws.
 */
#include "maps/tiles/tile_system.h"

#include <numbers>

#include "engine/core/log.h"
#include "engine/core/slots.h"

namespace veltora::TileSystem {
namespace {

struct Resolution {
  int pixels = 256;
};

constexpr double kPi = std::numbers::pi;

int Level(int levelOfDetail) { return std::clamp(levelOfDetail, 0, MaxLevel); }

/// Rounds to the nearest pixel and keeps it on the map.
std::int64_t ToPixel(double position, std::uint64_t mapSize) {
  const double size = static_cast<double>(mapSize);
  // The cast truncates, so adding 0.5 rounds to nearest. On a map of 256 pixels, position 1 gives
  // 256.5, which the upper bound brings back to 255, the last pixel.
  return static_cast<std::int64_t>(Clip(position * size + 0.5, 0, size - 1));
}

}  // namespace

std::string PixelRect::ToString() const {
  return fmt::format("(x:{}, y:{}, width:{}, height:{})", x, y, width, height);
}

int TileResolution() {
  const Resolution* resolution = FindSlot<Resolution>();
  return resolution ? resolution->pixels : Resolution().pixels;
}

void SetTileResolution(int pixels) {
  if (pixels > 0) {
    Slot<Resolution>().pixels = pixels;
  } else {
    LogError("A tile edge of {} pixels is not possible", pixels);
  }
}

double Clip(double n, double minValue, double maxValue) {
  // What is no number goes to the lower bound, so that nothing downstream converts it to an integer.
  if (std::isnan(n)) return std::min(minValue, maxValue);
  return std::min(std::max(n, std::min(minValue, maxValue)), std::max(minValue, maxValue));
}

std::uint64_t MapSize(int levelOfDetail) {
  // Widened before the shift, as 256 << 30 needs 39 bits. At level 3 the world is 256 << 3 = 2048
  // pixels wide.
  return static_cast<std::uint64_t>(TileResolution()) << Level(levelOfDetail);
}

double GroundResolution(double latitude, int levelOfDetail) {
  latitude = Clip(latitude, MinLatitude, MaxLatitude);
  return std::cos(latitude * kPi / 180) * 2 * kPi * EarthRadius / static_cast<double>(MapSize(levelOfDetail));
}

double MapScale(double latitude, int levelOfDetail, double screenDpi) {
  return GroundResolution(latitude, levelOfDetail) * screenDpi / 0.0254;
}

PixelXY LatLongToPixelXY(double latitude, double longitude, int levelOfDetail) {
  latitude = Clip(latitude, MinLatitude, MaxLatitude);
  longitude = Clip(longitude, MinLongitude, MaxLongitude);
  const double x = (longitude + 180) / 360;
  // The clipped latitude keeps the sine short of 1 and -1, where the logarithm below would run to
  // infinity. The equator gives log(1) = 0, so y = 0.5, the middle of the map.
  const double sinLatitude = std::sin(latitude * kPi / 180);
  const double y = 0.5 - std::log((1 + sinLatitude) / (1 - sinLatitude)) / (4 * kPi);
  const std::uint64_t mapSize = MapSize(levelOfDetail);
  return {ToPixel(x, mapSize), ToPixel(y, mapSize)};
}

LatLong PixelXYToLatLong(std::int64_t pixelX, std::int64_t pixelY, int levelOfDetail) {
  const auto mapSize = static_cast<double>(MapSize(levelOfDetail));
  const double x = Clip(static_cast<double>(pixelX), 0, mapSize - 1) / mapSize - 0.5;
  const double y = 0.5 - Clip(static_cast<double>(pixelY), 0, mapSize - 1) / mapSize;
  return {90 - 360 * std::atan(std::exp(-y * 2 * kPi)) / kPi, 360 * x};
}

TileXY PixelXYToTileXY(std::int64_t pixelX, std::int64_t pixelY) {
  return {pixelX / TileResolution(), pixelY / TileResolution()};
}

PixelXY TileXYToPixelXY(std::int64_t tileX, std::int64_t tileY) {
  return {tileX * TileResolution(), tileY * TileResolution()};
}

std::string TileXYToQuadKey(std::int64_t tileX, std::int64_t tileY, int levelOfDetail) {
  std::string quadKey;
  for (int i = Level(levelOfDetail); i > 0; --i) {
    char digit = '0';
    // Digits run from the highest bit down. Tile (3, 5) at level 3 is 011 and 101 in binary, which
    // gives 2, 1 and 3: "213". Bits above the level are left out.
    const std::int64_t mask = std::int64_t{1} << (i - 1);
    if ((tileX & mask) != 0) ++digit;
    if ((tileY & mask) != 0) digit += 2;
    quadKey += digit;
  }
  return quadKey;
}

QuadKeyTile QuadKeyToTileXY(std::string_view quadKey) {
  if (quadKey.size() > static_cast<std::size_t>(MaxLevel)) throw Error("Invalid QuadKey digit sequence.");
  QuadKeyTile tile{.levelOfDetail = static_cast<int>(quadKey.size())};
  for (int i = tile.levelOfDetail; i > 0; --i) {
    const std::int64_t mask = std::int64_t{1} << (i - 1);
    switch (quadKey[tile.levelOfDetail - i]) {
      case '0':
        break;
      case '1':
        tile.tileX |= mask;
        break;
      case '2':
        tile.tileY |= mask;
        break;
      case '3':
        tile.tileX |= mask;
        tile.tileY |= mask;
        break;
      default:
        throw Error("Invalid QuadKey digit sequence.");
    }
  }
  return tile;
}

int GetLevelOfDetail(double latitude, double groundResolutionInMeterPerPixel) {
  const double c = std::cos(Clip(latitude, MinLatitude, MaxLatitude) * kPi / 180);
  // Solves `GroundResolution` for the level and rounds up to the finer one. At the equator with
  // 256-pixel tiles, 1 metre per pixel gives log2(156543) = 17.26, so level 18, about 0.6 metres
  // per pixel.
  const double level =
      std::ceil(std::log2(c * 2 * kPi * EarthRadius / groundResolutionInMeterPerPixel / TileResolution()));
  // A resolution of zero asks for the finest level; a negative one, or one that is no number, for the coarsest.
  if (std::isnan(level)) return 1;
  return static_cast<int>(Clip(level, 1, 23));
}

PixelRect GetPixelRect(double latitude, double longitude, double sizeInMeter, int levelOfDetail) {
  const PixelXY centre = LatLongToPixelXY(latitude, longitude, levelOfDetail);
  // Clipped to the map's width before the cast, so a huge size cannot overflow it. On the equator
  // at level 17 with 256-pixel tiles, 2000 metres give 1000 / 1.194, truncated to 837, and a
  // square of 1674.
  const double half = Clip(sizeInMeter * 0.5 / GroundResolution(latitude, levelOfDetail), 0,
                           static_cast<double>(MapSize(levelOfDetail)));
  const auto h = static_cast<std::int64_t>(std::isnan(half) ? 0 : half);
  return {centre.x - h, centre.y - h, 2 * h, 2 * h};
}

PixelRect GetTileRect(std::int64_t tileX, std::int64_t tileY) {
  const PixelXY corner = TileXYToPixelXY(tileX, tileY);
  return {corner.x, corner.y, TileResolution(), TileResolution()};
}

TileBounds GetBounds(double latitude, double longitude, double sizeInMeter, int levelOfDetail) {
  const PixelRect r = GetPixelRect(latitude, longitude, sizeInMeter, levelOfDetail);
  const TileXY min = PixelXYToTileXY(r.x, r.y), max = PixelXYToTileXY(r.XMax(), r.YMax());
  // An area across the antimeridian goes on into the columns of the other side: west of the first column lies the
  // last one. North of the first row and south of the last there is no map, so the rows stop there.
  const auto column = [](std::int64_t pixelX) {
    // Rounds down, not towards zero: -1 / 256 is 0, which does not multiply back to -1, so the
    // column is -1; -256 divides exactly and stays -1.
    const std::int64_t tile = pixelX / TileResolution();
    return pixelX < 0 && tile * TileResolution() != pixelX ? tile - 1 : tile;
  };
  const auto lastRow = static_cast<std::int64_t>(MapSize(levelOfDetail) / TileResolution()) - 1;
  return {column(r.x), std::clamp<std::int64_t>(min.y, 0, lastRow), column(r.XMax()),
          std::clamp<std::int64_t>(max.y, 0, lastRow)};
}

std::int64_t WrapColumn(std::int64_t tileX, int levelOfDetail) {
  const auto columns = static_cast<std::int64_t>(MapSize(levelOfDetail) / TileResolution());
  // The remainder takes the sign of the dividend. With 4 columns at level 2, 4 wraps to 0, and -1
  // stays -1 until the next line makes it 3.
  const std::int64_t wrapped = tileX % columns;
  return wrapped < 0 ? wrapped + columns : wrapped;
}

PixelXY GetTilesOffset(double latitude, double longitude, double sizeInMeter, int levelOfDetail) {
  const TileBounds bounds = GetBounds(latitude, longitude, sizeInMeter, levelOfDetail);
  // The column is used unwrapped, so the corner stays beside the centre across the antimeridian.
  // Both parts of the offset are zero or negative.
  const PixelXY corner = TileXYToPixelXY(bounds.tileXmin, bounds.tileYmin);
  const PixelXY centre = LatLongToPixelXY(latitude, longitude, levelOfDetail);
  return {corner.x - centre.x, corner.y - centre.y};
}

}  // namespace veltora::TileSystem
