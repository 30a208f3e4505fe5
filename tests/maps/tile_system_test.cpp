/*
 * Checks the arithmetic between degrees, pixels, tiles and quadkeys, the list of tiles for an
 * area, the addresses the providers build, the tile cache and the cutting of rectangles, all
 * without asking a server. The tile edge, 256 or 512 pixels, is shared state: SetTileResolution
 * and GetMapProvider both set it, and map size, ground resolution, levels and tile numbers follow
 * from it. Such results hold for the edge set last, so the order of lines within a test matters.
 */
#include "maps/tiles/tile_system.h"

#include <gmock/gmock.h>

#include "engine/core/slots.h"
#include "maps/tiles/map_provider_tool.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using namespace TileSystem;

/// Names a service of each kind at example.org, over https, each with its token.
void NameEveryService(MapTileSettings& settings) {
  settings.osmTileAddress = "https://osm.example.org";
  settings.cycleTileAddress = "https://cycle.example.org";
  settings.bingAddress = "https://bing.example.org";
  settings.bingToken = "T0ken";
  settings.mapBoxAddress = "https://styles.example.org";
  settings.mapBoxToken = "pk.abc.def";
}

TEST(TileSystem, QuadKeysHaveOneDigitForEachLevel) {
  // Column 3 is 011 and row 5 is 101 in binary. A digit is the column's bit plus twice the row's,
  // highest bit first: 0 + 2, 1 + 0, 1 + 2.
  EXPECT_EQ(TileXYToQuadKey(3, 5, 3), "213");
  const QuadKeyTile tile = QuadKeyToTileXY("213");
  EXPECT_EQ(tile.tileX, 3);
  EXPECT_EQ(tile.tileY, 5);
  EXPECT_EQ(tile.levelOfDetail, 3);
  EXPECT_EQ(QuadKeyToTileXY("").levelOfDetail, 0);
  // 4 lies past the last digit, a is no digit at all, and the long key has good digits but too
  // many of them.
  for (const char* bad : {"214", "2a", "0000000000000000000000000000000"}) {
    EXPECT_THAT([&] { QuadKeyToTileXY(bad); },
                testing::ThrowsMessage<Error>(testing::StrEq("Invalid QuadKey digit sequence.")))
        << bad;
  }
}

TEST(TileSystem, PixelsAndLevelsFollowTheTileEdge) {
  SlotStore slots;
  // The equator divided by 256: metres per pixel at level 0 with tiles of 256. Level 1 then gives
  // g / 2 and level 2 gives g / 4.
  const double g = 2 * std::numbers::pi * EarthRadius / 256;
  EXPECT_EQ(MapSize(1), 512u);
  // Metres per pixel and the scale at 96 dots per inch, as the published tables of the tile system give them.
  EXPECT_NEAR(GroundResolution(0, 1), 78271.5170, 1e-4);
  EXPECT_NEAR(GroundResolution(60, 1), 78271.5170 / 2, 1e-4);
  EXPECT_NEAR(GroundResolution(90, 1), GroundResolution(MaxLatitude, 1), 1e-9) << "The latitude is clipped";
  EXPECT_NEAR(MapScale(0, 1, 96), 295829355.45, 0.01);
  EXPECT_EQ(LatLongToPixelXY(0, 0, 1), (PixelXY{256, 256}));
  // Both coordinates lie off the map and are clipped to its edge, 511 being the last of 512
  // pixels. Not-a-number below ends at the lower bounds, the west and south edges.
  EXPECT_EQ(LatLongToPixelXY(90, 200, 1), (PixelXY{511, 0}));
  EXPECT_EQ(LatLongToPixelXY(NAN, NAN, 1), (PixelXY{0, 511}));
  // The answer is the coarsest level whose pixel is no larger than the one asked for, held between
  // 1 and 23. g / 3 lies between g / 2 and g / 4, so it takes level 2; at 60 degrees pixels are
  // half as large, so level 1 will do.
  EXPECT_EQ(GetLevelOfDetail(0, g), 1);
  EXPECT_EQ(GetLevelOfDetail(0, g / 3), 2);
  EXPECT_EQ(GetLevelOfDetail(0, g / 4), 2);
  EXPECT_EQ(GetLevelOfDetail(60, g / 3), 1);
  EXPECT_EQ(GetLevelOfDetail(0, 0), 23);
  EXPECT_EQ(GetLevelOfDetail(0, NAN), 1);

  SetTileResolution(512);
  // With an edge of 512 a level's pixels are half the size, so level 1 now gives g / 4 and serves
  // g / 3 as well, while g / 5 needs level 2 with g / 8.
  EXPECT_EQ(GetLevelOfDetail(0, g), 1);
  EXPECT_EQ(GetLevelOfDetail(0, g / 3), 1);
  EXPECT_EQ(GetLevelOfDetail(0, g / 5), 2);
  EXPECT_EQ(MapSize(23), std::uint64_t{1} << 32);
  EXPECT_EQ(PixelXYToTileXY(1023, 1024), (TileXY{1, 2}));
  EXPECT_EQ(GetTileRect(1, 2), (PixelRect{512, 1024, 512, 512}));

  // Every pixel's corner reads back as the same pixel, at every level.
  for (int level : {1, 12, 23}) {
    const PixelXY pixel = LatLongToPixelXY(46.5, 2.5, level);
    const LatLong back = PixelXYToLatLong(pixel.x, pixel.y, level);
    EXPECT_EQ(LatLongToPixelXY(back.latitude, back.longitude, level), pixel) << level;
  }
}

