/*
 * Drives text links, a font style toggle, two mesh effects and a click mask through a running app,
 * with scenes written as JSON. The usual path is to load, step, act through the simulated user or
 * a component call, and then compare what a callback noted or what a component shows. Two fixtures
 * hold the scenes their tests share: one notes opened addresses, the other counts the clicks on
 * two stacked buttons. Click points are in screen units with y upwards, on a screen whose middle
 * is (640, 360).
 */
#include <gmock/gmock.h>

#include <numbers>

#include "engine/render/assets/texture.h"
#include "engine/system/url_opener.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "kit/plugins/web_link.h"
#include "support/captured_log.h"
#include "support/middle_button.h"
#include "support/test_user.h"
#include "widgets/effects/mesh_effects.h"
#include "widgets/text/text_links.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// Text covers y 680 to 720 and Table 580 to 620, so clicks at y 700 and 600 reach just one of them
// each. Table lists the same link identifier twice, to show which item wins.
class LinksTest : public testing::Test {
 protected:
  LinksTest() {
    VeltoraWebLinkScenix::AutoRegister();
    // Opened addresses go into a list instead of to a browser. Members are built before this body
    // runs, so the list exists by the time the opener can write to it.
    ReplaceUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Text", "components": {"Rectangle": {"pin": "UpperLeft", "size": [600, 40], "at": [0, 0]},
        "RichLabel": {"text": "<link=\"https://example.org/guide\">GUIDE GUIDE</link>", "fontSize": 24, "raycastTarget": true},
        "TextMeshLinkHandler": {}}},
      {"name": "Table", "components": {"Rectangle": {"pin": "UpperLeft", "size": [600, 40], "at": [0, -100]},
        "RichLabel": {"text": "<link=\"help\">HELP HELP</link>", "fontSize": 24, "raycastTarget": true},
        "TextMeshLinkHandlerEvent": {"useLinkIdForUrl": false, "links": [{"linkId": "help"}, {"linkId": "help"}]}}},
      {"name": "Bold", "components": {"Toggle": {}, "ToggleTextMeshStyle": {"textList": [{"text": "#Text", "On": 1, "Off": 0}]}}}]}])");
    app.Step();
  }

  // The order counts: user is built from app and must stay below it.
  TestApp app;
  TestUser user{app};
  std::vector<std::string> opened;
};

TEST_F(LinksTest, AClickOnALinkOpensItAndBesideItNothing) {
  user.Click(Vec2(30, 700));
  EXPECT_THAT(opened, ElementsAre("https://example.org/guide"));
  // x 580 is still inside the 600 wide rectangle but past the end of the short text, so being on
  // the label is not enough to open the link.
  user.Click(Vec2(580, 700));
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(LinksTest, OnlyTheFirstItemOfAnIdentifierIsRaised) {
  const auto handler = app.Find<TextMeshLinkHandlerEvent>("Table");
  std::vector<int> raised;
  // i is captured by value, because the loop variable is gone by the time the click comes.
  for (int i = 0; i < 2; ++i) handler->links[i].onEvent.Add(handler.Get(), [&raised, i] { raised.push_back(i); });
  user.Click(Vec2(30, 600));
  EXPECT_THAT(raised, ElementsAre(0));
  EXPECT_TRUE(opened.empty());
}

// With useLinkIdForUrl off, the clicked identifier is looked up in links. "Help" alone opens
// nothing, because its case differs from "help"; of the two later items that do match, the first
// gives the address.
TEST_F(LinksTest, ATableOfAddressesTakesTheFirstExactIdentifier) {
  const auto handler = app.Find("Table")->Add<TextMeshLinkHandler>();
  handler->useLinkIdForUrl = false;
  handler->links = {{"Help", "https://example.org/upper"}};
  user.Click(Vec2(30, 600));
  EXPECT_TRUE(opened.empty());
  handler->links.push_back({"help", "https://example.org/first"});
  handler->links.push_back({"help", "https://example.org/second"});
  user.Click(Vec2(30, 600));
  EXPECT_THAT(opened, ElementsAre("https://example.org/first"));
}

TEST_F(LinksTest, AToggleSwitchesTheFontStyle) {
  app.Find<Toggle>("Bold")->SetIsOn(true);
  EXPECT_EQ(app.Find<RichLabel>("Text")->GetFontStyle(), FontStyle::Bold);
  app.Find<Toggle>("Bold")->SetIsOn(false);
  EXPECT_EQ(app.Find<RichLabel>("Text")->GetFontStyle(), FontStyle::Normal);
}

TEST(ToggleTextStyle, TakesTheTogglesStateAtItsStartAndEachTimeItIsEnabled) {
  TestApp app;
  app.Load(R"([{"name": "Text", "components": {"RichLabel": {"text": "Title"}}},
    {"name": "Bold", "components": {"Toggle": {"isOn": true}, "ToggleTextMeshStyle": {"textList": [{"text": "#Text", "On": 1, "Off": 0}]}}}])");
  app.Step();
  const Ref<RichLabel> text = app.Find<RichLabel>("Text");
  EXPECT_EQ(text->GetFontStyle(), FontStyle::Bold);
  // Overwritten by hand while the toggle stays on. The toggle does not change again, so the bold
  // expected below has to come from enabling the component.
  text->SetFontStyle(FontStyle::Normal);
  const Ref<ToggleTextMeshStyle> style = app.Find<ToggleTextMeshStyle>("Bold");
  style->SetEnabled(false);
  style->SetEnabled(true);
  EXPECT_EQ(text->GetFontStyle(), FontStyle::Bold);
}

