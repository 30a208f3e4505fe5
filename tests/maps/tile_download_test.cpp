/*
 * Runs map downloads from a loaded scene to the finished picture against a local server, and
 * compares colours, log and requests with what that server was told to hold. A download test fills
 * a TileServer, passes its Settings() to a component as JSON, sends DownloadMapPicture and steps
 * the app until there is a file or an error; blocks averaged by MeanOf then show which tile was
 * painted where. One test drives the store of an area's tiles directly, and the last two use a
 * component that paints a sprite.
 */
#include <gmock/gmock.h>

#include "engine/render/components/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/system/folders.h"
#include "maps/tiles/map_provider_tool.h"
#include "maps/tiles/test_veltora_map.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using testing::HasSubstr;
using namespace TileSystem;

constexpr std::string_view kToken = "Qx7bT2mK9vLp4Rw8Zc3Nf6Hd1Jg5Ys0Ua2Eo7Ib4Xt9Vm6Wq3Sk8Pl1Dn5Gr0Hy";
constexpr int kLevel = 15;
constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 160, 0, 255};

std::string Png(int size, Pixel colour) { return EncodePng(Bitmap(size, size, colour)); }

/// Serves road tiles by quadkey, as the quadkey service does.
class TileServer {
 public:
  // The path stops before the query, where the provider puts the token; the server hands those
  // values out apart, as fields. At level 3, column 3 and row 5 give /tiles/r213.jpeg.
  std::string Path(std::int64_t x, std::int64_t y, int level = kLevel) const {
    return "/tiles/r" + TileXYToQuadKey(x, y, level) + ".jpeg";
  }
  void Serve(std::int64_t x, std::int64_t y, std::string picture, int level = kLevel) {
    server.Serve(Path(x, y, level), std::move(picture));
  }
  void Fail(std::int64_t x, std::int64_t y) { server.Answer(Path(x, y), {.status = 500, .body = "down"}); }
  // Braces are doubled because fmt takes a single pair as a place to fill. A provider with a token
  // and a plain http address lists no tiles unless tokensOverHttp is on, and then no request would
  // reach the server.
  std::string Settings() const {
    return fmt::format(
        R"({{"type": "MapTileSettings", "bingAddress": "{}", "bingToken": "{}", "tokensOverHttp": true}})",
        server.Url(), kToken);
  }

  TestServer server;
};

/// The tile that holds the Pavilion, and the point on the corner it shares with the tiles east and south of it.
struct Corner {
  TileXY tile;
  LatLong point;
};

// Pixel (tile + 1) * 256 is the first one of the tile a column east and a row south, so its upper
// left corner is where four tiles meet. A square round it takes a quarter from each.
Corner PavilionCorner() {
  const PixelXY pavilion = LatLongToPixelXY(46.5, 2.5, kLevel);
  const TileXY tile = PixelXYToTileXY(pavilion.x, pavilion.y);
  return {tile, PixelXYToLatLong((tile.x + 1) * 256, (tile.y + 1) * 256, kLevel)};
}

// The sums fit an int: the largest block here, 400 x 400, comes to 40.8 million for a channel. The
// division cuts down, so a flat block gives its colour exactly, while one black pixel in a red
// block already turns 255 into 254.
Pixel MeanOf(const Bitmap& picture, int x, int y, int size) {
  int r = 0, g = 0, b = 0, a = 0;
  for (int row = y; row < y + size; ++row) {
    for (int column = x; column < x + size; ++column) {
      const Pixel pixel = picture.At(column, row);
      r += pixel.r, g += pixel.g, b += pixel.b, a += pixel.a;
    }
  }
  const int n = size * size;
  return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n),
          static_cast<std::uint8_t>(a / n)};
}

