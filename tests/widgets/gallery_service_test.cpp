/*
 * Checks where a request to show a picture folder ends up on each platform. The front component
 * takes the request and, depending on the device, fills the standalone gallery, starts an Android
 * activity, opens the folder outside or shows nothing. The tests read the fields written to the
 * gallery, the recorded Java calls and the opened addresses. Folders inside the data folder are
 * looked up in a map asset, which is written before the scene is loaded.
 */
#include <gmock/gmock.h>

#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/system/url_opener.h"
#include "engine/text/culture.h"
#include "support/opened_urls.h"
#include "support/recording_hosts.h"
#include "support/test_app.h"
#include "support/test_device.h"
#include "widgets/gallery/gallery_behaviour.h"
#include "widgets/gallery/gallery_files.h"
#include "widgets/gallery/gallery_plugin.h"
#include "widgets/gallery/scroll_gallery.h"

namespace veltora {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Holds the app and the gallery of the latest scene. The gallery reference is declared after the
// app and so is released before it.
class GalleryServiceTest : public testing::Test {
 protected:
  // Sets the platform first, so that registration and loading both run on the chosen device. The
  // plugins of all three platforms are registered whatever that device is. Each call replaces the
  // gallery member.
  Ref<QelnGalleryBehaviour> LoadFront(Platform platform, bool forceStandalone = false) {
    UseTestDevice().platform = platform;
    QelnGalleryWebGL::AutoRegister();
    QelnGalleryAndroid::AutoRegister();
    QelnGalleryIOS::AutoRegister();
    // The gallery stays dormant under its inactive parent, so its fields read as the service wrote them.
    app.Load(fmt::format(R"([{{"name": "Off", "active": false,
                               "children": [{{"name": "Gallery", "components": {{"ScrollGallery": {{}}}}}}]}},
        {{"name": "Front", "components": {{"QelnGalleryBehaviour":
            {{"standaloneGallery": "#Gallery", "forceStandaloneGallery": {}}}}}}}])",
                         forceStandalone));
    gallery = app.Find<ScrollGallery>("Gallery");
    return app.Find<QelnGalleryBehaviour>("Front");
  }

  TestApp app;
  Ref<ScrollGallery> gallery;
};

TEST_F(GalleryServiceTest, WithoutALiveGalleryTheFolderIsOpenedOutside) {
  for (const Platform platform : {Platform::Linux, Platform::Web}) {
    // Starts each platform afresh, because LoadFront registers the plugins and loads the same
    // names again.
    app.Restart();
    OpenedUrls opened;
    const Ref<QelnGalleryBehaviour> front = LoadFront(platform);
    front->ShowGridGallery("/pictures/inside");
    // The first show found a live gallery and must have opened nothing outside. With the gallery
    // destroyed, the second has nowhere else to go, so exactly one address is expected.
    gallery->Owner().DestroyNow();
    front->ShowGallery("/pictures/outside");
    EXPECT_THAT(opened.urls, ElementsAre("/pictures/outside"));
  }
}

TEST_F(GalleryServiceTest, IOSShowsNothingAndKeepsItsStartIndexForTheNextShow) {
  OpenedUrls opened;
  const Ref<QelnGalleryBehaviour> front = LoadFront(Platform::IOS);
  front->SetStartGalleryIndex(3);
  // Two shows pass without using up the index of 3, unlike on the desktop, where the first show
  // takes it.
  front->ShowGallery("/pictures");
  front->ShowGridGallery("/pictures");
  const QelnGalleryIOS* const ios = QelnGalleryPlugin::Find<QelnGalleryIOS>();
  ASSERT_NE(ios, nullptr);
  EXPECT_EQ(ios->StartGalleryIndex(), 3);
  EXPECT_THAT(opened.urls, testing::IsEmpty());
  EXPECT_EQ(gallery->basePath, "");
}

TEST_F(GalleryServiceTest, APictureOfTheDataFolderStartsItsFolderWhereTheSortedListHasIt) {
  // jsonFolder is a string that itself contains JSON, hence the escaped quotes.
  app.Write("resources/StreamingAssetsMapData.asset.json", R"({"type": "VeltoraStreamingAssetsMap", "jsonFolder":
      "{\"files\": [\"b.png\", \"a.png\", \"b.txt\"], \"folders\": [{\"name\": \"shots\", \"files\": [\"x.png\"]}]}"})");
  const Ref<QelnGalleryBehaviour> front = LoadFront(Platform::Linux);
  front->ShowGalleryAndStartAtFileFromStreamingAsset("b.png");
  // The text file is dropped and the pictures are sorted to a.png, b.png, so b.png is at 1. In the
  // map's own order it would be at 0.
  EXPECT_EQ(gallery->startIndex, 1);
  EXPECT_EQ(RelativeToDataFolder(gallery->basePath), "") << gallery->basePath;
  // A picture that isn't in the folder still opens the folder, starting at its first item.
  front->ShowGalleryAndStartAtFileFromStreamingAsset("shots/missing.png");
  EXPECT_EQ(gallery->startIndex, 0);
  EXPECT_EQ(gallery->basePath, (DataFolder() / "shots").string());
}

