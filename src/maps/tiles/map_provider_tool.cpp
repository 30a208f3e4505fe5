/*
 * Stitches the map tiles of an area into one picture and writes it as a PNG. The download routine
 * makes a provider, lists its tiles, takes each picture from the cache it was given or through
 * `AreaTiles`, which calls `DownloadTile`, and copies the part inside the area into place.
 * `GetMapProvider` also sets the tile system's shared resolution, so a provider is made before
 * levels and rectangles are worked out. A tile that cannot be had is logged and passed over, and
 * the picture is still written.
 */
#include "maps/tiles/map_provider_tool.h"

#include "engine/net/fetch.h"
#include "engine/net/http_message.h"
#include "engine/system/folders.h"

namespace veltora::VeltoraMapProviderTool {
using TileSystem::PixelRect;

// Compares addresses only, so an address stored with a null picture counts as held, although `Get`
// gives null for it.
bool MapCacheSystem::Has(const std::string& url) const {
  return std::ranges::find(entries_, url, &decltype(entries_)::value_type::first) != entries_.end();
}

// Reading does not move the entry, so its age counts from when it was added and not from its last
// use. The caller shares ownership: the picture lives on if the entry is dropped meanwhile.
std::shared_ptr<const Bitmap> MapCacheSystem::Get(const std::string& url) const {
  const auto found = std::ranges::find(entries_, url, &decltype(entries_)::value_type::first);
  return found == entries_.end() ? nullptr : found->second;
}

// Entries stand in order of first arrival, so the front one is the oldest. With a size of 2,
// adding A, B and C leaves B and C. A size of 0 or less holds nothing: the new entry is erased
// again at once.
void MapCacheSystem::Add(const std::string& url, std::shared_ptr<const Bitmap> tile) {
  const auto found = std::ranges::find(entries_, url, &decltype(entries_)::value_type::first);
  if (found != entries_.end()) {
    found->second = std::move(tile);
  } else {
    entries_.emplace_back(url, std::move(tile));
  }
  while (!entries_.empty() && std::ssize(entries_) > std::max(cacheSize_, 0)) entries_.erase(entries_.begin());
}

// The last provider made decides the resolution for the tile arithmetic that follows, whoever
// asked for it.
std::unique_ptr<AVeltoraMapProvider> GetMapProvider(MapProvider mp, const MapTileSettings& settings) {
  std::unique_ptr<AVeltoraMapProvider> provider;
  switch (mp) {
    case MapProvider::osmRoad:
      provider = std::make_unique<OsmMapProvider>(OsmMapProvider::OsmServer::tileA, settings);
      break;
    case MapProvider::osmCycle:
      provider = std::make_unique<OsmMapProvider>(OsmMapProvider::OsmServer::cycleTileA, settings);
      break;
    case MapProvider::ArcGis:
      provider = std::make_unique<ArcGisMapProvider>(settings);
      break;
    case MapProvider::bingAreal:
      provider = std::make_unique<BingMapProvider>(BingMapProvider::BingServer::areal, settings);
      break;
    case MapProvider::bingRoad:
      provider = std::make_unique<BingMapProvider>(BingMapProvider::BingServer::road, settings);
      break;
    case MapProvider::MapBoxLight_v10:
    case MapProvider::MapBoxDark_v10:
    case MapProvider::MapBoxStreets_v11:
    case MapProvider::MapBoxOutdoors_v11:
    case MapProvider::MapBoxSatellite_v9:
    case MapProvider::MapBoxSatellite_streets_v11:
      // Both enumerations list the styles in the same order, so subtracting the first one gives
      // the matching server: `MapBoxStreets_v11` is 7, less 5 gives 2, which is `streets_v11`. A
      // style added to one list must go to the same place in the other.
      provider =
          std::make_unique<MapBoxProvider>(static_cast<MapBoxProvider::MapBoxServer>(
                                               static_cast<int>(mp) - static_cast<int>(MapProvider::MapBoxLight_v10)),
                                           settings);
      break;
  }
  // Reached with null only for a value outside the enumeration. Returning here leaves the tile
  // system's resolution as it was.
  if (!provider) {
    LogError("There is no map provider {}", static_cast<int>(mp));
    return provider;
  }
  TileSystem::SetTileResolution(provider->TileResolution());
  return provider;
}

// Nothing is scaled: where the two rectangles differ in size, the smaller width and height count.
// Positions stay 64 bits wide until they are known to lie inside both pictures, and only then
// become `int`.
void CopyTexture(Bitmap& dst, PixelRect rDst, const Bitmap& src, PixelRect rSrc) {
  const std::int64_t width = std::min(rDst.width, rSrc.width), height = std::min(rDst.height, rSrc.height);
  for (std::int64_t row = 0; row < height; ++row) {
    const std::int64_t fromY = rSrc.y + row, toY = rDst.y + row;
    if (fromY < 0 || fromY >= src.Height() || toY < 0 || toY >= dst.Height()) continue;
    for (std::int64_t column = 0; column < width; ++column) {
      const std::int64_t fromX = rSrc.x + column, toX = rDst.x + column;
      if (fromX < 0 || fromX >= src.Width() || toX < 0 || toX >= dst.Width()) continue;
      dst.At(static_cast<int>(toX), static_cast<int>(toY)) = src.At(static_cast<int>(fromX), static_cast<int>(fromY));
    }
  }
}

void CombineTexture(Bitmap& destination, int x, int y, int size, const Bitmap& sText, ScaleFilter filter) {
  if (size <= 0) return;
  destination.Paste(Scaled(sText, size, size, filter), x, y);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap. Spans of 256
// starting at 0 and at 200 have 56 pixels in common, from 200 on.
PixelRect IntersectRect(const PixelRect& r1, const PixelRect& r2) {
  if (r1.x < r2.XMax() && r2.x < r1.XMax() && r1.y < r2.YMax() && r2.y < r1.YMax()) {
    const std::int64_t x = std::max(r1.x, r2.x), y = std::max(r1.y, r2.y);
    return {x, y, std::min(r1.XMax(), r2.XMax()) - x, std::min(r1.YMax(), r2.YMax()) - y};
  }
  return {};
}

// The parameters are taken by value because the coroutine needs them after the wait, when a
// caller's own objects may be gone.
Task<std::shared_ptr<const Bitmap>> DownloadTile(std::shared_ptr<const AVeltoraMapProvider> provider,
                                                 AVeltoraMapProvider::TileInfo tile) {
  const HttpResponse answer = co_await Fetch(tile.url);
  // An empty `error` means that all is well so far. The first check to fail fills it, and the
  // later ones are then skipped.
  std::string error = answer.IsSuccess() ? std::string() : answer.error;
  // Some servers answer a tile they lack, or a request over their limits, with nothing or with a page of their own.
  if (error.empty() && answer.body.empty()) {
    error = fmt::format("the server sent no picture (HTTP {})", answer.status);
  } else if (error.empty() && IsWebPage(answer.Header("Content-Type"), std::string_view(answer.body).substr(0, 512))) {
    error = "the server sent a web page in place of a picture";
  }
  std::shared_ptr<const Bitmap> picture;
  if (error.empty()) {
    // An `Error` thrown while decoding becomes the text of the log line, so one unreadable tile
    // does not end the whole area.
    try {
      auto decoded = std::make_shared<Bitmap>(DecodeImage(answer.body));
      const int edge = provider->TileResolution();
      // Stitching works out its offsets from the provider's tile edge, so a picture of another
      // size would supply the wrong part.
      if (decoded->Width() == edge && decoded->Height() == edge) {
        picture = std::move(decoded);
      } else {
        error = fmt::format("the picture is {} x {} pixels where a tile has {} x {}", decoded->Width(),
                            decoded->Height(), edge, edge);
      }
    } catch (const Error& unreadable) {
      error = unreadable.what();
    }
  }
  if (!error.empty()) LogError("Error for tile : {} ---> {}", provider->TileText(tile), error);
  co_return picture;
}

// Counts the tiles for each address. In an area that comes round to the same column, an address
// may stand there twice and so starts at 2.
AreaTiles::AreaTiles(std::shared_ptr<const AVeltoraMapProvider> provider,
                     const std::vector<AVeltoraMapProvider::TileInfo>& tiles)
    : provider_(std::move(provider)) {
  for (const AVeltoraMapProvider::TileInfo& tile : tiles) ++uses_[tile.url];
}

// For an address counted twice, the first call lowers the count to 1, downloads and keeps the
// picture; the second lowers it to 0, takes the kept picture and lets it go. The object must
// outlive the task, which uses its maps after the wait.
Task<std::shared_ptr<const Bitmap>> AreaTiles::Picture(AVeltoraMapProvider::TileInfo tile) {
  const auto left = [this, &tile] {
    const auto found = uses_.find(tile.url);
    return found == uses_.end() ? std::size_t{0} : found->second;
  };
  // The test for 0 keeps the unsigned count from wrapping round when an address is asked for more
  // often than it was listed.
  if (const auto found = uses_.find(tile.url); found != uses_.end() && found->second > 0) --found->second;
  std::shared_ptr<const Bitmap> picture;
  // A null picture kept here is a known failure and is handed out again without another download.
  if (const auto known = pictures_.find(tile.url); known != pictures_.end()) {
    picture = known->second;
  } else {
    picture = co_await DownloadTile(provider_, tile);
  }
  if (left() > 0) {
    pictures_.insert_or_assign(tile.url, picture);
  } else {
    pictures_.erase(tile.url);
  }
  co_return picture;
}

Path MapPicturePath() { return DataFolder().parent_path() / "__Builds" / "LocalisationMap" / "map.png"; }

Routine DlMapTextureCoroutine(Ref<Texture> tex, MapProvider mp, double latitude, double longitude, double sizeInMeter,
                              Ref<MapTileSettings> settings, std::shared_ptr<MapCacheSystem> cache) {
  // Made for its effect on the tile resolution and to stop at an unknown kind; the routine called
  // below makes its own.
  if (const std::unique_ptr<AVeltoraMapProvider> provider = GetMapProvider(mp, *settings)) {
    const int width = tex ? tex->Width() : 1024;
    // The level follows from the metres each pixel must cover: 2048 m on a texture 1024 pixels
    // wide is 2 m per pixel. A width of 0 counts as 1, which avoids a division by zero.
    co_await DlMapTextureCoroutine(tex, mp, latitude, longitude,
                                   TileSystem::GetLevelOfDetail(latitude, sizeInMeter / std::max(width, 1)),
                                   sizeInMeter, settings, cache);
  }
}

Routine DlMapTextureCoroutine(Ref<Texture> tex, MapProvider mp, double latitude, double longitude, int levelOfDetail,
                              double sizeInMeter, Ref<MapTileSettings> settings,
                              std::shared_ptr<MapCacheSystem> cache) {
  const std::shared_ptr<const AVeltoraMapProvider> provider = GetMapProvider(mp, *settings);
  if (!provider) co_return;
  const PixelRect mapRect = TileSystem::GetPixelRect(latitude, longitude, sizeInMeter, levelOfDetail);
  LogInfo("MapRect : {}", mapRect.ToString());
  // Dividing the limit by the width tests the pixel count without a product that could overflow.
  if (mapRect.width <= 0 || mapRect.height > Bitmap::kMaxPixels / std::max<std::int64_t>(mapRect.width, 1)) {
    LogError("A map picture of {} x {} pixels cannot be made: choose a smaller area or a coarser level", mapRect.width,
             mapRect.height);
    co_return;
  }
  Bitmap map(static_cast<int>(mapRect.width), static_cast<int>(mapRect.height));
  const std::vector<AVeltoraMapProvider::TileInfo> tiles =
      provider->GetTiles(latitude, longitude, sizeInMeter, levelOfDetail);
  const int edge = provider->TileResolution();
  AreaTiles area(provider, tiles);
  std::size_t had = 0;

  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const AVeltoraMapProvider::TileInfo& tile = tiles[i];
    LogInfo("Downloading : {}/{} -> {}", i + 1, tiles.size(), provider->Redacted(tile.url));
    std::shared_ptr<const Bitmap> picture = cache ? cache->Get(tile.url) : nullptr;
    if (!picture) picture = co_await area.Picture(tile);
    if (!picture) {
      LogError("Error no texture found for tile : {}", provider->TileText(tile));
      continue;
    }
    ++had;
    // `tile.x` is the place in the area and not the wrapped column, so tiles beyond the
    // antimeridian land beside their neighbours.
    const PixelRect t = TileSystem::GetTileRect(tile.x, tile.y);
    const PixelRect r = IntersectRect(t, mapRect);
    LogInfo("{}", r.ToString());
    LogInfo("Map offset ({}, {})", mapRect.x, mapRect.y);
    LogInfo("Map {} x {}", map.Width(), map.Height());
    // Global pixels run downwards and picture rows upwards, hence the flips.
    PixelRect destination{r.x - mapRect.x, map.Height() - (r.y - mapRect.y) - r.height, r.width, r.height};
    // Keeps the rectangle inside the picture. The inner `max` holds the upper bound at 0 or more,
    // since `std::clamp` must not get a bound below the lower one.
    destination.x = std::clamp<std::int64_t>(destination.x, 0, std::max<std::int64_t>(map.Width() - r.width, 0));
    destination.y = std::clamp<std::int64_t>(destination.y, 0, std::max<std::int64_t>(map.Height() - r.height, 0));
    // If the top 100 rows of a 256 pixel tile lie above the area, 156 rows remain, and 256 - (100
    // + 156) = 0 makes the copy start at the tile's bottom row.
    CopyTexture(map, destination, *picture, {r.x - t.x, edge - (r.y - t.y + r.height), r.width, r.height});
  }

  // A server that has none of the area's tiles, as at a level finer than it keeps, leaves the picture blank.
  if (had == 0 && !tiles.empty()) {
    LogError("None of the {} tiles of the area could be had: the map picture is empty", tiles.size());
  }
  const Path file = MapPicturePath();
  CreateFolder(file.parent_path());
  WriteFile(file, EncodePng(map));
  LogInfo("The map picture is in {}", file.string());
  if (tex) {
    // The present pixels are read first because the map covers a square of the texture's width: a
    // taller texture keeps its rows above that.
    Bitmap pixels = tex->ReadPixels();
    CombineTexture(pixels, 0, 0, tex->Width(), map);
    tex->SetPixels(std::move(pixels));
  }
}

}  // namespace veltora::VeltoraMapProviderTool