TEST(TileSystem, ThePolesAndTheDateLineStayOnTheMapAtBothEndsOfTheZoom) {
  SlotStore slots;
  for (const int level : {0, 1, 23}) {
    SCOPED_TRACE(level);
    const auto last = static_cast<std::int64_t>(MapSize(level)) - 1;
    const PixelXY northWest = LatLongToPixelXY(90, -180, level), southEast = LatLongToPixelXY(-90, 180, level);
    EXPECT_EQ(northWest, (PixelXY{0, 0}));
    EXPECT_EQ(southEast, (PixelXY{last, last}));
    EXPECT_EQ(PixelXYToTileXY(southEast.x, southEast.y), (TileXY{last / 256, last / 256}));
    // The last column and row are 2^level - 1, all ones in binary, so the key is a run of threes,
    // and empty at level 0.
    EXPECT_EQ(TileXYToQuadKey(last / 256, last / 256, level), std::string(level, '3'));
    const LatLong corner = PixelXYToLatLong(0, 0, level);
    EXPECT_NEAR(corner.latitude, MaxLatitude, 1e-8);
    EXPECT_DOUBLE_EQ(corner.longitude, -180);
  }
  // A ground resolution that a level gives exactly asks for that level, not the next finer one.
  for (int level = 1; level <= 23; ++level) {
    for (const double latitude : {0.0, 45.0, -60.0, 85.0, 90.0}) {
      EXPECT_EQ(GetLevelOfDetail(latitude, GroundResolution(latitude, level)), level) << latitude;
      EXPECT_EQ(GetLevelOfDetail(latitude, GroundResolution(latitude, level) * 0.999), std::min(level + 1, 23))
          << latitude;
    }
  }
}

TEST(TileSystem, TilesAreListedColumnByColumn) {
  SlotStore slots;
  // The corner shared by tiles 10 and 11 across and 20 and 21 down, at level 5, with a square of 20 pixels round it.
  const LatLong corner = PixelXYToLatLong(std::int64_t{11} * 256, std::int64_t{21} * 256, 5);
  const double size = 20 * GroundResolution(corner.latitude, 5);
  MapTileSettings settings;
  settings.osmTileAddress = "https://tiles.example.org";
  settings.arcGisAddress = "https://topo.example.org";
  std::vector<std::string> urls;
  for (const auto& tile : OsmMapProvider(OsmMapProvider::OsmServer::tileA, settings)
                              .GetTiles(corner.latitude, corner.longitude, size, 5)) {
    urls.push_back(tile.url);
  }
  EXPECT_THAT(urls, ElementsAre("https://tiles.example.org/5/10/20.png", "https://tiles.example.org/5/10/21.png",
                                "https://tiles.example.org/5/11/20.png", "https://tiles.example.org/5/11/21.png"));
  // Measured from the point to the upper left of the first tile: 10 * 256 - 11 * 256 across and 20
  // * 256 - 21 * 256 down.
  EXPECT_EQ(GetTilesOffset(corner.latitude, corner.longitude, size, 5), (PixelXY{-256, -256}));
  // This service takes the row before the column, the other way round from the addresses above.
  EXPECT_EQ(ArcGisMapProvider(settings).TileUrl(10, 20, 5),
            "https://topo.example.org/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/5/20/10.png");
}

