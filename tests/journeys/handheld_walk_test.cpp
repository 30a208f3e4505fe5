#include "engine/ui/controls/toggle.h"
#include "journeys/product_walk.h"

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
       {{"sun", [&] { user.Click("SunButton"); }, [&] { user.Click("SunButton"); },
         [&](const std::string& where) {
           // The day's title keeps clear of the hour beside it.
           EXPECT_TRUE(ShowsWhole(*app.Find<LabelBase>("SunPanel/Header/Title"))) << where;
         }},
        Toggled("phases", "PhasesButton"),
        {"sitemap", [&] { user.Click("OpenSiteMap"); }, [&] { user.Press(Key::Escape); },
         [&](const std::string& where) {
           // Upright or sideways, the title stays whole and clear of the scale.
           ExpectApart(app, {"SiteCard/Header/Title", "MapScale", "CloseSiteMap"}, where);
           EXPECT_TRUE(ShowsWhole(*app.Find<LabelBase>("SiteCard/Header/Title"))) << where;
           // However short the screen, the map gives way: the card stays on it, with its hint whole below the chips.
           ExpectWhole(app, "SiteCard", where);
           ExpectApart(app, {"MapView", "WalkRow", "SiteCard/Hint"}, where);
           EXPECT_TRUE(ShowsWhole(*app.Find<LabelBase>("SiteCard/Hint"))) << where;
         }},
        // The plan takes the eye down to walk, with the walk's longer hint.
        {"radar", [&] { user.Click("OpenRadar"); }, [&] { user.Press(Key::Escape); },
         [&](const std::string& where) {
           ExpectApart(app, {"Rail", "RadarCard"}, where);
           ExpectWhole(app, "RadarCard", where);
           EXPECT_TRUE(user.CanReach("CloseRadar")) << where;
           // However low the screen, the buttons in the lower right corner stay in reach beside or below it.
           for (const char* corner : {"ToGalleries", "ToPanoramas", "ToFilm"}) {
             EXPECT_TRUE(user.CanReach(corner)) << corner << " " << where;
           }
           ExpectHintsWhole(where);
         }},
        Escaped("film", "ToFilm"),
        {"galleries", [&] { user.Click("ToGalleries"); }, [&] { user.Click("CloseGallery"); }},
        {"panorama", [&] { OpenTheLobby(); }, [&] { user.Click("PanoramaTitle/Close"); },
         [&](const std::string& where) { ExpectApart(app, {"Frame/Header", "PanoramaTitle", "VariantRow"}, where); }}},
       [&](const std::string& where) {
         ExpectApart(app, {"Frame/Header", "BearingStrip", "Compass"}, where);
         ExpectHintsWhole(where);
         EXPECT_TRUE(user.CanReach(app.Find("ToWalk")->IsActiveInHierarchy() ? "ToWalk" : "ToOrbit")) << where;
       });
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
  // Sideways, where the dialog has its full width, its five commands share one row in either language.
  pages.push_back({"ProjectDialog",
                   [&] {
                     app.Find<Toggle>("ProjectsTab")->SetIsOn(true);
                     app.StepSeconds(0.5);
                     user.Click("SaveOrOpen");
                   },
                   [&] {
                     user.Click("CloseProjects");
                     app.Find<Toggle>("ControlsTab")->SetIsOn(true);
                   },
                   [&](const std::string& where) {
                     if (Slot<Screen>().Size().x < Slot<Screen>().Size().y) return;
                     // NOLINTBEGIN(bugprone-unchecked-optional-access): throws if none
                     const float row = ScreenBoxOf(*app.Find("SaveProject")).value().y;
                     for (const char* command : {"OpenProject", "DeleteProjects", "ShareProject", "CloseProjects"}) {
                       EXPECT_NEAR(ScreenBoxOf(*app.Find(command)).value().y, row, 1) << command << " " << where;
                     }
                     // NOLINTEND(bugprone-unchecked-optional-access)
                   }});
  Walk("toolkit", pages);
}

}  // namespace
}  // namespace veltora
