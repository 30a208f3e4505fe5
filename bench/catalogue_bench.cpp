/*
 * Measures how the catalogue's start-up grows with the number of installed products. A sample
 * publisher serves the product list, while the files and the saved list are written straight into
 * the application's folders, so that the products count as installed without being downloaded. The
 * timed part runs from loading the scene until the list has a row for each product.
 */
#include <fstream>

#include "engine/scene/scenes.h"
#include "engine/system/folders.h"
#include "kit/serialization/xml_tools.h"
#include "ratio.h"
#include "shell/catalogue/product_application.h"
#include "support/sample_publisher.h"
#include "widgets/lists/ui_list_adapter.h"

namespace veltora {
namespace {

constexpr int kFilesPerProduct = 10;

/// Publishes `count` products, all at the root, and leaves them installed in the application's home.
void InstallProducts(TestApp& app, SamplePublisher& publisher, int count) {
  app.Load(R"([{"name": "Cache", "components": {"DownloadCacheFactory": {"cacheFolderSource": "ProductCache",
                "checkDays": false, "checkCacheSize": false, "checkCacheEntryCount": false}}}])");
  const auto cache = app.Find<DownloadCacheFactory>("Cache");
  VeltorProductApplication description;
  for (int id = 1; id <= count; ++id) {
    // The list holds shared pointers, so this reference stays good while the list grows.
    VeltorProductDataProduct& product =
        *description.products.emplace_back(std::make_shared<VeltorProductDataProduct>());
    product.id = id;
    product.visible = true;
    product.title.entries.push_back({"en", fmt::format("Product {}", id)});
    for (int file = 0; file < kFilesPerProduct; ++file) product.assetsList.push_back({fmt::format("{}.txt", file)});
    for (const std::string& path : product.GetAllAssetsPath()) {
      // Not through the cache, which would sync each of these files to the disk.
      const Path file = cache->GetCacheEntry(publisher.Url("/" + path), product.GetIdString())->GetCacheFilePath();
      CreateFolder(file.parent_path());
      std::ofstream(file) << path;
    }
  }
  // The same description is both served and saved as installed, so the two lists agree on every
  // product.
  publisher.Serve("/application.xml", XmlTools::Serialize(description));
  XmlTools::Serialize(SavedProductList{description.products},
                      PersistentFolder() / "VeltorProduct/SavedProductList.xml");
}

/// From loading the catalogue's scene until every product has its row.
Ratio::Case StartUpWith(int count) {
  // The count is captured by value, because the case runs after this function has returned.
  return [count](benchmark::State& state) {
    SamplePublisher publisher;
    TestApp app;
    publisher.Install(app);
    InstallProducts(app, publisher, count);
    for (auto _ : state) {
      // Restarting and loading the services are left out of the time, yet each round needs them to
      // start afresh.
      state.PauseTiming();
      app.Restart();
      app.Load(R"([{"template": "@ui/services"}])");
      state.ResumeTiming();

      Scenes().Load("catalogue");
      app.Step();
      const auto list = app.Find<UiListAdapter>("Items");
      list->useCoroutine = false;
      const bool listed = app.StepUntil([&] { return std::ssize(list->Rows()) == count; });
      // Ids start at 1, so `count` is the last product's id. If it still needed a download, the
      // round would have measured something else.
      if (!listed || Catalogue().FindProduct(count)->downloadRequired) state.SkipWithError("Not listed as installed");
    }
  };
}

// Ten times the products at a steady cost for each would give 10, against the 12 here.
const Ratio kStartUp("catalogue/start-up with 1,000 installed products : 100", 12, StartUpWith(1000), StartUpWith(100));

}  // namespace
}  // namespace veltora