/// A site round the point whose map picture is 128 pixels across, from the tiles of the server.
void LoadSite(TestApp& app, const TileServer& tiles, LatLong point) {
  // Half a pixel is added to the 128 so that dividing the metres by the ground resolution again,
  // with its rounding, still comes to 128 whole pixels and not 127. The picture reaches 64 pixels
  // either side of the point.
  app.Load(fmt::format(R"([{{"name": "Site", "components": {{"GeoSceneLocation": {{
      "coord": {{"latitude": {}, "longitude": {}}}, "zoomLevel": {}, "sizeInMeters": {}, "mapProvider": "bingRoad",
      "tileSettings": {}}}}}}}])",
                       point.latitude, point.longitude, kLevel, 128.5 * GroundResolution(point.latitude, kLevel),
                       tiles.Settings()));
}

/// The site's map picture, once it is written; an empty picture when it never is.
Bitmap DownloadedPicture(TestApp& app) {
  const Path file = VeltoraMapProviderTool::MapPicturePath();
  // An earlier picture has to go first, or the wait below would end at once on the old file.
  RemoveFile(file);
  app.Find("Site")->Send("DownloadMapPicture");
  EXPECT_TRUE(app.StepUntil([&] { return FileExists(file); }));
  return FileExists(file) ? DecodeImage(ReadFile(file)) : Bitmap();
}

TEST(TileDownload, StitchesTheAreaAndLeavesFailedTilesUnpainted) {
  TestApp app;
  TileServer tiles;
  const Corner corner = PavilionCorner();
  tiles.Serve(corner.tile.x, corner.tile.y, Png(256, kRed));
  tiles.Serve(corner.tile.x + 1, corner.tile.y, Png(200, kGreen));  // Not a tile's size.
  tiles.Serve(corner.tile.x, corner.tile.y + 1, Png(256, kBlue));
  tiles.Fail(corner.tile.x + 1, corner.tile.y + 1);
  // The corner in the middle.
  LoadSite(app, tiles, corner.point);
  EXPECT_EQ(VeltoraMapProviderTool::MapPicturePath(), DataFolder().parent_path() / "__Builds/LocalisationMap/map.png");
  const Bitmap map = DownloadedPicture(app);
  ASSERT_EQ(map.Size(), Int2(128, 128));
  // Rows count from the bottom: the north-west tile is at the top left.
  EXPECT_EQ(MeanOf(map, 8, 72, 48), kRed);
  // A quarter is 64 pixels wide and a block 48, so 8 to 56 and 72 to 120 keep 8 pixels clear of
  // the seams and the outer edge.
  EXPECT_EQ(MeanOf(map, 8, 8, 48), kBlue);
  EXPECT_EQ(MeanOf(map, 72, 72, 48).a, 0);
  EXPECT_EQ(MeanOf(map, 72, 8, 48).a, 0);

  const std::string errors = app.log.TakeErrors();
  EXPECT_THAT(errors, HasSubstr("the picture is 200 x 200 pixels where a tile has 256 x 256"));
  EXPECT_THAT(errors, HasSubstr("Error for tile : (x:" + std::to_string(corner.tile.x + 1)));
  // Two tiles end without a picture, the one of 200 pixels and the one answered with 500. The four
  // requests counted below show that neither is asked for a second time.
  EXPECT_EQ(app.log.Count("Error no texture found for tile"), 2);
  EXPECT_EQ(app.log.Count("Downloading : "), 4);
  EXPECT_THAT(app.log.Text(), HasSubstr("token=*****"));
  EXPECT_THAT(app.log.Text(), testing::Not(HasSubstr(kToken)));
  EXPECT_EQ(tiles.server.Requests().size(), 4u);
  EXPECT_EQ(tiles.server.Requests().at(0).fields.at("token"), kToken);
}

