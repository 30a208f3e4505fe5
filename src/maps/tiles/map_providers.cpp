/*
 * Turns the author's tile settings into tile addresses for four services. Each constructor puts
 * the service's address and a path with placeholders together into a template, and `TileUrl` fills
 * in column, row and level. `GetTiles` first asks `Problem` whether the settings can be used, then
 * lists the tiles of an area. An empty template marks an unknown style and is passed on as an
 * empty address, which `Problem` reports. Tokens are part of the addresses, so text for the log
 * goes through `Redacted`.
 */
#include "maps/tiles/map_providers.h"

#include "engine/core/type_builder.h"
#include "engine/text/strings.h"
#include "maps/tiles/tile_system.h"

namespace veltora {
namespace {

constexpr std::string_view kHiddenToken = "*****";

/// Fills the column-and-row templates.
std::string FillTemplate(std::string_view urlTemplate, std::int64_t x, std::int64_t y, int zoomLevel) {
  // A placeholder that the template lacks is simply not replaced, and the order of column and row
  // is the template's own affair.
  const std::string level = ReplaceAll(urlTemplate, "{ZOOM_LEVEL}", std::to_string(zoomLevel));
  return ReplaceAll(ReplaceAll(level, "{COLUMN}", std::to_string(x)), "{ROW}", std::to_string(y));
}

/// An empty template stays empty: the choice was not one of the list.
std::string Behind(const std::string& address, std::string_view path) {
  return path.empty() ? std::string() : address + std::string(path);
}

}  // namespace

void MapTileSettings::Describe(TypeBuilder<MapTileSettings>& type) {
  type.Fields(FIELD(osmTileAddress), FIELD(cycleTileAddress), FIELD(arcGisAddress), FIELD(bingAddress),
              FIELD(mapBoxAddress), FIELD(bingToken), FIELD(mapBoxToken), FIELD(tokensOverHttp));
}

AVeltoraMapProvider::AVeltoraMapProvider(std::string name, std::string address, std::string token, bool tokensOverHttp)
    : name_(std::move(name)), address_(std::move(address)), token_(std::move(token)), tokensOverHttp_(tokensOverHttp) {}

// The checks run from the most basic up, and the first that fails gives the text. An empty result
// is the only sign that tiles may be asked for.
std::string AVeltoraMapProvider::Problem() const {
  if (address_.empty()) return fmt::format("No address is set for the {} tiles", name_);
  if (!address_.starts_with("https://") && !address_.starts_with("http://")) {
    return fmt::format("The address of the {} tiles must start with https:// or http://", name_);
  }
  // Tile (0, 0) at level 1 serves as a trial: only whether its address is empty matters, and
  // nothing is downloaded.
  if (TileUrl(0, 0, 1).empty()) return fmt::format("The {} tiles have no such style", name_);
  if (!token_.empty() && !address_.starts_with("https://") && !tokensOverHttp_) {
    return fmt::format("The {} tiles need an https address: their token would travel in the clear", name_);
  }
  return {};
}

std::string AVeltoraMapProvider::Redacted(std::string_view url) const {
  // Without a token there is nothing to search for, so the address is returned as it is.
  return token_.empty() ? std::string(url) : ReplaceAll(url, token_, kHiddenToken);
}

std::string AVeltoraMapProvider::TileText(const TileInfo& tile) const {
  return fmt::format("(x:{}, y:{}, zoom:{}, url:{})", tile.x, tile.y, tile.zoom, Redacted(tile.url));
}

std::vector<AVeltoraMapProvider::TileInfo> AVeltoraMapProvider::GetTiles(double latitude, double longitude,
                                                                         double sizeInMeter, int zoomLevel) const {
  std::vector<TileInfo> tiles;
  if (const std::string problem = Problem(); !problem.empty()) {
    LogError("{}", problem);
    return tiles;
  }
  const TileSystem::TileBounds bounds = TileSystem::GetBounds(latitude, longitude, sizeInMeter, zoomLevel);
  // Both bounds are inclusive, so columns 3 to 5 are three columns. At level 2, which has columns
  // 0 to 3, places 4 and 5 get the addresses of columns 0 and 1 but keep their own `x`. Rows are
  // not wrapped.
  for (std::int64_t x = bounds.tileXmin; x <= bounds.tileXmax; ++x) {
    for (std::int64_t y = bounds.tileYmin; y <= bounds.tileYmax; ++y) {
      // The tile keeps its place in the area; its address is that of the column it stands for.
      tiles.push_back({TileUrl(TileSystem::WrapColumn(x, zoomLevel), y, zoomLevel), x, y, zoomLevel});
    }
  }
  return tiles;
}

OsmMapProvider::OsmMapProvider(OsmServer server, const MapTileSettings& settings)
    : AVeltoraMapProvider(server == OsmServer::cycleTileA ? "cycle map" : "OpenStreetMap",
                          server == OsmServer::cycleTileA ? settings.cycleTileAddress : settings.osmTileAddress, "",
                          false) {
  // The base class already holds the address chosen above, so `Address()` can be used here. A
  // value outside the enumeration matches no case and leaves the template empty.
  switch (server) {
    case OsmServer::tileA:
      currentServer = Behind(Address(), "/{ZOOM_LEVEL}/{COLUMN}/{ROW}.png");
      break;
    case OsmServer::cycleTileA:
      currentServer = Behind(Address(), "/cycle/{ZOOM_LEVEL}/{COLUMN}/{ROW}.png");
      break;
  }
}

std::string OsmMapProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
  return currentServer.empty() ? std::string() : FillTemplate(currentServer, x, y, zoomLevel);
}

