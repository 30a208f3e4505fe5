#include <gmock/gmock.h>

#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/components/light.h"
#include "engine/render/components/renderer.h"
#include "engine/render/components/terrain.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/events/reach.h"
#include "maps/sun/sun_time_controller.h"
#include "shell/lighting/level_lightmap_data.h"
#include "support/pixels.h"
#include "support/test_user.h"
#include "viewer/cameras/orbiter_path_test.h"
#include "viewer/looks/downscale_rendering.h"
#include "viewer/points/poi_overlay.h"
#include "viewer/taps/tap_controller.h"

namespace veltora {
namespace {

/// The share of an area's pixels that differ between two pictures by more than a little.
float Changed(const Bitmap& before, const Bitmap& after, Rect area) {
  const Int2 size = before.Size();
  const Int2 low = glm::clamp(Int2(area.Min()), Int2(0), size), high = glm::clamp(Int2(area.Max()), Int2(0), size);
  int changed = 0, all = 0;
  for (int y = low.y; y < high.y; ++y) {
    for (int x = low.x; x < high.x; ++x) {
      const Pixel a = before.Pixels()[y * size.x + x], b = after.Pixels()[y * size.x + x];
      ++all;
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40) ++changed;
    }
  }
  return all == 0 ? 0 : static_cast<float>(changed) / static_cast<float>(all);
}

/// Remembers where its object was tapped.
class TapSpy final : public AbstractTapControllerItem {
 public:
  std::vector<Vec2> taps;
  void HandleTapped(Vec2 screenPosition) override { taps.push_back(screenPosition); }
};

/// The screen box of an object's renderers, grown by a margin.
Rect ScreenBox(const SceneObject& object, float margin = 4) {
  std::optional<Rect> box;
  for (const Ref<Renderer>& renderer : object.GetAllInChildren<Renderer>()) {
    for (const Vec3& corner : renderer->WorldBounds().Corners()) {
      const Vec2 point(Camera::Main()->WorldToScreenPoint(corner));
      box = box ? Rect::FromCorners(glm::min(box->Min(), point), glm::max(box->Max(), point))
                : Rect{point.x, point.y, 0, 0};
    }
  }
  const Rect found = box.value_or(Rect{});
  return Rect::FromCorners(found.Min() - margin, found.Max() + margin);
}

class LooksJourney : public testing::Test {
 protected:
  void Open(std::string_view product) {
    const std::string source = VELTORA_SOURCE_DIR "/sample/", built = VELTORA_BUILD_DIR "/sample/generated/";
    app.Open(fmt::format("{0}installation:{1}installation:{0}products/{2}:{1}{2}", source, built, product));
    Slot<Screen>().SetSize({1280, 720});
    Scenes().Load(std::string(product));
    app.Step(3);
  }
  Bitmap Settled() {
    app.StepSeconds(0.6);
    return Screenshot();
  }
  /// Something that only the switched part shows changes there, and the sky far from the model stays as it was.
  void ExpectChangeWithin(const Bitmap& before, const Bitmap& after, Rect where, float share = 0.05f) {
    EXPECT_GT(Changed(before, after, where), share);
    EXPECT_EQ(Changed(before, after, {560, 600, 120, 40}), 0);
  }

