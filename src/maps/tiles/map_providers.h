#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

// Where map tiles come from. No service is built in: an author gives each service's address, with its scheme, and
// the two access tokens, in a `MapTileSettings` asset.
namespace veltora {

/// The addresses of the tile services ("https://tiles.example.org", no trailing slash) and their access tokens.
/// Tokens go only to https addresses unless `tokensOverHttp` is set, which is for a test server on this machine.
class MapTileSettings final : public DataAsset {
 public:
  std::string osmTileAddress;
  std::string cycleTileAddress;
  std::string arcGisAddress;
  std::string bingAddress;
  std::string mapBoxAddress;
  std::string bingToken;    ///< 64 letters and digits.
  std::string mapBoxToken;  ///< Two letters, a dot, 63 characters, a dot, 22 characters.
  bool tokensOverHttp = false;

  static void Describe(TypeBuilder<MapTileSettings>& type);
};

/// Builds the address of each tile of one service.
class AVeltoraMapProvider {
 public:
  struct TileInfo {
    std::string url;
    /// The tile's place in the area: past the last column, or before the first, across the antimeridian, where the
    /// address is that of the column it stands for.
    std::int64_t x = 0, y = 0;
    int zoom = 0;
  };

  virtual ~AVeltoraMapProvider() = default;

  virtual std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const = 0;
  /// The edge of its tiles in pixels.
  virtual int TileResolution() const { return 256; }
  /// Why no tile can be asked for, or "" when they can.
  std::string Problem() const;
  /// An address fit for a log line: without the token.
  std::string Redacted(std::string_view url) const;
  /// Text form of a tile for log lines, without the token.
  std::string TileText(const TileInfo& tile) const;

  /// The tiles around the point, column by column. None, after an error line, when the provider has a problem.
  std::vector<TileInfo> GetTiles(double latitude, double longitude, double sizeInMeter, int zoomLevel) const;

 protected:
  /// `address` is the service's; a token, when there is one, is sent only as the settings allow.
  AVeltoraMapProvider(std::string name, std::string address, std::string token, bool tokensOverHttp);
  /// The address, without scheme checks, and the template behind it.
  std::string Address() const { return address_; }

 private:
  std::string name_;
  std::string address_;
  std::string token_;
  bool tokensOverHttp_ = false;
};

class OsmMapProvider final : public AVeltoraMapProvider {
 public:
  enum class OsmServer { tileA, cycleTileA };

  OsmMapProvider(OsmServer server, const MapTileSettings& settings);
  std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;

  std::string currentServer;  ///< The template; empty for a server that is not in the list.
};

class ArcGisMapProvider final : public AVeltoraMapProvider {
 public:
  explicit ArcGisMapProvider(const MapTileSettings& settings);
  std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;

  std::string currentServer;
};

class BingMapProvider final : public AVeltoraMapProvider {
 public:
  enum class BingServer { areal, road };

  BingMapProvider(BingServer server, const MapTileSettings& settings);
  std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;

  std::string currentUrl;
};

class MapBoxProvider final : public AVeltoraMapProvider {
 public:
  enum class MapBoxServer { light_v10, dark_v10, streets_v11, outdoors_v11, satellite_v9, satellite_streets_v11 };

  MapBoxProvider(MapBoxServer server, const MapTileSettings& settings);
  std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;
  int TileResolution() const override { return 512; }

  std::string currentServer;
};

}  // namespace veltora
