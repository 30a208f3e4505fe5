/*
 * Checks components that place one object by a box, by another object or by a new parent, and menu
 * themes that carry a look from one set of widgets to another. Most placing cases load a scene,
 * move something and step one frame, because the followers do their work during the frame.
 * Reparenting is different: it takes effect on loading and on disabling, without a step. The theme
 * cases call Copy to read widgets into a plain struct and Apply to write that struct to widgets,
 * with a mode that picks which part is written.
 */
#include <gmock/gmock.h>

#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/test_app.h"
#include "widgets/followers/transform_followers.h"
#include "widgets/themes/menu_theme.h"

namespace veltora {
namespace {

TEST(ClampTransform, PutsTheObjectBackInsideItsBoxInTheSameFrame) {
  TestApp app;
  app.Load(R"([{"name": "Puck", "components": {"ClampTransformPosition": {"space": "worldSpace",
                 "boxSize": {"center": [0, 0, 0], "size": [2, 2, 2]}}}}])");
  // The box reaches from -1 to 1 on each axis, so x = 3 is cut to 1 while y = 0.5 is inside and
  // stays.
  app.Find("Puck")->SetPosition({3, 0.5f, 0});
  app.Step();
  EXPECT_EQ(app.Find("Puck")->Position(), Vec3(1, 0.5f, 0));
  // Takes effect in the call itself, as no frame is stepped before the check.
  app.Find<ClampTransformPosition>("Puck")->ResetToBoxCenter();
  EXPECT_EQ(app.Find("Puck")->Position(), Vec3(0));
}

// A size of -2 read as it stands would put the lower bound at 1 and the upper at -1. The box must
// still count as -1 to 1: 0.5 stays, -3 becomes -1 and 4 becomes 1.
TEST(ClampTransform, ABoxDrawnWithANegativeSizeKeepsAnObjectInsideWhereItIs) {
  TestApp app;
  app.Load(R"([{"name": "Puck", "position": [0.5, 0, 0], "components": {"ClampTransformPosition": {
    "space": "worldSpace", "boxSize": {"center": [0, 0, 0], "size": [-2, 2, -2]}}}}])");
  app.Step();
  EXPECT_EQ(app.Find("Puck")->Position(), Vec3(0.5f, 0, 0));
  app.Find("Puck")->SetPosition({-3, 0, 4});
  app.Step();
  EXPECT_EQ(app.Find("Puck")->Position(), Vec3(-1, 0, 1));
}

TEST(CopyTransform, FollowsWithOffsetsAndTheOtherScenesObjectWins) {
  TestApp app;
  app.Load(R"([{"name": "Leader", "position": [1, 2, 3], "rotation": [0, 90, 0]},
    {"name": "Remote", "position": [-5, 0, 0]},
    {"name": "Follower", "components": {"CopyTransformFull": {"target": "#Leader", "offsetPosition": [0, 0, 1]}}},
    {"name": "Both", "components": {"CopyTransformFull": {"target": "#Leader", "guidReference": "#Remote"}}}])");
  app.Step();
  // The offset is turned by the leader before it is added: (0, 0, 1) under a quarter turn about y
  // becomes (1, 0, 0), and (1, 2, 3) plus that is (2, 2, 3). The turn leaves rounding errors,
  // hence the tolerance.
  const Vec3 followed = app.Find("Follower")->Position();
  EXPECT_NEAR(followed.x, 2, 1e-5);  // One forward of a leader turned to the right.
  EXPECT_NEAR(followed.z, 3, 1e-5);
  EXPECT_NEAR(app.Find("Follower")->Euler().y, 90, 1e-3);
  // With both references set, the place comes from guidReference and not from target, which would
  // give (1, 2, 3).
  EXPECT_EQ(app.Find("Both")->Position(), Vec3(-5, 0, 0));
}

TEST(ClampTransform, ALocalBoxIsPlacedAndSizedByTheObjectAsItWasCreated) {
  TestApp app;
  app.Load(R"([{"name": "Puck", "position": [10, 0, 0], "scale": [2, 2, 2], "components": {
    "ClampTransformPosition": {"boxSize": {"center": [0, 0, 0], "size": [2, 2, 2]}}}}])");
  // The box was fixed at creation around x = 10, with its half size of 1 doubled by the scale, so
  // x runs from 8 to 12 and z from -2 to 2. That turns 15 into 12 and -9 into -2. A box that moved
  // along with the object would leave it at 15.
  app.Find("Puck")->SetLocalPosition({15, 0.5f, -9});
  app.Step();
  EXPECT_EQ(app.Find("Puck")->LocalPosition(), Vec3(12, 0.5f, -2));
}