// Both effects are read from the mesh of a 100 by 100 image. Its corners are the points farthest
// from the centre, so they take the gradient's last colour. For the bend, taking the sine back out
// of y must leave the flat height: at x 50, 35 * sin(500) is about -16.4, so the upper corner sits
// near 33.6 and comes back to 50.
TEST(MeshEffectsTest, TheGradientReachesItsEndAtTheCornersAndTheBendFollowsTheSine) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Disc", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 100]}, "Image": {},
      "uiGradientCircle": {"colorGradient": {"colorKeys": [["#000000", 0], ["#FFFFFF", 1]]}}}},
    {"name": "Wave", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 100]}, "Image": {}, "VertBend": {}}}]}])");
  app.Step();
  for (const GraphicVertex& vertex : app.Find<Image>("Disc")->CurrentMesh(1).vertices) {
    EXPECT_EQ(vertex.color, kWhite);
  }
  for (const GraphicVertex& vertex : app.Find<Image>("Wave")->CurrentMesh(1).vertices) {
    const float flat = vertex.position.x > 0 ? 50.0f : -50.0f;
    const float y = vertex.position.y - 35 * std::sin(vertex.position.x * 10);
    EXPECT_NEAR(std::abs(y), 50, 1e-3f) << flat;
  }
}

TEST(MeshEffectsTest, TheGradientGrowsFromTheCentreAndTheBendPeaksAQuarterWaveOut) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Disc", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 100]}, "Image": {},
      "uiGradientCircle": {"colorGradient": {"colorKeys": [["#000000", 0], ["#FFFFFF", 1]]}}, "VertBend": {}}}]}])");
  GraphicMesh mesh;
  for (const Vec2& at : {Vec2(0, 0), Vec2(50, 0), Vec2(50, 50)}) mesh.AddVertex({.position = Vec3(at, 0)});
  // Called by hand on points that are not just corners. The gradient runs over the distance to the
  // rectangle's corner: (50, 0) lies 50 out of about 70.7, which gives a grey of about 0.707.
  app.Find<uiGradientCircle>("Disc")->ModifyMesh(mesh);
  EXPECT_EQ(mesh.vertices[0].color, Color(0, 0, 0, 1));
  EXPECT_NEAR(mesh.vertices[1].color.r, 50 / std::sqrt(5000.0f), 0.005);
  EXPECT_EQ(mesh.vertices[2].color, kWhite);

  GraphicMesh wave;
  // The angle is x * 10 in radians, so pi / 20 gives pi / 2, where the sine is 1 and the lift is
  // the full 35.
  for (const float x : {0.0f, std::numbers::pi_v<float> / 20}) wave.AddVertex({.position = Vec3(x, 0, 0)});
  app.Find<VertBend>("Disc")->ModifyMesh(wave);
  EXPECT_EQ(wave.vertices[0].position.y, 0);
  EXPECT_NEAR(wave.vertices[1].position.y, 35, 1e-3);
}

/// A round button over a square one, masked to a disc of its picture.
class RaycastMaskTest : public testing::Test {
 protected:
  RaycastMaskTest() {
    Bitmap disc(64, 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // 31.5 is the middle between texels 0 and 63, which centres the disc. Texels outside it
        // keep the bitmap's initial value, which the tests need to be transparent.
        if (glm::length(Vec2(x, y) - Vec2(31.5f)) < 30) disc.At(x, y) = {255, 255, 255, 255};
      }
    }
    app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Behind", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [400, 400]}, "Image": {}, "Button": {}}},
      {"name": "Round", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 200]}, "Image": {}, "Button": {},
                                       "ImageRaycastMask": {}}}]}])");
    texture->SetPixels(disc);
    app.Find<Image>("Round")->SetSprite(MakeAsset<Sprite>(texture));
    app.Step();
    app.Find<Button>("Behind")->onClick.Add(app.Find<Button>("Behind").Get(), [this] { ++behind; });
    app.Find<Button>("Round")->onClick.Add(app.Find<Button>("Round").Get(), [this] { ++round; });
  }

  TestApp app;
  TestUser user{app};
  const Ref<Texture> texture = MakeAsset<Texture>();
  int behind = 0, round = 0;
};