TEST_F(GalleryServiceTest, AFolderOrPictureOfTheDataFolderNeverLeadsOutOfIt) {
  app.Write("resources/StreamingAssetsMapData.asset.json", R"({"type": "VeltoraStreamingAssetsMap", "jsonFolder":
      "{\"folders\": [{\"name\": \"shots\", \"files\": [\"x.png\"]}]}"})");
  const Ref<QelnGalleryBehaviour> front = LoadFront(Platform::Linux);
  front->ShowGalleryFromStreamingAsset("/shots");
  EXPECT_EQ(gallery->basePath, (DataFolder() / "shots").string());
  // Goes into shots, back to the data folder and then above it, so it throws, and the gallery
  // keeps the folder of the show before.
  EXPECT_THROW(front->ShowGalleryFromStreamingAsset("shots/../../.."), Error);
  EXPECT_EQ(gallery->basePath, (DataFolder() / "shots").string());

  ScrollGalleryItemInfo listed;
  listed.gType = GalleryType::StreamingAssetList;
  // A leading slash doesn't make the path absolute: it is placed under the data folder. The next
  // check shows that "%20" is kept as written and not decoded to a space.
  EXPECT_EQ(listed.LocationOf("/etc/passwd"), (DataFolder() / "etc/passwd").string());
  EXPECT_EQ(listed.LocationOf("shots/a b%20é.png"), (DataFolder() / "shots/a b%20é.png").string());
  // Here a path that climbs out gives an empty location and a logged error instead of an
  // exception.
  EXPECT_EQ(listed.LocationOf("../secret.png"), "");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr(R"("../secret.png" lies outside the data folder)"));
}

TEST_F(GalleryServiceTest, AFolderOnDiskGivesItsPicturesInTheOrderOfTheUsersLanguage) {
  SetCurrentCulture("en-US");
  const Path folder = app.Home() / "pictures";
  for (const char* name : {"Z.png", "b.PNG", "a2.Tif", "a10.jpg", "c.tiff", "d.gif", "e.jpeg", "É.png", "f.png.txt"}) {
    WriteFile(folder / name, "");
  }
  // Endings match in any case, while .gif and .png.txt are left out. Names compare letter by
  // letter, so a10 comes before a2, and É sorts with e, where plain byte order would put it after
  // Z.
  EXPECT_THAT(PicturesOnDisk(folder), ElementsAre("a10.jpg", "a2.Tif", "b.PNG", "c.tiff", "e.jpeg", "É.png", "Z.png"));
  EXPECT_THAT(PicturesOnDisk(folder / "missing"), testing::IsEmpty());
}

TEST_F(GalleryServiceTest, ADesktopStartIndexServesOneShow) {
  const Ref<QelnGalleryBehaviour> front = LoadFront(Platform::Linux);
  front->SetStartGalleryIndex(3);
  front->ShowGallery("/pictures/first");
  EXPECT_EQ(gallery->startIndex, 3);
  front->ShowGridGallery("/pictures/second");
  EXPECT_EQ(gallery->startIndex, 0);
  EXPECT_EQ(gallery->basePath, "/pictures/second");
  EXPECT_EQ(gallery->galleryType, GalleryType::AbsoluteFolder);
}

TEST_F(GalleryServiceTest, TheWebListsTheFolderFromTheMapOrKeepsItsList) {
  app.Write("resources/StreamingAssetsMapData.asset.json", R"({"type": "VeltoraStreamingAssetsMap", "jsonFolder":
      "{\"folders\": [{\"name\": \"shots\", \"files\": [\"B.png\", \"a.jpg\", \"c.gif\"]}]}"})");
  const Ref<QelnGalleryBehaviour> front = LoadFront(Platform::Web);
  // The part after StreamingAssets is looked up in the map, giving two pictures without the .gif.
  // The second address has no such part, so the list from the first show stays. A folder the map
  // doesn't know empties the list.
  front->ShowGallery("https://example.com/StreamingAssets/shots");
  front->ShowGallery("https://example.com/elsewhere");
  EXPECT_EQ(gallery->galleryType, GalleryType::StreamingAssetList);
  // The items keep the map's own order.
  ASSERT_EQ(gallery->itemsInfoList.size(), 2);
  EXPECT_EQ(gallery->itemsInfoList[0].imagePath, "shots/B.png");
  EXPECT_EQ(gallery->itemsInfoList[1].imagePath, "shots/a.jpg");
  front->ShowGallery("https://example.com/StreamingAssets/missing");
  EXPECT_TRUE(gallery->itemsInfoList.empty());
  front->ShowGallery("https://example.com/StreamingAssets");
  EXPECT_TRUE(gallery->itemsInfoList.empty());
}

TEST_F(GalleryServiceTest, AndroidStartsItsActivityUnlessTheDesktopGalleryIsForced) {
  RecordingJava& java = RecordingJava::Install();
  const Ref<QelnGalleryBehaviour> front = LoadFront(Platform::Android);
  front->SetStartGalleryIndex(3);
  front->ShowGallery("/pictures");
  // Taking the calls also clears them, so the next check sees just the second show, whose index
  // has gone back to 0.
  EXPECT_THAT(java.TakeCalls(), Contains(HasSubstr("\"/pictures\", 3")));
  front->ShowGallery("/pictures");
  EXPECT_THAT(java.TakeCalls(), Contains(HasSubstr("\"/pictures\", 0")));

  // Removes the first scene's objects, so that the names looked up by the second LoadFront lead to
  // the new ones.
  front->Owner().DestroyNow();
  app.Find("Off")->DestroyNow();
  LoadFront(Platform::Android, true)->ShowGallery("/pictures");
  EXPECT_EQ(gallery->basePath, "/pictures");
  EXPECT_TRUE(java.TakeCalls().empty());
}

}  // namespace
}  // namespace veltora