TEST(TileSystem, AnAreaAcrossTheDateLineTakesItsTilesFromBothEndsAndKeepsToTheRowsOfTheMap) {
  SlotStore slots;
  MapTileSettings settings;
  settings.osmTileAddress = "https://tiles.example.org";
  const OsmMapProvider provider(OsmMapProvider::OsmServer::tileA, settings);
  // About 64 pixels at level 10: a square that reaches 32 pixels either side of the point.
  const struct {
    double latitude, longitude, sizeInMeter;
    std::vector<std::string> tiles;  ///< Place in the area, then the column and row asked for.
  } cases[] = {
      {0, 179.99, 10000, {"1023,511 1023/511", "1023,512 1023/512", "1024,511 0/511", "1024,512 0/512"}},
      {0, -179.99, 10000, {"-1,511 1023/511", "-1,512 1023/512", "0,511 0/511", "0,512 0/512"}},
      {-85.05, 0, 850, {"511,1023 511/1023", "512,1023 512/1023"}},
      // By the north edge, a square that reaches some 280 pixels above the first row.
      {85.05,
       0,
       7500,
       {"510,0 510/0", "510,1 510/1", "511,0 511/0", "511,1 511/1", "512,0 512/0", "512,1 512/1", "513,0 513/0",
        "513,1 513/1"}},
  };
  // Places may run below 0 or past 1023 so that neighbours stay side by side, while the column in
  // the address is taken round into 0 to 1023. Rows do not wrap: those off the map are left out.
  for (const auto& c : cases) {
    std::vector<std::string> tiles;
    for (const auto& tile : provider.GetTiles(c.latitude, c.longitude, c.sizeInMeter, 10)) {
      constexpr std::string_view kPrefix = "https://tiles.example.org/10/", kSuffix = ".png";
      ASSERT_TRUE(tile.url.starts_with(kPrefix) && tile.url.ends_with(kSuffix)) << tile.url;
      const std::string_view columnAndRow =
          std::string_view(tile.url).substr(kPrefix.size(), tile.url.size() - kPrefix.size() - kSuffix.size());
      tiles.push_back(fmt::format("{},{} {}", tile.x, tile.y, columnAndRow));
    }
    EXPECT_EQ(tiles, c.tiles) << c.latitude << ", " << c.longitude;
  }
  // The first tile west of the date line lies west of the point.
  EXPECT_EQ(GetTilesOffset(0, -179.99, 10000, 10).x, -256 - LatLongToPixelXY(0, -179.99, 10).x);
}

TEST(TileProviders, NeedAnAddressAndSendTokensOnlyOverHttps) {
  TestApp app;
  MapTileSettings settings;
  NameEveryService(settings);
  settings.bingAddress = "http://bing.example.org";
  settings.cycleTileAddress.clear();
  const BingMapProvider road(BingMapProvider::BingServer::road, settings);
  EXPECT_EQ(road.TileUrl(3, 5, 3), "http://bing.example.org/tiles/r213.jpeg?g=129&mkt=fr-FR&token=T0ken");
  EXPECT_THAT(road.Problem(), HasSubstr("https"));
  // TileUrl still writes an address for a provider with a problem; GetTiles is where it is
  // refused, with an empty list and an error.
  EXPECT_TRUE(road.GetTiles(46.5, 2.5, 100, 15).empty());
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("token would travel in the clear"));
  settings.tokensOverHttp = true;
  EXPECT_EQ(BingMapProvider(BingMapProvider::BingServer::areal, settings).Problem(), "");
  EXPECT_EQ(road.Redacted(road.TileUrl(3, 5, 3)),
            "http://bing.example.org/tiles/r213.jpeg?g=129&mkt=fr-FR&token=*****");

  const auto mapBox =
      VeltoraMapProviderTool::GetMapProvider(VeltoraMapProviderTool::MapProvider::MapBoxSatellite_v9, settings);
  // GetMapProvider also sets the edge that the provider's tiles have. It has to be read before the
  // next call, which sets 256 again although that provider has no address.
  EXPECT_EQ(TileResolution(), 512);
  EXPECT_EQ(mapBox->TileUrl(1, 2, 3),
            "https://styles.example.org/styles/v1/mapbox/satellite-v9/tiles/3/1/2?access_token=pk.abc.def");
  EXPECT_EQ(mapBox->Problem(), "");
  EXPECT_THAT(
      VeltoraMapProviderTool::GetMapProvider(VeltoraMapProviderTool::MapProvider::osmCycle, settings)->Problem(),
      HasSubstr("No address"));
  EXPECT_EQ(TileResolution(), 256);
  EXPECT_FALSE(VeltoraMapProviderTool::GetMapProvider(static_cast<VeltoraMapProviderTool::MapProvider>(11), settings));
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("no map provider 11"));
}

