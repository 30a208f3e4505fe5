/*
 * Drives the toolkit's objects page as a user would and judges the result from rendered pixels,
 * object poses and material values. The fixture seeds the random numbers and opens the page, so
 * each test starts from the same scene. Colour checks draw the screen, read back the texture a
 * room's camera films into, and sample it where an object projects. Motion checks advance the app
 * by fixed amounts of time and compare positions or headings, so the step counts and speeds in a
 * test depend on each other.
 */
#include <set>

#include "engine/content/resources.h"
#include "engine/core/random.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/graphics/image.h"
#include "journeys/toolkit_journey.h"
#include "support/pixels.h"

namespace veltora {
namespace {

class ToolkitObjectsJourney : public ToolkitJourney {
 protected:
  ToolkitObjectsJourney() {
    // The parcels start at random places along the belt, and one that starts near its end leaves at once.
    SeedRandom(20261229);
    // The seed has to be set before this, because the first parcels are already on the belt once
    // the page is open.
    OpenPage("ObjectsTab");
  }

  /// A room as its camera filmed it for the card's picture, after drawing the screen.
  Bitmap Film(const std::string& picture) {
    // Drawing first matters: the texture holds the last frame rendered, so without this a click
    // just made would not show in the pixels.
    Screenshot();
    return app.Find<RawImage>(picture)->MainTexture()->ReadPixels();
  }
  /// What the showroom's picture shows at an object's centre.
  Color Seen(const std::string& object) {
    const Camera& camera = *app.Find<Camera>("StageCamera");
    const Vec3 point = camera.WorldToViewportPoint(app.Find(object)->Position());
    // A viewport point runs from 0 to 1 across the picture, so multiplying by the texture's size
    // gives pixels: 0.5 across a texture 400 wide is pixel 200.
    return ColorAt(Film("StagePicture"), Vec2(point) * Vec2(camera.targetTexture->Size()));
  }
  float Heading(const std::string& object) { return app.Find(object)->LocalEuler().y; }
  /// The parcels on the line, each the first child of its lane's seat.
  std::vector<Ref<SceneObject>> Parcels() {
    std::vector<Ref<SceneObject>> parcels;
    for (const Ref<SceneObject>& lane : app.Find("ParcelLine")->Children()) {
      // A lane that is on its way out can still be listed among the children, and counting it
      // would report a parcel that has already left.
      if (lane->IsDestructionPending()) continue;
      parcels.push_back(lane->FindChild("Seat")->Children().at(0));
    }
    return parcels;
  }
};

TEST_F(ToolkitObjectsJourney, TheBoxTakesTheChosenFinishAndTurnsOnlyWhileAskedWithItsBadgeFacingYou) {
  struct Finish {
    const char* button;
    bool (*looks)(Color);
  };
  // The looks compare channels with each other instead of with exact colours, which leaves room
  // for the lighting. Teal comes last because the box starts teal, so each click in the loop below
  // changes the finish.
  const Finish finishes[] = {
      {"Amber", [](Color c) { return c.r > 1.5f * c.b && c.r > c.g; }},
      {"Slate", [](Color c) { return Brightness(c) < 0.35f && c.b >= c.r; }},
      {"Teal", [](Color c) { return c.g > 1.5f * c.r && c.g >= c.b; }},
  };
  EXPECT_TRUE(finishes[2].looks(Seen("ShowBox"))) << "it starts teal";
  for (const Finish& finish : finishes) {
    Click(finish.button);
    const Color seen = Seen("ShowBox");
    EXPECT_TRUE(finish.looks(seen)) << finish.button << " " << seen.r << " " << seen.g << " " << seen.b;
  }
  // The box is given a finish of its own: the shared one stays as authored.
  Click("Amber");
  EXPECT_TRUE(
      Looks(LoadContent<Material>("@objects#teal")->MainColor(), ParseHtmlColor("#0F766E").value_or(kWhite), 1e-3f));

  const float resting = Heading("ShowBox");
  app.StepSeconds(1);
  EXPECT_NEAR(Heading("ShowBox"), resting, 1e-3f);
  const auto frontSeen = [&] { return user.Sees("Its starred front faces you."); };
  EXPECT_TRUE(frontSeen());
  Click("SpinBox");
  const float from = Heading("ShowBox");
  app.StepSeconds(1);
  // Adding 360 before taking the remainder keeps the difference right when the heading wraps: from
  // 330 to 30 gives 30 - 330 + 360 = 60.
  EXPECT_NEAR(std::fmod(Heading("ShowBox") - from + 360, 360.0f), 60, 2) << "degrees a second";

  // While it turns, the note says when its starred front comes round, and its badge keeps facing the camera.
  const Vec3 camera = app.Find("StageCamera")->Position();
  const Ref<SceneObject> badge = app.Find("CheckBadge");
  std::vector<bool> facing;
  // Fifty steps of 0.1 seconds at 60 degrees a second make 300 degrees, which with the 60 already
  // turned above completes one full turn.
  for (int step = 0; step < 50; ++step) {
    app.StepSeconds(0.1);
    const bool seen = frontSeen();
    // Only changes are recorded, so a whole turn shrinks to a short list. It begins with false
    // because the front is already turned away at the first sample, some 66 degrees round.
    if (facing.empty() || facing.back() != seen) facing.push_back(seen);
    EXPECT_NE(seen, user.Sees("Its starred front is turned away."));
    const Vec3 front = app.Find("FrontSticker")->Rotation() * Vec3(0, 0, -1);
    const float towards = -glm::dot(front, app.Find("StageCamera")->Forward());
    // This is the cosine of the angle between the front and the direction back to the camera.
    // Within 0.1 of zero, about 6 degrees or one step of turning, the front is edge-on and either
    // note is accepted.
    if (std::abs(towards) > 0.1f) EXPECT_EQ(seen, towards > 0) << towards;
    // A cosine above 0.999 allows the badge to be less than 3 degrees off the camera.
    EXPECT_GT(glm::dot(badge->Rotation() * Vec3(0, 0, -1), glm::normalize(camera - badge->Position())), 0.999f);
  }
  EXPECT_EQ(facing, (std::vector<bool>{false, true})) << "it turns away once and comes back within a turn";
  Click("SpinBox");
  const float stopped = Heading("ShowBox");
  app.StepSeconds(1);
  EXPECT_NEAR(Heading("ShowBox"), stopped, 1e-3f);
}

TEST_F(ToolkitObjectsJourney, TheBallBobsInPlaceTakesAChromePlatingAndGlowsWarmThenCoolThenNot) {
  // It bobs about its place in the room, whatever the shape of the window.
  const Ref<SceneObject> ball = app.Find("ShowBall");
  const Vec3 home{0.75f, 0.6f, 0.1f};
  // The limits in the loop would also pass for a ball that never moves, so the greatest height
  // difference is kept and must exceed 0.03 at the end.
  float farthest = 0;
  for (const Int2& size : {Int2(1280, 720), Int2(800, 1280)}) {
    Slot<Screen>().SetSize(size);
    for (int step = 0; step < 40; ++step) {
      app.StepSeconds(0.1);
      const Vec3 away = glm::abs(ball->LocalPosition() - home);
      EXPECT_LE(away.x, 0.041f);
      EXPECT_LE(away.y, 0.101f);
      EXPECT_LE(away.z, 1e-4f);
      farthest = std::max(farthest, away.y);
    }
    const Vec3 seen = app.Find<Camera>("StageCamera")->WorldToViewportPoint(ball->Position());
    EXPECT_TRUE(seen.x > 0.5f && seen.x < 0.95f && seen.y > 0.2f && seen.y < 0.9f) << "in the picture";
  }
  EXPECT_GT(farthest, 0.03f) << "it floats";

  // Plated, it turns to darker, mirroring metal; taken off, the plating leaves no trace.
  const auto metal = [&] { return app.Find<MeshRenderer>("ShowBall")->SharedMaterial()->GetFloat("_Metallic"); };
  // The ball keeps bobbing between these samples. They stay comparable because its position is
  // projected afresh each time.
  const Color plain = Seen("ShowBall");
  Click("ChromeBall");
  app.StepSeconds(0.5);
  EXPECT_NEAR(metal(), 1, 1e-3f);
  const Color chrome = Seen("ShowBall");
  EXPECT_FALSE(Looks(chrome, plain, 0.1f)) << Brightness(chrome) << " " << Brightness(plain);
  Click("ChromeBall");
  app.StepSeconds(0.5);
  EXPECT_NEAR(metal(), 0, 1e-3f);
  EXPECT_TRUE(Looks(Seen("ShowBall"), plain, 0.03f));

  const Color unlit = Seen("ShowBall");
  EXPECT_TRUE(user.Sees("The ball is unlit."));
  Click("LightBall");
  EXPECT_TRUE(user.Sees("It glows warm."));
  const Color warm = Seen("ShowBall");
  EXPECT_GT(warm.r, warm.b + 0.1f);
  user.Screenshot("toolkit_objects_warm");
  Click("LightBall");
  EXPECT_TRUE(user.Sees("It glows cool."));
  const Color cool = Seen("ShowBall");
  EXPECT_GT(cool.b, cool.r + 0.1f);
  Click("LightBall");
  EXPECT_TRUE(user.Sees("The ball is unlit."));
  EXPECT_TRUE(Looks(Seen("ShowBall"), unlit, 0.08f));
}

TEST_F(ToolkitObjectsJourney, PrintedParcelsRideTheBeltAtItsOwnPaceAndLeaveAtItsEnd) {
  // Textures are compared by address, so this relies on loading a tile again giving the same
  // object that the parcels' materials hold.
  std::set<const Texture*> pictures;
  for (const char* tile : {"@tiles/star", "@tiles/sun", "@tiles/tree", "@tiles/music"})
    pictures.insert(LoadContent<Texture>(tile).Get());
  const auto printed = [&](const Ref<SceneObject>& parcel) {
    const Ref<Material> paint = parcel->FindChild("Box")->Get<MeshRenderer>()->SharedMaterial();
    return paint->HasKeyword("_DETAIL_MULX2") && pictures.contains(paint->GetTexture("_DetailAlbedoMap").Get());
  };
  // This must stop the test on failure, since taking the front of an empty list below would be
  // undefined.
  ASSERT_EQ(Parcels().size(), 2u) << "two are on their way when the page opens";

  // The belt's slats move along with the parcels on it. The one farthest back has the longest way to go.
  Ref<SceneObject> parcel = Parcels().front();
  for (const Ref<SceneObject>& one : Parcels())
    if (one->Position().x < parcel->Position().x) parcel = one;
  const Ref<Material> slats = app.Find<MeshRenderer>("BeltSlats")->SharedMaterial();
  const Vec4 placed = slats->GetVector("_MainTex_ST");
  const float at = parcel->Position().x;
  app.StepSeconds(0.5);
  // World distances are divided by the stage's scale to give the room's own units, in which the
  // pace is 0.48 a second, or 0.24 over this half second.
  const float scale = app.Find("ParcelsStage")->WorldScale().x;
  const float parcelPace = (parcel->Position().x - at) / scale / 0.5f;
  // In the slats' texture vector x is the tiling and z the offset. The change in offset divided by
  // the tiling is the share of the strip's width travelled, and the local scale turns that into a
  // distance. The sign is flipped because a falling offset moves the picture towards greater x.
  const float beltPace =
      -(slats->GetVector("_MainTex_ST").z - placed.z) / placed.x * app.Find("BeltSlats")->LocalScale().x / 0.5f;
  EXPECT_NEAR(parcelPace, 0.48f, 0.01f);
  EXPECT_NEAR(beltPace, parcelPace, 0.01f);

  const std::vector<Ref<SceneObject>> before = Parcels();
  Click("SendParcel");
  const std::vector<Ref<SceneObject>> sent = Parcels();
  ASSERT_FALSE(sent.empty());
  const Ref<SceneObject>& last = sent.back();
  ASSERT_EQ(std::ranges::count(before, last), 0) << "a new parcel is on the line";
  // The expected place is -2.4 + 0.24 = -2.16, half a second's ride along the belt, give or take
  // 0.05.
  EXPECT_NEAR(last->Parent()->LocalPosition().x, -2.4f + 0.48f * 0.5f, 0.05f) << "it starts where the belt comes in";
  for (const Ref<SceneObject>& one : sent) EXPECT_TRUE(printed(one));

  // More come by themselves, and each goes once it has ridden the whole belt; the lamp beside it pulses meanwhile.
  const Ref<MeshRenderer> lamp = app.Find<MeshRenderer>("SignalLamp");
  float dimmest = 1, brightest = 0;
  // These 47 steps take 9.4 seconds, which carries the new parcel from about -2.16 to 2.35, still
  // on the belt. The half second after the loop takes it past the end. Changing the pace or the
  // step count moves both checks.
  for (int step = 0; step < 47; ++step) {
    app.StepSeconds(0.2);
    const float glow = lamp->SharedMaterial()->GetColor("_EmissionColor").g;
    dimmest = std::min(dimmest, glow);
    brightest = std::max(brightest, glow);
  }
  EXPECT_LT(dimmest, 0.3f);
  EXPECT_GT(brightest, 0.7f);
  EXPECT_TRUE(last);
  app.StepSeconds(0.5);
  // The reference turns false once its object is destroyed, so this shows that the parcel is gone
  // and not merely hidden.
  EXPECT_FALSE(last);
  EXPECT_GE(Parcels().size(), 2u);
  for (const Ref<SceneObject>& one : Parcels()) EXPECT_TRUE(printed(one));
}

TEST_F(ToolkitObjectsJourney, TheRoomsAreFilmedOnlyWhileThePageIsOpen) {
  const auto filming = [] {
    int cameras = 0;
    for (const Ref<Camera>& camera : Camera::AllEnabled()) cameras += camera->targetTexture ? 1 : 0;
    return cameras;
  };
  EXPECT_EQ(filming(), 2);
  OpenPage("BindingsTab");
  EXPECT_EQ(filming(), 0);
  const std::vector<Ref<SceneObject>> parcels = Parcels();
  app.StepSeconds(3);
  // Parcels may be missing from the later list, but each one present must have been there before.
  for (const Ref<SceneObject>& one : Parcels())
    EXPECT_EQ(std::ranges::count(parcels, one), 1) << "none is sent meanwhile";
  OpenPage("ObjectsTab");
  EXPECT_EQ(filming(), 2);
  // None of those left on the belt stays there for good.
  app.StepSeconds(11);
  // Eleven seconds outlast a ride along the whole belt, which takes about ten at 0.48 a second, so
  // even a parcel that had only just set out is gone.
  for (const Ref<SceneObject>& one : parcels) EXPECT_FALSE(one);
}

TEST_F(ToolkitObjectsJourney, ThePageFitsBothShapesInBothLanguages) {
  PictureInBothShapesAndLanguages("objects", {"La boule est éteinte."});
  // The French label is looked for after the pictures are taken, so this needs French to be the
  // language still chosen at that point.
  EXPECT_TRUE(user.Sees("Envoyer un colis")) << "Beside the showroom on a wide screen, below it on an upright one";
}

}  // namespace
}  // namespace veltora