  TestApp app;
  TestUser user{app};
};

TEST_F(LooksJourney, EachLookChangesTheDriveUnitWhereItShouldAndAReloadLeavesNothingBehind) {
  Open("drive_unit");
  const Bitmap plain = Settled();
  const Ref<Material> paint = app.Find<MeshRenderer>("GearCase")->SharedMaterial();
  const Color paintColor = paint->MainColor();
  const int materials = Material::LiveCount(), textures = Texture::LiveCount();

  user.Click("LooksButton");  // the view makes room for the card
  const Bitmap opened = Settled();
  const Rect cover = ScreenBox(*app.Find("InspectionCover"));
  user.Click("Clear inspection cover");
  const Bitmap clear = Settled();
  ExpectChangeWithin(opened, clear, cover);
  EXPECT_LT(Changed(opened, clear, ScreenBox(*app.Find("MotorMedium"))), 0.01f);

  const Rect gearbox = ScreenBox(*app.Find("GearCase"));
  user.Click("See-through housings");
  const Bitmap faded = Settled();
  ExpectChangeWithin(clear, faded, gearbox, 0.2f);
  user.Click("See-through housings");
  EXPECT_LT(Changed(clear, Settled(), gearbox), 0.01f);

  EXPECT_TRUE(user.CanReach("Tag_PoiDrainPlug"));
  user.Click("Cutaway");
  const Bitmap cut = Settled();
  ExpectChangeWithin(clear, cut, gearbox, 0.2f);
  EXPECT_FALSE(user.CanReach("Tag_PoiDrainPlug")) << "The points' labels leave the cut to itself";
  user.Screenshot("looks_drive_unit_cutaway");

  const Rect gears = ScreenBox(*app.Find("Gears"));
  user.Click("Point out the gears");
  const Bitmap flashing = Settled();
  ExpectChangeWithin(cut, flashing, gears, 0.01f);
  user.Screenshot("looks_drive_unit_highlight");
  user.Click("Point out the gears");

  user.Click("Rotor and stator");
  const Bitmap outlined = Settled();
  ExpectChangeWithin(cut, outlined, ScreenBox(*app.Find("Rotor"), 12), 0.01f);
  user.Screenshot("looks_drive_unit_outline");
  user.Click("Bearings");
  EXPECT_FALSE(app.Find("RotorOutline")->IsActiveSelf());

  // The pointer leaves the card for the sky, where no label lights up under it once the scene is back.
  user.Hover(Vec2(620, 620));
  Scenes().Load("drive_unit");
  const Bitmap reloaded = Settled();
  EXPECT_EQ(app.Find<MeshRenderer>("GearCase")->SharedMaterial(), paint);
  EXPECT_EQ(paint->MainColor(), paintColor);
  EXPECT_EQ(paint->RenderQueue(), 2000);
  EXPECT_EQ(paint->GetVector("_CrossSection"), Vec4(0));
  EXPECT_EQ(Material::LiveCount(), materials);
  EXPECT_EQ(Texture::LiveCount(), textures);
  EXPECT_LT(Changed(plain, reloaded, {0, 0, 1280, 720}), 0.002f);
}

TEST_F(LooksJourney, DayToNightAndBackGivesTheFirstPictureAgain) {
  Open("pavilion");
  const Bitmap day = Settled();
  user.Screenshot("looks_pavilion_day");
  user.Click("Night");
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "pavilion_night"; }));
  const Bitmap night = Settled();
  user.Screenshot("looks_pavilion_night");
  EXPECT_LT(Brightness(ColorOf(night, {200, 100, 880, 500})), Brightness(ColorOf(day, {200, 100, 880, 500})) - 0.15f);
  // The lawn is ground of its own in the same lightmap: the switch darkens it, but for the lamps' light by the path.
  ASSERT_EQ(app.Find<Terrain>("Lawn")->lightmapIndex, 0);
  const Rect openLawn{100, 60, 200, 100}, besideALamp{1040, 260, 30, 20};  // from the bottom
  EXPECT_LT(Brightness(ColorOf(night, openLawn)), Brightness(ColorOf(day, openLawn)) - 0.3f);
  EXPECT_GT(Brightness(ColorOf(night, besideALamp)), Brightness(ColorOf(night, openLawn)) + 0.15f);

  user.Click("Day");
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "pavilion_day"; }));
  const Bitmap again = Settled();
  EXPECT_LT(Changed(day, again, {0, 0, 1280, 720}), 0.002f);
}

TEST_F(LooksJourney, TheHowToTurnHintStandsOnAWhitePillByNightAsByDaySoItsGreyTextStaysLegible) {
  Open("pavilion");
  const auto pill = [&] {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect hint = ScreenBoxOf(*app.Find("HintPlace/Hint")).value();
    // Inside the round end, left of the text.
    return ColorAt(Settled(), {hint.x + 9, hint.Center().y});
  };
  EXPECT_TRUE(Looks(pill(), kWhite, 0.02f)) << "by day";
  user.Click("Night");
  ASSERT_TRUE(app.StepUntil([] { return Scenes().Active().Name() == "pavilion_night"; }));
  EXPECT_TRUE(Looks(pill(), kWhite, 0.02f)) << "by night";
}