TEST(TileProviders, EachKindOfServiceFillsItsOwnTemplate) {
  SlotStore slots;
  MapTileSettings settings;
  NameEveryService(settings);
  using enum VeltoraMapProviderTool::MapProvider;
  const struct {
    VeltoraMapProviderTool::MapProvider kind;
    std::string url;
    int tileEdge;
  } cases[] = {
      {osmRoad, "https://osm.example.org/3/1/2.png", 256},
      {osmCycle, "https://cycle.example.org/cycle/3/1/2.png", 256},
      {bingAreal, "https://bing.example.org/tiles/a021.jpeg?g=854&mkt=fr-FR&token=T0ken", 256},
      {bingRoad, "https://bing.example.org/tiles/r021.jpeg?g=129&mkt=fr-FR&token=T0ken", 256},
      {MapBoxLight_v10, "https://styles.example.org/styles/v1/mapbox/light-v10/tiles/3/1/2?access_token=pk.abc.def",
       512},
      {MapBoxDark_v10, "https://styles.example.org/styles/v1/mapbox/dark-v10/tiles/3/1/2?access_token=pk.abc.def", 512},
      {MapBoxStreets_v11, "https://styles.example.org/styles/v1/mapbox/streets-v11/tiles/3/1/2?access_token=pk.abc.def",
       512},
      {MapBoxOutdoors_v11,
       "https://styles.example.org/styles/v1/mapbox/outdoors-v11/tiles/3/1/2?access_token=pk.abc.def", 512},
      {MapBoxSatellite_streets_v11,
       "https://styles.example.org/styles/v1/mapbox/satellite-streets-v11/tiles/3/1/2?access_token=pk.abc.def", 512},
  };
  // Column 1 (001) and row 2 (010) at level 3 give the key 021. The edge is read in the same round
  // as its provider is fetched, since the next round may change it.
  for (const auto& c : cases) {
    const auto provider = VeltoraMapProviderTool::GetMapProvider(c.kind, settings);
    ASSERT_TRUE(provider) << c.url;
    EXPECT_EQ(provider->TileUrl(1, 2, 3), c.url);
    EXPECT_EQ(TileResolution(), c.tileEdge) << c.url;
  }
}

TEST(TileCache, KeepsTheNewestAndReplacesInPlace) {
  VeltoraMapProviderTool::MapCacheSystem cache(2);
  const auto tile = [](std::uint8_t shade) { return std::make_shared<const Bitmap>(1, 1, Pixel{shade, 0, 0, 255}); };
  cache.Add("a", tile(1));
  cache.Add("b", tile(2));
  cache.Add("a", tile(3));
  // Reading an entry does not make it newer either: this one is still the first to go when a third
  // name comes in.
  EXPECT_EQ(cache.Get("a")->At(0, 0).r, 3);
  // The replaced entry kept its place, so it is still the oldest.
  cache.Add("c", tile(4));
  EXPECT_FALSE(cache.Has("a"));
  EXPECT_EQ(cache.Get("a"), nullptr);
  EXPECT_EQ(cache.Get("b")->At(0, 0).r, 2);
  EXPECT_TRUE(cache.Has("c"));
  EXPECT_EQ(cache.Count(), 2u);
}

TEST(TileStitching, RectanglesThatOnlyTouchHaveNothingInCommon) {
  using VeltoraMapProviderTool::IntersectRect;
  // The far edge is outside a rectangle, so 0 to 10 and 10 to 20 share no pixel. The answer is
  // then the zero rectangle, not one without width at x = 10.
  EXPECT_EQ(IntersectRect({0, 0, 10, 10}, {10, 0, 10, 10}), PixelRect{});
  EXPECT_EQ(IntersectRect({0, 0, 10, 10}, {0, 10, 10, 10}), PixelRect{});
  EXPECT_EQ(IntersectRect({0, 0, 10, 10}, {5, -5, 10, 10}), (PixelRect{5, 0, 5, 5}));
}

}  // namespace
}  // namespace veltora