TEST_F(RaycastMaskTest, TransparentCornersLetClicksThroughToWhatLiesBehind) {
  // This is 5 units in from the image's corner: 5 / 200 * 64 = 1.6, so texel 1, about 43 texels
  // from the disc's centre and outside its radius of 30. The next click hits the middle of the
  // disc.
  user.Click(Vec2(545, 265));
  user.Click(Vec2(640, 360));
  EXPECT_EQ(behind, 1);
  EXPECT_EQ(round, 1);

  // A picture that cannot be read: that test misses, then the mask is gone and the whole rectangle takes clicks.
  CapturedLog log;
  app.Find<Image>("Round")->SetSprite(MakeAsset<Sprite>(MakeAsset<Texture>()));
  EXPECT_FALSE(app.Find<ImageRaycastMask>("Round")->LetsPointerThrough(Vec2(640, 360), nullptr));
  EXPECT_EQ(log.TakeErrors(), "Image texture not readable\n");
  app.Step();
  EXPECT_FALSE(app.Find("Round")->Get<ImageRaycastMask>());
  // The same corner that went to Behind at the start now counts for Round.
  user.Click(Vec2(545, 265));
  EXPECT_EQ(round, 2);
}

TEST_F(RaycastMaskTest, AFramedPictureKeepsItsFrameTexelsAtTheEdges) {
  // Opaque only in a frame 16 texels wide at the left and the right.
  Bitmap frame(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (x < 16 || x >= 48) frame.At(x, y) = {255, 255, 255, 255};
    }
  }
  const Ref<Sprite> sprite = MakeAsset<Sprite>(MakeAsset<Texture>(frame));
  sprite->border = Vec4(16);
  app.Find<Image>("Round")->SetSprite(sprite);
  app.Step();
  // In the checks below, true means that the image takes the pointer at that point. At 552, 12
  // units from the left edge, the unstretched frame gives texel 12, which is opaque; at 730, 10
  // units from the right edge, it gives texel 54.
  const Ref<ImageRaycastMask> mask = app.Find<ImageRaycastMask>("Round");
  // The image runs from x 540 to 740; its frame is 16 units wide, its middle stretched over 168.
  EXPECT_TRUE(mask->LetsPointerThrough(Vec2(552, 360), nullptr));
  // 40 units in is 24 into the stretched middle: 16 + 24 * 32 / 168 is about 20.6, a transparent
  // texel.
  EXPECT_FALSE(mask->LetsPointerThrough(Vec2(580, 360), nullptr)) << "Stretched, this would be texel 12";
  EXPECT_TRUE(mask->LetsPointerThrough(Vec2(730, 360), nullptr));
}

TEST_F(RaycastMaskTest, FollowsThePictureAsItIsRepaintedOrReplaced) {
  user.Click(Vec2(545, 265));
  texture->SetPixels(Bitmap(64, 64, {255, 255, 255, 255}));
  user.Click(Vec2(545, 265));
  EXPECT_EQ(behind, 1);
  EXPECT_EQ(round, 1);

  // The sprite stays the same object and only its texture is swapped, so a mask that watched for a
  // new sprite alone would go on using the old pixels.
  app.Find<Image>("Round")->GetSprite()->texture = MakeAsset<Texture>(Bitmap(64, 64));
  user.Click(Vec2(640, 360));
  EXPECT_EQ(behind, 2);
}

TEST(RaycastMaskWithoutPicture, SaysSoAndLeavesTheWholeImageToClicks) {
  TestApp app;
  TestUser user{app};
  LoadMiddleButton(app, "Plain", 200, R"("ImageRaycastMask": {})");
  EXPECT_EQ(app.log.TakeErrors(), "Image sprite not set\n");
  EXPECT_FALSE(app.Find("Plain")->Get<ImageRaycastMask>());
  int clicks = 0;
  app.Find<Button>("Plain")->onClick.Add(app.Find<Button>("Plain").Get(), [&] { ++clicks; });
  user.Click(Vec2(545, 265));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace veltora