TEST(TileDownload, SaysWhatTheServerSentInPlaceOfATile) {
  TestApp app;
  TileServer tiles;
  const Corner corner = PavilionCorner();
  tiles.Serve(corner.tile.x, corner.tile.y, Png(256, kRed));
  tiles.server.Answer(tiles.Path(corner.tile.x + 1, corner.tile.y), {.status = 204});
  tiles.server.Answer(tiles.Path(corner.tile.x, corner.tile.y + 1),
                      {.body = "<!DOCTYPE html><html><body>Too many requests</body></html>",
                       .headers = {{"Content-Type", "text/html; charset=utf-8"}}});
  tiles.Serve(corner.tile.x + 1, corner.tile.y + 1, Png(256, kBlue));
  LoadSite(app, tiles, corner.point);
  const Bitmap map = DownloadedPicture(app);
  EXPECT_EQ(MeanOf(map, 8, 72, 48), kRed);
  EXPECT_EQ(MeanOf(map, 72, 8, 48), kBlue);
  const std::string errors = app.log.TakeErrors();
  EXPECT_THAT(errors, HasSubstr("---> the server sent no picture (HTTP 204)"));
  EXPECT_THAT(errors, HasSubstr("---> the server sent a web page in place of a picture"));
  EXPECT_EQ(tiles.server.Requests().size(), 4u);
}

TEST(TileDownload, SaysThePictureIsEmptyWhenTheServerHasNoneOfTheTiles) {
  TestApp app;
  TileServer tiles;  // Has no tile at this level.
  LoadSite(app, tiles, PavilionCorner().point);
  const Bitmap map = DownloadedPicture(app);
  ASSERT_EQ(map.Size(), Int2(128, 128));
  EXPECT_EQ(MeanOf(map, 0, 0, 128).a, 0);
  EXPECT_THAT(app.log.TakeErrors(),
              HasSubstr("None of the 4 tiles of the area could be had: the map picture is empty"));
  EXPECT_EQ(tiles.server.Requests().size(), 4u);
}

