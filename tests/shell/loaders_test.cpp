/*
 * Exercises an asynchronous sprite loader and two ways of instantiating prefabs inside a test
 * application, whose steps drive the pending work. The fixture keeps one loader for a whole test,
 * so a result brought by one load can be seen to serve a later one, and gathers what the callbacks
 * deliver in one shared list. A recorder in place of the real fetch shows how a source and a path
 * become an address. The prefab tests are about counts: how many children hang under a room, and
 * how many roots named Music exist after a scene is loaded again.
 */
#include <gmock/gmock.h>

#include "engine/formats/image.h"
#include "shell/loaders/asset_loader.h"
#include "shell/loaders/prefab_loaders.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Source = VeltoraSpriteAsset::SourceType;

class AssetLoader : public testing::Test {
 protected:
  /// Gives the sprite's width, or 0 for none.
  float Load() {
    const auto loading = loader.Get([&](Ref<Sprite> sprite) { calls.push_back(sprite ? "sprite" : "none"); },
                                    [&](std::string message) { calls.push_back(message); });
    // An Error raised by the load leaves through Load() instead of becoming width 0, which the
    // tests with unreadable pictures rely on.
    EXPECT_TRUE(app.StepUntil([&] { return loading.IsDone(); }));
    return loading.Result() ? loading.Result()->Size().x : 0;
  }
  void Aim(Source source, const std::string& path) {
    loader.SetSource(source);
    loader.SetPath(path);
  }

  // Members are destroyed in reverse order, so the loader goes while the app and the server still
  // exist.
  TestServer server;
  TestApp app;
  VeltoraSpriteAsset loader;
  std::vector<std::string> calls;
};

TEST_F(AssetLoader, LoadsFromEachSourceOnce) {
  // The widths 2, 3 and 4 tell the three sources apart, as the width is what Load() gives back.
  app.Write("resources/icon.png", EncodePng(Bitmap(2, 2)));
  app.Write("data/my icon.png", EncodePng(Bitmap(3, 2)));
  app.Open(app.Home() / "content");
  server.Serve("/icon", EncodePng(Bitmap(4, 2)));
  Aim(Source::Ressource, "icon");
  EXPECT_EQ(Load(), 2);
  Aim(Source::StreamingAsset, "my icon.png");
  EXPECT_EQ(Load(), 3);
  // The second round aims at the same address again; the single request line below proves that it
  // is served without asking the server twice.
  for (int time = 0; time < 2; ++time) {
    Aim(Source::RemoteUrl, server.Url("/icon"));
    EXPECT_EQ(Load(), 4);
  }
  EXPECT_THAT(server.TakeRequestLines(), ElementsAre("GET /icon"));

  // What an overtaken load brings is not kept for the new path.
  loader.Release();
  // Started for the remote icon, which is still the aim after Release(), and overtaken by the new
  // aim before it is waited for. Were its result kept, the next Load() would give 4 instead of 2.
  const auto overtaken = loader.Get();
  Aim(Source::Ressource, "icon");
  ASSERT_TRUE(app.StepUntil([&] { return overtaken.IsDone(); }));
  EXPECT_EQ(Load(), 2);
}

TEST_F(AssetLoader, NothingIsReportedAndTheWrongThingFails) {
  // Nothing has been aimed at yet. The load still ends, first reporting no sprite and then a
  // message whose path is empty.
  EXPECT_EQ(Load(), 0);
  EXPECT_THAT(calls, ElementsAre("none", "[Veltora asset loader] Cannot load asset at path Reference -- "));
  Aim(Source::RemoteUrl, "   ");
  EXPECT_FALSE(loader.IsValid());
  // A refused answer is no exception: status and body go to the error log and the width is 0.
  server.Answer("/gone", {.status = 410, .body = "withdrawn"});
  Aim(Source::RemoteUrl, server.Url("/gone"));
  EXPECT_EQ(Load(), 0);
  EXPECT_THAT(app.log.TakeErrors(), AllOf(HasSubstr("Asset download error : 410"), HasSubstr("withdrawn")));

  // The list still holds the entries of the first load. Emptied here, it proves at the end that
  // content which is no picture throws without calling either callback.
  calls.clear();
  server.Serve("/text", "no picture");
  Aim(Source::RemoteUrl, server.Url("/text"));
  EXPECT_THROW(Load(), Error);
  app.Write("resources/note.txt", "no picture");
  Aim(Source::Ressource, "note");
  EXPECT_THROW(Load(), Error);
  EXPECT_TRUE(calls.empty());
}

