/*
 * Checks how the document wrappers answer on a platform other than iOS, where the open and query
 * calls return true, ShowCollection returns false, and the popup anchor shows up as a line in the
 * log.
 */
#include "media/documents/ios_wrappers.h"

#include <gmock/gmock.h>

#include "engine/ui/canvas/rectangle.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(IosWrappers, OutsideIosTheQueriesSayYesAndOnlyTheAnchorIsLogged) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Anchor", "components": {"Rectangle": {"pin": "LowerLeft", "at": [100.4, 50.6], "size": [0, 0]}}}]},
    {"name": "Docs", "components": {"OpenDocumentPluginBehaviour": {}, "OrlixPlugin": {}}}])");
  app.Step();
  const Ref<OpenDocumentPluginBehaviour> docs = app.Find<OpenDocumentPluginBehaviour>("Docs");
  EXPECT_FALSE(app.Find<OrlixPlugin>("Docs")->ShowCollection("photos.json"));
  EXPECT_TRUE(docs->CanOpen("a.pdf", "com.adobe.pdf"));
  EXPECT_TRUE(docs->CanPresentOptions("a.pdf", ""));
  EXPECT_TRUE(docs->ShowDocPreviewFromStreamingAsset("a.pdf"));
  EXPECT_TRUE(docs->OpenDocStreamingAsset("a.pdf"));
  EXPECT_THAT(app.log.Text(), testing::Not(testing::HasSubstr("SetPopupPosition"))) << "No anchor, nothing logged";
  docs->popupPosition = app.Find<Rectangle>("Screen/Anchor");
  EXPECT_TRUE(docs->PresentOptionsFromStreamingAsset("a.pdf"));
  // The pinned point (100.4, 50.6) is rounded and not cut off: truncation would log (100, 50).
  EXPECT_THAT(app.log.Text(), testing::HasSubstr("SetPopupPosition : (100, 51)"));
  // An empty anchor passed in directly is an error, whereas an unset popupPosition, as in the
  // calls above, passes in silence.
  docs->SetPopupPosition({});
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("no element"));
}

TEST(IosWrappers, TheAnchorIsLoggedOnWholePixelsOfTheScreen) {
  struct Case {
    float scale;
    const char* logged;
  };
  // The canvas scale applies before the rounding. At 2 the point (100.3, 50.6) becomes (200.6,
  // 101.2) and is logged as (201, 101), while rounding first would give (200, 102).
  for (const Case& c : {Case{2, "(201, 101)"}, Case{0.5f, "(50, 25)"}}) {
    TestApp app;
    app.Load(
        fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}, "CanvasScaler": {{"scaleFactor": {}}}}},
      "children": [{{"name": "Anchor", "components": {{"Rectangle": {{"pin": "LowerLeft", "at": [100.3, 50.6], "size": [0, 0]}}}}}}]}},
      {{"name": "Docs", "components": {{"OpenDocumentPluginBehaviour": {{"popupPosition": "#Screen/Anchor"}}}}}}])",
                    c.scale));
    app.Step();
    EXPECT_TRUE(app.Find<OpenDocumentPluginBehaviour>("Docs")->OpenDoc("a.pdf", ""));
    EXPECT_THAT(app.log.Text(), testing::HasSubstr(fmt::format("SetPopupPosition : {}", c.logged))) << c.scale;
  }
}

}  // namespace
}  // namespace veltora