TEST_F(LooksJourney, EveryNightLooksLikeTheFirstOneHoweverQuicklyTheButtonsAreTapped) {
  Open("pavilion");
  const Ref<LevelLightmapData> lighting = app.Find<LevelLightmapData>("Looks");
  const auto shown = [&](const char* scene) {
    EXPECT_TRUE(app.StepUntil([&] { return Scenes().Active().Name() == scene && !lighting->IsSwitching(); }));
    return Settled();
  };
  user.Click("Night");
  const Bitmap night = shown("pavilion_night");
  user.Click("Day");
  shown("pavilion_day");
  user.Click("Night");
  EXPECT_LT(Changed(night, shown("pavilion_night"), {0, 0, 1280, 720}), 0.002f);

  // Day, night, day and night again, a few frames apart.
  for (const char* button : {"Day", "Night", "Day", "Night"}) {
    user.Click(button);
    app.Step(6);
  }
  const Bitmap tapped = shown("pavilion_night");
  user.Screenshot("looks_pavilion_night_after_taps");
  EXPECT_FALSE(Scenes().Find("pavilion_day") && Scenes().Find("pavilion_day")->IsLoaded());
  EXPECT_LT(Changed(night, tapped, {0, 0, 1280, 720}), 0.002f);
}

TEST_F(LooksJourney, ALowSunCastsShadowsUntilItSets) {
  Open("pavilion");
  const Ref<SunTimeController> course = app.Find<SunTimeController>("SunCourse");
  const Ref<Light> sun = app.Find<Light>("Sun");
  // Midsummer at the site runs from 06:00 to 22:00 on the slider; the sun is some ten degrees up at 07:29 and 20:42,
  // and five at 21:03.
  for (const float hour : {7.48f, 20.7f, 21.05f}) {
    course->SetPercent((hour - 6) / 16);
    sun->shadows = LightShadows::None;
    const Bitmap flat = Settled();
    sun->shadows = LightShadows::Soft;
    const Bitmap shaded = Settled();
    user.Screenshot(fmt::format("looks_pavilion_sun_{:.0f}", hour * 60));
    EXPECT_GT(Changed(flat, shaded, {0, 0, 1280, 720}), 0.05f) << hour;
  }
  user.Screenshot("looks_pavilion_sunset");
}

TEST_F(LooksJourney, ALowSunCastsShadowsUntilItSetsAtLowQualityToo) {
  Slot<Quality>().SetLevel(1);  // as chosen before the product opens, with the shortest shadows of all
  Open("pavilion");
  const Ref<SunTimeController> course = app.Find<SunTimeController>("SunCourse");
  const Ref<Light> sun = app.Find<Light>("Sun");
  for (const float hour : {7.48f, 20.7f, 21.05f}) {
    course->SetPercent((hour - 6) / 16);
    sun->shadows = LightShadows::None;
    const Bitmap flat = Settled();
    sun->shadows = LightShadows::Soft;
    EXPECT_GT(Changed(flat, Settled(), {0, 0, 1280, 720}), 0.05f) << hour;
  }
}

TEST_F(LooksJourney, WallsBetweenTheViewAndTheRoomsFadeAndComeBack) {
  Open("pavilion");
  const Ref<SceneObject> eye = &Camera::Main()->Owner();
  const Ref<OrbiterPathTest> orbit = eye->Get<OrbiterPathTest>();
  const Ref<MeshRenderer> wall = app.Find<MeshRenderer>("OccluderNorthWall");
  const Rect rooms = ScreenBox(*app.Find("GroundFloorFurniture"));
  EXPECT_TRUE(wall->IsEnabled());
  const Bitmap south = Settled();
  const float start = orbit->currentPosition.x;
  // Half a turn takes the view to the north, a quarter back to the east.
  orbit->currentPosition.x = 0.5f;
  app.StepSeconds(1);
  ASSERT_GT(eye->Position().z, 10);
  EXPECT_FALSE(wall->IsEnabled());
  user.Screenshot("looks_pavilion_north");
  orbit->currentPosition.x = 0;
  app.StepSeconds(1);
  EXPECT_TRUE(wall->IsEnabled());
  EXPECT_FALSE(app.Find<MeshRenderer>("OccluderEastWall")->IsEnabled());
  orbit->currentPosition.x = start;
  app.StepSeconds(1);
  EXPECT_TRUE(wall->IsEnabled());
  EXPECT_EQ(wall->SharedMaterial()->name.find("(Instance)"), std::string::npos);
  EXPECT_LT(Changed(south, Screenshot(), rooms), 0.01f);
}