TEST(TileDownload, PaintsAnAreaAcrossTheDateLineFromTheTilesOfBothSides) {
  TestApp app;
  TileServer tiles;
  // A point on the date line: the area's west half lies in the last column, its east half in the first.
  const std::int64_t lastColumn = (std::int64_t{1} << kLevel) - 1, row = 1000;
  // Half a tile down in row 1000, the square covers pixels 64 to 192 of that row's 256, so one row
  // is enough. Sideways it runs from -64 to 64, and column -1 comes round to 32767, the last at
  // level 15.
  const LatLong point = PixelXYToLatLong(0, row * 256 + 128, kLevel);
  tiles.Serve(lastColumn, row, Png(256, kRed));
  tiles.Serve(0, row, Png(256, kBlue));
  LoadSite(app, tiles, point);
  const Bitmap map = DownloadedPicture(app);
  ASSERT_EQ(map.Size(), Int2(128, 128));
  EXPECT_EQ(MeanOf(map, 8, 40, 48), kRed);
  EXPECT_EQ(MeanOf(map, 72, 40, 48), kBlue);
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST(TileDownload, AnAreaWiderThanTheWorldAsksEachTileOnce) {
  TestApp app;
  TileServer tiles;
  // At level 1 the world is two tiles across; an area one and a half times as wide takes the columns 1, 0, 1, 0.
  for (int row = 0; row < 2; ++row) {
    tiles.Serve(0, row, Png(256, kRed), 1);
    tiles.Serve(1, row, Png(256, kBlue), 1);
  }
  // The world is 512 pixels wide and the picture 768 round pixel 256, so it runs from -128 to 640.
  // The outer columns show 128 pixels and the inner ones 256, which puts the seams at 128, 384 and
  // 640.
  app.Load(fmt::format(R"([{{"name": "Site", "components": {{"GeoSceneLocation": {{
      "coord": {{"latitude": 0, "longitude": 0}}, "zoomLevel": 1, "sizeInMeters": {}, "mapProvider": "bingRoad",
      "tileSettings": {}}}}}}}])",
                       768.5 * GroundResolution(0, 1), tiles.Settings()));
  const Bitmap map = DownloadedPicture(app);
  ASSERT_EQ(map.Size(), Int2(768, 768));
  const Pixel columns[] = {kBlue, kRed, kBlue, kRed};
  // The blocks start at 32, 192, 448 and 704, inside their columns. Height 300 from the bottom
  // lies in the lower of the two rows, which fills 128 to 384.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MeanOf(map, i == 0 ? 32 : 192 + (i - 1) * 256, 300, 64), columns[i]) << i;
  EXPECT_EQ(tiles.server.Requests().size(), 4u);
  // The log counts places in the area, four columns by two rows, whereas the server sees four
  // addresses.
  EXPECT_EQ(app.log.Count("Downloading : "), 8);
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST(TileDownload, AnAreaKeepsATilesPictureOnlyWhileALaterTileHasItsAddress) {
  TestApp app;
  TileServer tiles;
  tiles.Serve(0, 0, Png(256, kRed), 1);
  tiles.Serve(1, 0, Png(256, kBlue), 1);
  MapTileSettings settings;
  settings.bingAddress = tiles.server.Url();
  settings.bingToken = kToken;
  settings.tokensOverHttp = true;
  const auto provider = std::make_shared<const BingMapProvider>(BingMapProvider::BingServer::road, settings);
  // The column 1 comes round again at the far end of the area, the column 0 does not.
  const auto tile = [&](std::int64_t x, std::int64_t column) {
    return AVeltoraMapProvider::TileInfo{provider->TileUrl(column, 0, 1), x, 0, 1};
  };
  const std::vector<AVeltoraMapProvider::TileInfo> area = {tile(-1, 1), tile(0, 0), tile(1, 1)};
  VeltoraMapProviderTool::AreaTiles pictures(provider, area);
  const auto picture = [&](const AVeltoraMapProvider::TileInfo& of) {
    const Task<std::shared_ptr<const Bitmap>> asked = pictures.Picture(of);
    EXPECT_TRUE(app.StepUntil([&] { return asked.IsDone(); }));
    return asked.IsDone() ? asked.Result() : nullptr;
  };
  // Weak pointers keep nothing alive. The first picture has to survive because area[2] has its
  // address; the second is let go as soon as it has been handed out.
  const std::weak_ptr<const Bitmap> first = picture(area[0]), once = picture(area[1]);
  EXPECT_FALSE(first.expired());
  EXPECT_TRUE(once.expired());
  // The last use gets the same object without a new request, and the store gives it up then, so
  // resetting this pointer frees it.
  std::shared_ptr<const Bitmap> again = picture(area[2]);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, first.lock());
  again.reset();
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(tiles.server.Requests().size(), 2u);
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST(TileDownload, RefusesAPictureTooLargeToMake) {
  TestApp app;
  TileServer tiles;
  // At level 19 and this latitude a pixel is about 0.2055 metres, so the picture would be some
  // 486,000 pixels across. The refusal comes before the first request, which is why a single step
  // is enough.
  app.Load(fmt::format(R"([{{"name": "Site", "components": {{"GeoSceneLocation": {{
      "coord": {{"latitude": 46.5, "longitude": 2.5}}, "zoomLevel": 19, "sizeInMeters": 100000,
      "mapProvider": "bingRoad", "tileSettings": {}}}}}}}])",
                       tiles.Settings()));
  app.Find("Site")->Send("DownloadMapPicture");
  app.Step();
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("cannot be made: choose a smaller area or a coarser level"));
  EXPECT_TRUE(tiles.server.Requests().empty());
  EXPECT_FALSE(FileExists(VeltoraMapProviderTool::MapPicturePath()));
}

TEST(TileDownload, SaysSoWhenThePictureCannotBeWritten) {
  TestApp app;
  TileServer tiles;
  const Corner corner = PavilionCorner();
  for (int i = 0; i < 4; ++i) tiles.Serve(corner.tile.x + i / 2, corner.tile.y + i % 2, Png(256, kRed));
  app.Load(fmt::format(R"([{{"name": "Site", "components": {{"GeoSceneLocation": {{
      "coord": {{"latitude": {}, "longitude": {}}}, "zoomLevel": {}, "sizeInMeters": {}, "mapProvider": "bingRoad",
      "tileSettings": {}}}}}}}])",
                       corner.point.latitude, corner.point.longitude, kLevel,
                       100 * GroundResolution(corner.point.latitude, kLevel), tiles.Settings()));
  // A folder where the picture goes.
  const Path file = VeltoraMapProviderTool::MapPicturePath();
  RemoveFile(file);
  // A folder with the picture's own name makes the write fail after the tiles have arrived. A file
  // left there would keep the folder from being made.
  CreateFolder(file);
  app.Find("Site")->Send("DownloadMapPicture");
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Contains("Cannot write"); }));
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("map.png: Is a directory"));
  EXPECT_FALSE(app.log.Contains("The map picture is in"));
  RemoveFolder(file);
}

