#include "engine/ui/controls/toggle.h"
#include "journeys/product_walk.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"

namespace veltora {
namespace {

/// Two phones and a tablet upright, the phones sideways, at the normal and the largest interface size.
constexpr ScreenShape kHandhelds[] = {{{360, 640}, 1},    {{412, 915}, 1},    {{768, 1024}, 1},   {{640, 360}, 1},
                                      {{915, 412}, 1},    {{360, 640}, 1.2f}, {{412, 915}, 1.2f}, {{768, 1024}, 1.2f},
                                      {{640, 360}, 1.2f}, {{915, 412}, 1.2f}};

std::string HandheldShot(const std::string& what, const char* language, const ScreenShape& shape) {
  return fmt::format("hand_{}_{}x{}_{}_{}", what, shape.size.x, shape.size.y, language,
                     shape.interfaceSize == 1 ? "normal" : "large");
}

class HandheldWalk : public ProductWalk {
 protected:
  void Walk(const std::string& what, const std::vector<Over>& screens,
            const std::function<void(const std::string& where)>& check = {}) {
    ProductWalk::Walk(what, kHandhelds, screens, HandheldShot, [](const ScreenShape&) { return true; }, check);
  }
  /// Opens the page of the tab `tab` as its arrows would bring it into reach, and comes back to the first page.
  Over Page(const std::string& name, const std::string& tab) {
    return {name, [this, tab] { app.Find<Toggle>(tab)->SetIsOn(true); },
            [this] { app.Find<Toggle>("ControlsTab")->SetIsOn(true); }};
  }
};

TEST_F(HandheldWalk, ThePavilionsFilmMapsSunTimelineGalleriesAndPanoramaKeepTheirControlsOnPhonesAndTablets) {
  Open("pavilion");
  Walk("pavilion",
       {Toggled("sun", "SunButton"),
        Toggled("phases", "PhasesButton"),
        Escaped("sitemap", "OpenSiteMap"),
        Escaped("radar", "OpenRadar"),
        Escaped("film", "ToFilm"),
        {"galleries", [&] { user.Click("ToGalleries"); }, [&] { user.Click("CloseGallery"); }},
        {"panorama",
         [&] {
           user.Click("ToPanoramas");
           app.StepSeconds(0.5);
           user.Click("OpenLobby");
           // Its pictures are decoded on other threads, in their own time, and its points come with them.
           const Ref<App360Loader> loader = app.Find<App360Loader>("Panoramas");
           EXPECT_TRUE(app.StepUntil(
               [&] { return loader->IsInit() && !loader->IsLoading() && loader->BackView()->Alpha() == 1; }));
           EXPECT_EQ(loader->displayedPoi.size(), 5u);
         },
         [&] { user.Click("PanoramaTitle/Close"); },
         [&](const std::string& where) { ExpectApart(app, {"Frame/Header", "PanoramaTitle", "VariantRow"}, where); }}},
       [&](const std::string& where) { ExpectApart(app, {"Frame/Header", "BearingStrip", "Compass"}, where); });
}

TEST_F(HandheldWalk, EveryPageOfTheToolkitKeepsItsControlsOnPhonesAndTablets) {
  Open("toolkit");
  std::vector<Over> pages;
  // The rows overflow into more columns only once the first is full.
  Over layouts = Page("Layouts", "LayoutsTab");
  layouts.check = [&](const std::string& where) {
    for (const char* row : {"RowOne", "RowFour"})
      EXPECT_EQ(app.Find(row)->Parent()->name, "Rows") << row << " " << where;
    EXPECT_EQ(app.Find("Columns")->ChildCount(), 2) << where;
  };
  pages.push_back(layouts);
  for (const char* page : {"Panels", "Scrolling", "Zoom", "Tour", "Preferences", "Projects", "Documents", "Menus",
                           "Actions", "Bindings", "Gestures", "Motion", "Objects"}) {
    pages.push_back(Page(page, std::string(page) + "Tab"));
  }
  Walk("toolkit", pages);
}

}  // namespace
}  // namespace veltora