// In this service's path the row comes before the column, unlike in the OpenStreetMap and Mapbox
// templates.
ArcGisMapProvider::ArcGisMapProvider(const MapTileSettings& settings)
    : AVeltoraMapProvider("ArcGIS", settings.arcGisAddress, "", false),
      currentServer(
          Behind(Address(), "/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/{ZOOM_LEVEL}/{ROW}/{COLUMN}.png")) {}

std::string ArcGisMapProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
  return FillTemplate(currentServer, x, y, zoomLevel);
}

BingMapProvider::BingMapProvider(BingServer server, const MapTileSettings& settings)
    : AVeltoraMapProvider("Bing", settings.bingAddress, settings.bingToken, settings.tokensOverHttp) {
  // The token ends the template, so it is in each address made from it. An unknown server adds
  // nothing, not even the token, which keeps the template empty.
  switch (server) {
    case BingServer::areal:
      currentUrl = Behind(Address(), "/tiles/a{QUAD_KEY}.jpeg?g=854&mkt=fr-FR&token=") + settings.bingToken;
      break;
    case BingServer::road:
      currentUrl = Behind(Address(), "/tiles/r{QUAD_KEY}.jpeg?g=129&mkt=fr-FR&token=") + settings.bingToken;
      break;
  }
}

std::string BingMapProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
  if (currentUrl.empty()) return {};
  // One key stands for column, row and level together, with a digit for each level: column 1 and
  // row 2 at level 2 give "21".
  return ReplaceAll(currentUrl, "{QUAD_KEY}", TileSystem::TileXYToQuadKey(x, y, zoomLevel));
}

MapBoxProvider::MapBoxProvider(MapBoxServer server, const MapTileSettings& settings)
    : AVeltoraMapProvider("Mapbox", settings.mapBoxAddress, settings.mapBoxToken, settings.tokensOverHttp) {
  // The order must match `MapBoxServer`, whose value is the index into this list.
  constexpr std::array kStyles{"light-v10",    "dark-v10",     "streets-v11",
                               "outdoors-v11", "satellite-v9", "satellite-streets-v11"};
  // A negative value becomes a very large unsigned one, so the single comparison below turns away
  // values on both sides of the list.
  const auto index = static_cast<std::size_t>(server);
  if (index < kStyles.size()) {
    // `fmt` turns each doubled brace into a single one, which leaves {ZOOM_LEVEL}, {COLUMN} and
    // {ROW} for `FillTemplate`.
    currentServer = Behind(Address(), fmt::format("/styles/v1/mapbox/{}/tiles/{{ZOOM_LEVEL}}/{{COLUMN}}/{{ROW}}"
                                                  "?access_token=",
                                                  kStyles[index])) +
                    settings.mapBoxToken;
  }
}

std::string MapBoxProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
  return currentServer.empty() ? std::string() : FillTemplate(currentServer, x, y, zoomLevel);
}

}  // namespace veltora