/// Notes the address it is asked to fetch and brings nothing.
class AddressRecorder final : public AbstractVeltoraAssetLoader<Sprite> {
 public:
  // Mutable because the fetch that fills it is a const method.
  mutable std::vector<std::string> urls;

 private:
  static Loading Nothing() { co_return nullptr; }
  Loading GetUrlAsync(std::string url) const override {
    urls.push_back(std::move(url));
    return Nothing();
  }
};

TEST(AssetLoaderAddresses, AFileWithoutSchemeIsReadAsALocalFile) {
  TestApp app;
  const std::string data = DataFolder().string();
  for (const auto& [source, path, url] :
       {std::tuple{Source::StreamingAsset, "icons/door.png", "file://" + data + "/icons/door.png"},
        {Source::StreamingAsset, "http://cdn/door.png", data + "/http://cdn/door.png"},
        {Source::RemoteUrl, "https://example.org/door.png?v=2", std::string("https://example.org/door.png?v=2")},
        {Source::RemoteUrl, "/srv/icons/door.png", std::string("file:///srv/icons/door.png")}}) {
    AddressRecorder loader;
    loader.SetSource(source);
    loader.SetPath(path);
    const auto loading = loader.Get();
    ASSERT_TRUE(app.StepUntil([&] { return loading.IsDone(); }));
    EXPECT_THAT(loader.urls, ElementsAre(url)) << path;
  }
}

TEST(PrefabLoaders, MakeAndRemoveInstances) {
  TestApp app;
  app.Write("resources/lamp.template.json", R"({"name": "Lamp"})");
  app.Load(R"([{"name": "Room", "components": {
      "PrefabLoader": {"prefabList": ["@resources/lamp"], "parentTransform": "."},
      "PrefabResourceLoader": {"parentTransform": ".", "onLoadedDone": {"target": ".:PrefabLoader", "call": "LoadPrefab", "with": "Lamp"}}}}])");
  const auto byPath = app.Find<PrefabResourceLoader>("Room");
  const auto byName = app.Find<PrefabLoader>("Room");
  const auto count = [&] { return app.Find("Room")->Children().size(); };
  // These calls leave two lamps: one made by byPath, and one by byName when onLoadedDone passes
  // "Lamp" on to it. The repeated lamp and both sofas add nothing but messages.
  byPath->LoadResource("lamp");
  byPath->LoadResource("lamp");
  byPath->LoadResource("sofa");
  byName->LoadPrefab(std::string("Sofa"));
  ASSERT_TRUE(
      app.StepUntil([&] { return app.log.Contains("already loaded : lamp") && app.log.Contains("not found : sofa"); }));
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("prefab not found Sofa"));
  EXPECT_EQ(count(), 2u);
  // A second lamp from byName and the loss of the one from byPath cancel out: 2 + 1 - 1 = 2.
  byName->LoadAllPrefab();
  byPath->UnloadAll();
  app.Step();
  EXPECT_EQ(count(), 2u);
  byName->UnloadAll();
  app.Step();
  EXPECT_EQ(count(), 0u);
}

TEST(PrefabLoaders, ASingletonIsMadeOnceInARun) {
  TestApp app;
  app.Write("music.template.json", R"({"name": "Music"})");
  app.Write("room.scene.json",
            R"([{"name": "Maker", "components": {"prefabsSingleton": {"prefabTarget": "@music"}}}])");
  const auto afterLoading = [&] {
    Scenes().Load("room");
    app.Step(2);
    return std::ranges::count_if(Scenes().AllRoots(), [](const auto& root) { return root->name == "Music"; });
  };
  EXPECT_EQ(afterLoading(), 1);
  EXPECT_EQ(afterLoading(), 1);
  // The third load makes no new instance, so what counts is that one was made in this run, not
  // whether it still exists.
  app.Find("Music")->DestroyNow();
  EXPECT_EQ(afterLoading(), 0);
}

}  // namespace
}  // namespace veltora