TEST(TileTry, FitsTheRowsAsWellAsTheColumns) {
  TestApp app;
  TileServer tiles;
  // Two columns and three rows: a square of 280 pixels round the middle of the row below the corner.
  const Corner corner = PavilionCorner();
  // The square runs from -140 to 140 across the corner, which is two columns, and from -12 to 268
  // down from it, which touches three rows.
  const LatLong centre = PixelXYToLatLong((corner.tile.x + 1) * 256, (corner.tile.y + 1) * 256 + 128, kLevel);
  const Pixel colours[] = {kRed, kGreen, kBlue};
  for (int column = 0; column < 2; ++column) {
    for (int row = 0; row < 3; ++row) tiles.Serve(corner.tile.x + column, corner.tile.y + row, Png(256, colours[row]));
  }
  app.Load(fmt::format(R"([
      {{"name": "Sprite", "active": false, "components": {{"MeshRenderer": {{"material": {{"shader": "Unlit"}}}}}}}},
      {{"name": "Try", "components": {{"TestVeltoraMap": {{"latitude": {}, "longitude": {}, "levelOfDetail": {},
        "sizeInMeter": {}, "spritePrefabs": "#Sprite", "settings": {}}}}}}}])",
                       centre.latitude, centre.longitude, kLevel, 280 * GroundResolution(centre.latitude, kLevel),
                       tiles.Settings()));
  ASSERT_TRUE(app.StepUntil([&] { return tiles.server.Requests().size() == 6; }));
  app.Step(5);
  SceneObject& sprite = app.Find("Try")->Child(0);
  EXPECT_EQ(sprite.LocalScale(), Vec3(2048, 2048, 1));
  const Bitmap picture = sprite.Get<Renderer>()->SharedMaterial()->MainTexture()->ReadPixels();
  // 682 pixels for each tile, from the top: red, green, then blue along the bottom.
  EXPECT_EQ(MeanOf(picture, 100, 2048 - 600, 400), kRed);
  EXPECT_EQ(MeanOf(picture, 900, 2048 - 1282, 400), kGreen);
  EXPECT_EQ(MeanOf(picture, 100, 100, 400), kBlue);
  // The three rows decide the scale, 2048 / 3 = 682, so the two columns end at pixel 1364 and the
  // strip to their right stays transparent.
  EXPECT_EQ(MeanOf(picture, 1500, 100, 400).a, 0);
}

TEST(TileTry, RefusesAnAreaOfMoreTilesThanItsPictureHasPixels) {
  TestApp app;
  TileServer tiles;
  constexpr int kFine = 12;
  // 2050 tiles side by side on 2048 pixels would leave less than a pixel for a tile. Level 12 has
  // 4096 columns, so the area fits in the world and it is the number of tiles that is refused.
  app.Load(fmt::format(R"([
      {{"name": "Sprite", "active": false, "components": {{"MeshRenderer": {{"material": {{"shader": "Unlit"}}}}}}}},
      {{"name": "Try", "components": {{"TestVeltoraMap": {{"latitude": 0, "longitude": 0, "levelOfDetail": {},
        "sizeInMeter": {}, "spritePrefabs": "#Sprite", "settings": {}}}}}}}])",
                       kFine, 2050 * 256 * GroundResolution(0, kFine), tiles.Settings()));
  app.Step(3);
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("tiles across the area do not fit a picture of 2048 pixels"));
  EXPECT_FALSE(app.log.Contains("Downloading : "));
  EXPECT_TRUE(tiles.server.Requests().empty());
}

}  // namespace
}  // namespace veltora