TEST_F(LooksJourney, WithDownscalingTapsAndOverlaysStillLandOnTheirObjects) {
  Open("drive_unit");
  const Ref<SceneObject> plate = app.Find("Nameplate");
  plate->Add<BoxCollider>([&](BoxCollider& box) {  // The plate is flat: give its box some depth.
    box.size = glm::max(plate->Get<Renderer>()->WorldBounds().size, Vec3(0.01f));
  });
  app.Step();
  const Vec3 onPlate = plate->Position();
  const Vec2 seen(Camera::Main()->WorldToScreenPoint(onPlate));

  Slot<Screen>().SetSize({2560, 1440});
  app.Step();
  const Vec2 large(Camera::Main()->WorldToScreenPoint(onPlate));
  Camera::Main()->Owner().Add<DownscaleRenderingImageEffect>();
  app.Step(2);
  const Ref<DownscaleRenderingImageEffect> effect = FindFirst<DownscaleRenderingImageEffect>();
  ASSERT_TRUE(effect->State());
  EXPECT_LT(effect->Texture()->Size().x, 2000);
  EXPECT_LT(glm::distance(Vec2(Camera::Main()->WorldToScreenPoint(onPlate)), large), 1.0f);
  // The camera that draws the scene, which its own controllers use, still speaks in screen pixels too.
  const Ref<Camera> drawing = app.Find<Camera>("Camera");
  ASSERT_NE(drawing, Camera::Main());
  EXPECT_LT(glm::distance(Vec2(drawing->WorldToScreenPoint(onPlate)), large), 1.0f);
  const std::optional<RaycastHit> hit = Raycast(Camera::Main()->ScreenPointToRay(large));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Owner(), plate.Get());  // NOLINT(bugprone-unchecked-optional-access): asserted above
  EXPECT_LT(glm::distance(large, seen * 2.0f), 2.0f);

  // A person's tap on the plate reaches it through the camera that draws the scene, and the plate's overlay is
  // pinned on it in the smaller picture.
  drawing->Owner().Add<TapGesture>();
  drawing->Owner().Add<TapController>()->mask = -1;
  const Ref<TapSpy> spy = plate->Add<TapSpy>();
  app.Step();
  user.Tap(large);
  app.StepSeconds(0.6);
  ASSERT_EQ(spy->taps.size(), 1u);
  EXPECT_LT(glm::distance(spy->taps[0], large), 1.0f);
  const Ref<PointOfInterestOverlay2> overlay = app.Find<PointOfInterestOverlay2>("PoiNameplate");
  ASSERT_TRUE(overlay->Item() && overlay->Item()->Owner().IsActiveInHierarchy());
  // Its point stands a few millimetres off the plate.
  const Vec2 pinned(drawing->WorldToScreenPoint(plate->Position() + overlay->offset));
  const std::optional<RaycastHit> pin = Raycast(Camera::Main()->ScreenPointToRay(pinned));
  ASSERT_TRUE(pin);
  EXPECT_EQ(&pin->collider->Owner(), plate.Get());  // NOLINT(bugprone-unchecked-optional-access): asserted above
  EXPECT_LT(glm::distance(overlay->TargetScreenPixelPosition(), pinned), 2.0f);
  const Rect pill = overlay->ScreenPixelRect();
  EXPECT_LT(std::abs(pill.Min().x - pinned.x), 4.0f);
  EXPECT_LT(std::abs(pill.Center().y - pinned.y), 4.0f);
  user.Screenshot("looks_drive_unit_downscaled");

  user.Click("LooksButton");
  app.StepSeconds(1);  // the view makes room for the card
  const Vec2 aside(Camera::Main()->WorldToScreenPoint(onPlate));
  const Bitmap before = Screenshot();
  user.Click("Cutaway");
  EXPECT_TRUE(app.Find("Cutaway")->IsActiveSelf());
  const Bitmap after = Settled();
  EXPECT_GT(Changed(before, after, Rect::FromCorners(aside - 60.0f, aside + 60.0f)), 0.2f);
}

}  // namespace
}  // namespace veltora