TEST(CopyTransform, PushesItsOwnPlaceOnceOrTurnsByTheOffsetInTheWorld) {
  TestApp app;
  app.Load(R"([{"name": "Box"}, {"name": "Leader", "rotation": [0, 90, 0]},
    {"name": "Pusher", "position": [4, 0, 0], "components": {"CopyTransformFull": {"target": "#Box",
      "invertCopy": true, "refreshCopy": "START"}}},
    {"name": "Own", "components": {"CopyTransformFull": {"target": "#Leader", "offsetRotation": [90, 0, 0]}}},
    {"name": "World", "components": {"CopyTransformFull": {"target": "#Leader", "offsetRotation": [90, 0, 0],
      "offsetRotationtionSpace": "World"}}}])");
  app.Step();
  EXPECT_EQ(app.Find("Box")->Position(), Vec3(4, 0, 0));
  // Moves the pusher after its first frame. With refreshCopy at START the box must not follow, so
  // it stays at 4.
  app.Find("Pusher")->SetPosition({7, 0, 0});
  app.Step();
  EXPECT_EQ(app.Find("Box")->Position(), Vec3(4, 0, 0)) << "Once, on its first frame";
  // In a product of rotations the right one acts first. leader * offset turns about the leader's
  // own axes, offset * leader about the world's. With quarter turns about y and x the two results
  // lie far apart, so the small bound tells them from each other.
  const Quat leader = FromEuler({0, 90, 0}), offset = FromEuler({90, 0, 0});
  EXPECT_LT(Angle(app.Find("Own")->Rotation(), leader * offset), 0.01f);
  EXPECT_LT(Angle(app.Find("World")->Rotation(), offset * leader), 0.01f);
}

TEST(SetParent, HoldsTheTargetWhileEnabledAndGivesItBack) {
  TestApp app;
  app.Load(R"([{"name": "Shelf", "children": [{"name": "Book", "position": [1, 0, 0]}]},
    {"name": "Hand", "position": [0, 5, 0], "components": {"SetParentBehaviour": {"target": "#Book", "localPosition": [0, 1, 0]}}}])");
  EXPECT_EQ(app.Find("Book")->Parent(), app.Find("Hand"));
  // The hand's (0, 5, 0) plus localPosition (0, 1, 0). The book's own (1, 0, 0) is set aside and
  // comes back when the component is disabled.
  EXPECT_EQ(app.Find("Book")->Position(), Vec3(0, 6, 0));
  app.Find<SetParentBehaviour>("Hand")->SetEnabled(false);
  EXPECT_EQ(app.Find("Book")->Parent(), app.Find("Shelf"));
  EXPECT_EQ(app.Find("Book")->LocalPosition(), Vec3(1, 0, 0));
}

TEST(SetParent, TurnsTheTargetAsToldAndSizesItOnlyWhenAskedAndCanKeepIt) {
  // heldScale is what the book should have while held: its own 2 when changeScale is off, the
  // component's localScale of 3 when it is on.
  const struct {
    bool changeScale, resetParentOnDisable;
    float heldScale;
  } cases[] = {{false, true, 2}, {true, true, 3}, {true, false, 3}};
  for (const auto& c : cases) {
    TestApp app;
    // Doubled braces are literal JSON braces for fmt. The two plain pairs take the flags, which
    // fmt writes as true or false, just as JSON wants them.
    app.Load(fmt::format(R"([{{"name": "Shelf", "children": [
        {{"name": "Book", "position": [1, 0, 0], "rotation": [0, 45, 0], "scale": [2, 2, 2]}}]}},
      {{"name": "Hand", "position": [0, 5, 0], "components": {{"SetParentBehaviour": {{"target": "#Book",
        "localRotation": [0, 90, 0], "changeScale": {}, "localScale": [3, 3, 3], "resetParentOnDisable": {}}}}}}}])",
                         c.changeScale, c.resetParentOnDisable));
    const Ref<SceneObject> book = app.Find("Book");
    const std::string which = fmt::format("{} {}", c.changeScale, c.resetParentOnDisable);
    EXPECT_LT(Angle(book->LocalRotation(), FromEuler({0, 90, 0})), 0.01f) << which;
    EXPECT_EQ(book->LocalScale(), Vec3(c.heldScale)) << which;
    app.Find<SetParentBehaviour>("Hand")->SetEnabled(false);
    EXPECT_EQ(book->Parent(), app.Find(c.resetParentOnDisable ? "Shelf" : "Hand")) << which;
    // Without a reset the book stays with the hand, so there is no earlier turn or size to check.
    if (!c.resetParentOnDisable) continue;
    EXPECT_LT(Angle(book->LocalRotation(), FromEuler({0, 45, 0})), 0.01f) << which;
    EXPECT_EQ(book->LocalScale(), Vec3(2)) << which;
  }
}

