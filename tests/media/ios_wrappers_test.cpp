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
  EXPECT_THAT(app.log.Text(), testing::HasSubstr("SetPopupPosition : (100, 51)"));
  docs->SetPopupPosition({});
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("no element"));
}

}  // namespace
}  // namespace veltora