TEST(MenuTheme, AppliesOnlyWhatTheModeAsksAndKeepsAFontOrSpriteWithoutAName) {
  using namespace VeltoraApplicationMenu;
  TestApp app;
  app.Load(R"([{"name": "Title", "components": {"Label": {"text": "Menu", "fontSize": 20}}},
               {"name": "Back", "components": {"Image": {"color": "#FF0000"}}}])");
  Label& title = *app.Find<Label>("Title");
  Image& back = *app.Find<Image>("Back");
  MenuHeader header;
  header.Copy(title, back);
  EXPECT_EQ(header.menuText.fontSize, 20);
  header.menuText = {"Accueil", 30, "", Color(0, 0, 1, 1)};
  header.background.spriteColor = Color(0, 1, 0, 1);
  const Ref<Font> font = title.GetFont();
  // Theme writes size and colours but leaves the wording, so the title still reads "Menu" while
  // its size goes from 20 to 30. The later call with TextValue changes the wording.
  header.Apply(title, back, changeMode::Theme);
  EXPECT_EQ(title.Text(), "Menu");
  EXPECT_EQ(title.FontSize(), 30);
  EXPECT_EQ(title.GetColor(), Color(0, 0, 1, 1));
  EXPECT_EQ(title.GetFont(), font);
  EXPECT_EQ(back.GetColor(), Color(0, 1, 0, 1));
  header.Apply(title, back, changeMode::TextValue);
  EXPECT_EQ(title.Text(), "Accueil");
}

TEST(MenuTheme, ATileCarriesTheLookOfEachOfItsFivePartsToTheSamePartOfAnother) {
  using namespace VeltoraApplicationMenu;
  TestApp app;
  // The five colours of the model all differ, so a part that ends up in the wrong place fails the
  // comparison.
  app.Load(R"([{"name": "Model", "children": [
      {"name": "FrontText", "components": {"Label": {"color": "#FF0000"}}}, {"name": "Icon", "components": {"Image": {"color": "#00FF00"}}},
      {"name": "Front", "components": {"Image": {"color": "#0000FF"}}}, {"name": "BackText", "components": {"Label": {"color": "#FFFF00"}}},
      {"name": "Back", "components": {"Image": {"color": "#00FFFF"}}}]},
    {"name": "Tile", "children": [
      {"name": "FrontText", "components": {"Label": {}}}, {"name": "Icon", "components": {"Image": {}}},
      {"name": "Front", "components": {"Image": {}}}, {"name": "BackText", "components": {"Label": {}}},
      {"name": "Back", "components": {"Image": {}}}]}])");
  // Returns references, so Apply writes to the widgets in the scene and not to copies. The tuple
  // type is spelled out because a deduced one would drop the references. The order must match the
  // parameters of MenuTile's Copy and Apply.
  const auto parts = [&](const std::string& tile) {
    return std::tuple<Label&, Image&, Image&, Label&, Image&>(
        *app.Find<Label>(tile + "/FrontText"), *app.Find<Image>(tile + "/Icon"), *app.Find<Image>(tile + "/Front"),
        *app.Find<Label>(tile + "/BackText"), *app.Find<Image>(tile + "/Back"));
  };
  MenuTile look;
  std::apply([&](auto&... part) { look.Copy(part...); }, parts("Model"));
  std::apply([&](auto&... part) { look.Apply(part..., changeMode::Theme); }, parts("Tile"));
  for (const char* part : {"FrontText", "BackText"}) {
    EXPECT_EQ(app.Find<Label>(fmt::format("Tile/{}", part))->GetColor(),
              app.Find<Label>(fmt::format("Model/{}", part))->GetColor())
        << part;
  }
  for (const char* part : {"Icon", "Front", "Back"}) {
    EXPECT_EQ(app.Find<Image>(fmt::format("Tile/{}", part))->GetColor(),
              app.Find<Image>(fmt::format("Model/{}", part))->GetColor())
        << part;
  }
}

TEST(MenuTheme, CopiesAFontSizeInWholePointsEvenBeyondThem) {
  TestApp app;
  app.Load(R"([{"name": "Title", "components": {"Label": {"text": "Menu"}}}])");
  Label& title = *app.Find<Label>("Title");
  // The fraction is cut off and not rounded, so 17.8 gives 17. Too large a size stops at the
  // largest int and NaN gives 0, since a plain cast of either to int is undefined in C++.
  for (const auto& [size, copied] : {std::pair(17.8f, 17), std::pair(1e12f, std::numeric_limits<int>::max()),
                                     std::pair(std::numeric_limits<float>::quiet_NaN(), 0)}) {
    title.SetFontSize(size);
    VeltoraApplicationMenu::MenuText text;
    text.Copy(title);
    EXPECT_EQ(text.fontSize, copied) << size;
  }
}

}  // namespace
}  // namespace veltora
