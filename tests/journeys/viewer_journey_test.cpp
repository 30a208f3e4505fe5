#include <gmock/gmock.h>

#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_snap.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/text/label.h"
#include "maps/compasses/compasses.h"
#include "media/panoramas/panorama_loader.h"
#include "support/screen_shapes.h"
#include "support/test_user.h"
#include "viewer/cameras/orbiter_path_test.h"
#include "viewer/layers/layer_picker.h"
#include "viewer/points/poi_hubs.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// A product of the sample, opened as the catalogue would open it.
class ViewerJourney : public testing::Test {
 protected:
  void Open(const std::string& product) {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                                "/sample/generated/installation:" VELTORA_SOURCE_DIR "/sample/products/" +
             product + ":" VELTORA_BUILD_DIR "/sample/generated/" + product);
    ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
    Scenes().Load(product);
    app.Step(3);
  }
  Ref<SceneObject> Eye() const { return app.Find("Camera"); }
  /// Where the eye is and where it looks.
  std::pair<Vec3, Vec3> Pose() const { return {Eye()->Position(), Eye()->Forward()}; }
  bool Moved(const std::pair<Vec3, Vec3>& before) const {
    return glm::distance(before.first, Pose().first) > 1e-4f || glm::distance(before.second, Pose().second) > 1e-4f;
  }
  float DistanceToFocus() const { return glm::distance(Eye()->Position(), app.Find("Focus")->Position()); }

  TestApp app;
  TestUser user{app};
};

class DriveUnitViewer : public ViewerJourney {
 protected:
  DriveUnitViewer() { Open("drive_unit"); }

  std::vector<Ref<PointOfInterestOverlay2>> Overlays() const {
    return app.Find("Viewer/Points")->GetAllInChildren<PointOfInterestOverlay2>();
  }
  std::string LayerName() const { return app.Find<Label>("LayerName")->Text(); }
  std::vector<std::string> Facts() const {
    std::vector<std::string> facts;
    for (const Ref<SceneObject>& line : app.Find("Facts")->Children()) {
      if (!line->IsDestructionPending()) facts.push_back(line->Get<Label>()->Text());
    }
    return facts;
  }
  int LitPage() const {
    const auto items = app.Find<LayerLevels>("Dock")->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->toggle->IsOn()) return static_cast<int>(i);
    }
    return -1;
  }
  bool Shows(std::string_view part) const { return app.Find(part)->IsActiveInHierarchy(); }
};

TEST_F(DriveUnitViewer, DragPinchAndWheelOrbitTheUnitButNotOverTheInterface) {
  const Vec2 open{240, 300};  // Left of the unit, clear of every label.
  const float distance = DistanceToFocus();
  auto before = Pose();
  user.Drag(open, {200, 0});
  EXPECT_TRUE(Moved(before));
  EXPECT_NEAR(DistanceToFocus(), distance, 0.01f);  // An orbit keeps its distance.
  EXPECT_LT(Eye()->Position().x, before.first.x);   // The unit turns with the finger, so the eye goes the other way.

  user.Wheel(open, 3);  // Away from the user brings the unit closer here.
  app.Step(30);
  const float wheeled = DistanceToFocus();
  EXPECT_LT(wheeled, distance - 0.05f);
  user.Pinch(open, 0.6f);
  app.Step(30);
  EXPECT_GT(DistanceToFocus(), wheeled + 0.05f);

  // The same gestures over the interface leave the view alone.
  user.Click("LooksButton");
  app.Step(60);
  before = Pose();
  user.Drag("LayersButton", {150, 0});
  user.Wheel("LayersButton", 3);
  for (const char* control : {"LooksCard", "Panel"}) {
    user.Drag(control, {150, 0});
    user.Wheel(control, 3);
    user.Pinch(control, 1.5f);
  }
  app.Step(30);
  EXPECT_FALSE(Moved(before));
}

TEST_F(DriveUnitViewer, ATouchpadsPinchZoomsUnderThePointerAndPressesNothingThere) {
  const Vec2 open{240, 300};
  const float distance = DistanceToFocus();
  user.Hover(open);
  for (int step = 0; step < 10; ++step) user.Send(PadPinched{0.03f, 0});
  user.Send(PadReleased{});
  app.Step(30);
  const float spread = DistanceToFocus();
  EXPECT_LT(spread, distance - 0.05f) << "Spreading the fingers brings the unit closer";
  for (int step = 0; step < 10; ++step) user.Send(PadPinched{-0.03f, 0});
  user.Send(PadReleased{});
  app.Step(30);
  EXPECT_GT(DistanceToFocus(), spread + 0.05f);

  // Over a button, the fingers that were never on the screen do not press it.
  user.Hover("LooksButton");
  for (int step = 0; step < 5; ++step) user.Send(PadPinched{0.03f, 0});
  user.Send(PadReleased{});
  app.Step(10);
  EXPECT_FALSE(app.Find("LooksCard")->IsActiveSelf());
}

TEST_F(DriveUnitViewer, TheFlyCameraDragsTheFloorAndApproachesUnderTheWheelAndPinchButNotOverTheInterface) {
  user.Click("ToFly");
  app.StepSeconds(1.2);
  const Ref<SceneObject> fly = app.Find("FlyEye");
  ASSERT_TRUE(fly->IsActiveSelf());
  EXPECT_FALSE(Eye()->IsActiveSelf());
  user.Screenshot("viewer_drive_unit_flying");
  const Vec3 start = fly->Position();
  user.Drag(Vec2(300, 500), {0, -120});
  EXPECT_GT(glm::distance(fly->Position(), start), 0.01f);
  EXPECT_NEAR(fly->Position().y, start.y, 1e-3f);  // A drag slides over the floor at the same height.
  const Vec3 dragged = fly->Position();
  user.Wheel(Vec2(300, 500), 2);
  const Vec3 wheeled = fly->Position();
  EXPECT_LT(wheeled.y, dragged.y - 0.01f);
  user.Pinch(Vec2(440, 560), 1.5f);  // Spreading the fingers, clear of the panels, closes in on the floor between them.
  EXPECT_LT(fly->Position().y, wheeled.y - 0.01f);

  app.Step(60);
  const Vec3 still = fly->Position();
  user.Drag("ToOrbit", {0, -120});
  user.Wheel("LayersButton", 2);
  user.Pinch("Panel", 1.5f);  // Two fingers need more room than a button gives.
  app.Step(30);
  EXPECT_LT(glm::distance(fly->Position(), still), 1e-4f);
  user.Click("ToOrbit");
  app.StepSeconds(1.2);
  EXPECT_TRUE(Eye()->IsActiveSelf());
  EXPECT_FALSE(fly->IsActiveSelf());
}

TEST_F(DriveUnitViewer, InFlightTheRightButtonTurnsTheViewAsTheHintTellsAMouseUser) {
  user.Click("ToFly");
  app.StepSeconds(1.2);
  EXPECT_TRUE(user.Sees("Right-drag or two fingers to look around"));
  const Ref<SceneObject> fly = app.Find("FlyEye");
  const Vec3 facing = fly->Forward();
  user.Drag(Vec2(300, 500), Vec2(200, 0), MouseButton::Right);
  app.Step(30);
  EXPECT_LT(glm::dot(facing, fly->Forward()), 0.95f) << "A right-drag across a sixth of the screen turns the view";
}

TEST_F(DriveUnitViewer, SteppingThroughTheStagesKeepsModelLabelFactsAndStripTogether) {
  EXPECT_FALSE(app.Find("LayerCard")->IsActiveSelf());
  user.Click("LayersButton");
  app.StepSeconds(0.3);
  EXPECT_EQ(LayerName(), "Complete unit");
  EXPECT_THAT(Facts(), ElementsAre("As delivered, ready to bolt down", "Weight shown: 38 kg"));
  EXPECT_EQ(LitPage(), 0);
  EXPECT_FALSE(app.Find<Button>("PreviousLayer")->Interactable());

  user.Click("NextLayer");
  EXPECT_EQ(LayerName(), "Covers off");
  EXPECT_FALSE(Shows("FrontCover"));
  EXPECT_TRUE(Shows("GearCase"));
  EXPECT_THAT(Facts(), ElementsAre("Front and inspection covers removed", "Weight shown: 35 kg"));
  EXPECT_EQ(LitPage(), 1);
  user.Screenshot("viewer_drive_unit_covers_off");

  user.Click("NextLayer");
  EXPECT_EQ(LayerName(), "Gear train");
  EXPECT_FALSE(Shows("GearCase"));
  EXPECT_TRUE(Shows("Gears"));
  EXPECT_TRUE(Shows("MotorHousingMedium"));
  user.Click("NextLayer");
  EXPECT_EQ(LayerName(), "Inside the motor");
  EXPECT_FALSE(Shows("MotorHousingMedium"));
  EXPECT_TRUE(Shows("GearCase"));
  EXPECT_EQ(LitPage(), 3);
  EXPECT_FALSE(app.Find<Button>("NextLayer")->Interactable());
  app.StepSeconds(1);
  EXPECT_EQ(app.Find<ScrollSnap>("Strip")->CurrentPage(), 3);

  // Swiping the strip back by a page goes back a stage.
  user.Swipe("Strip", {-20, 0});
  user.Swipe(Vec2(user.Locate("Strip")) - Vec2(100, 0), {220, 0});
  app.StepSeconds(1);
  EXPECT_EQ(LayerName(), "Gear train");
  EXPECT_EQ(LitPage(), 2);

  // Closing the card shows the unit whole again.
  user.Click("LayersButton");
  app.StepSeconds(0.3);
  EXPECT_TRUE(Shows("FrontCover"));
  EXPECT_TRUE(Shows("GearCase"));
  EXPECT_FALSE(app.Find("LayerCard")->IsActiveSelf());
}

TEST_F(DriveUnitViewer, LabelsFollowTheirPointsDeclutterSelectAndGatherAtTheEdges) {
  app.StepSeconds(0.5);
  const auto tracks = [&](const Ref<PointOfInterestOverlay2>& overlay) {
    const Vec3 point = overlay->targetTransform->Position() + overlay->offset;
    const Vec3 projected = app.Find<Camera>("Camera")->WorldToScreenPoint(point);
    return glm::distance(Vec2(projected), overlay->TargetScreenPixelPosition()) < 1 &&
           glm::distance(overlay->ScreenPixelRect().Min() + Vec2(0, overlay->ScreenPixelRect().height / 2),
                         Vec2(projected)) < 2;
  };
  const Ref<PointOfInterestOverlay2> nameplate = app.Find<PointOfInterestOverlay2>("PoiNameplate");
  ASSERT_TRUE(nameplate->Visibility());
  EXPECT_TRUE(tracks(nameplate));
  user.Drag(Vec2(240, 300), {150, 60});
  app.StepSeconds(0.5);
  EXPECT_TRUE(nameplate->Visibility());
  EXPECT_TRUE(tracks(nameplate));

  // Of two labels that overlap, the farther is dimmed.
  int dimmed = 0;
  for (const auto& overlay : Overlays()) {
    if (!overlay->Visibility() || !overlay->Hidden()) continue;
    ++dimmed;
    EXPECT_LT(overlay->Item()->Alpha(), 0.3f) << overlay->Name();
  }
  EXPECT_GT(dimmed, 0);

  // A click selects one label, and another click another. (Seen along the shaft from below its top, the key's label
  // is hidden behind the shaft.)
  user.Click(Ref<SceneObject>(&nameplate->Item()->Owner()));
  EXPECT_TRUE(nameplate->PoiObjectState());
  const Ref<PointOfInterestOverlay2> plug = app.Find<PointOfInterestOverlay2>("PoiDrainPlug");
  user.Click(Ref<SceneObject>(&plug->Item()->Owner()));
  EXPECT_TRUE(plug->PoiObjectState());
  EXPECT_FALSE(nameplate->PoiObjectState());

  // Close in on the motor: points left behind gather at the edges of the view, each where it lies.
  user.Wheel(Vec2(500, 250), 12);
  app.StepSeconds(1.5);
  int gathered = 0;
  for (const auto& hub : app.Find<PoiHubManager>("Edges")->OrganizableHubs()) {
    const ScreenHubPosition where = hub.item->CurrentSreenPosition();
    const Ref<PoiHubParentUi> holder = hub.itemUi->Owner().Parent()->Parent()->Parent()->Get<PoiHubParentUi>();
    if (where == ScreenHubPosition::NONE) continue;
    ++gathered;
    ASSERT_TRUE(holder) << hub.name;
    EXPECT_EQ(holder->screenPosition, where) << hub.name;
    EXPECT_TRUE(holder->Owner().IsActiveSelf());
  }
  EXPECT_GT(gathered, 0);
  user.Screenshot("viewer_drive_unit_edges");
}

TEST_F(DriveUnitViewer, LabelsStayApartAndOffTheCardsInEveryShape) {
  // The pills of the labels that show.
  const auto pills = [&] {
    std::vector<std::pair<std::string, Rect>> shown;
    for (const auto& overlay : Overlays()) {
      if (!overlay->Visibility() || overlay->Item()->Alpha() < 0.5f) continue;
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
      shown.emplace_back(overlay->Name(), ScreenBoxOf(*overlay->Item()->Owner().FindChild("Face")).value());
    }
    return shown;
  };
  const auto expectApart = [&](const std::string& when) {
    user.Screenshot("viewer_labels_" + when);
    const auto shown = pills();
    EXPECT_GE(shown.size(), 3u) << when;
    for (std::size_t first = 0; first < shown.size(); ++first) {
      for (std::size_t second = first + 1; second < shown.size(); ++second) {
        EXPECT_FALSE(shown[first].second.Overlaps(shown[second].second))
            << shown[first].first << " on " << shown[second].first << " " << when;
      }
    }
  };
  // From the front every label of a part that is there can be read, wholly inside the labels' area, on either screen
  // at either interface size and in either language.
  const ScreenShape fronts[] = {{{1280, 720}}, {{1280, 720}, 1.2f}, {{720, 1280}}, {{720, 1280}, 1.2f}};
  InEachLanguageAndShape(
      fronts, [&] { app.StepSeconds(1); },
      [&](const char* language, const ScreenShape& screen) {
        const std::string when = fmt::format("front_{}_{}_{}", language, screen.size.x, screen.interfaceSize);
        // The longer French labels cannot all be placed at the larger size.
        if (std::string_view(language) == "en" || screen.interfaceSize == 1) {
          std::vector<std::string> unread;
          for (const auto& overlay : Overlays()) {
            if (!overlay->targetTransform->IsActiveInHierarchy()) continue;
            if (!overlay->Visibility() || overlay->Item()->Alpha() < 1) unread.push_back(overlay->Name());
          }
          EXPECT_THAT(unread, testing::IsEmpty()) << when;
        }
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
        const Rect area = ScreenBoxOf(*app.Find("LabelArea")).value();
        for (const auto& [name, pill] : pills()) {
          EXPECT_TRUE(glm::all(glm::greaterThanEqual(pill.Min(), area.Min() - 0.5f)) &&
                      glm::all(glm::lessThanEqual(pill.Max(), area.Max() + 0.5f)))
              << name << " " << when;
        }
        expectApart(when);
      });
  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  SetInterfaceSize(1);
  for (const Int2& size : {Int2(1280, 720), Int2(800, 1280), Int2(600, 700)}) {
    Slot<Screen>().SetSize(size);
    app.StepSeconds(1);
    expectApart(std::to_string(size.x));
    user.Click("BasketButton");
    app.StepSeconds(1);
    user.Screenshot(fmt::format("viewer_labels_basket_{}", size.x));
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect card = ScreenBoxOf(*app.Find("BasketCard")).value();
    for (const auto& [name, pill] : pills())
      EXPECT_FALSE(pill.Overlaps(card)) << name << " under the basket at " << size.x;
    user.Click("BasketButton");
  }
  // A flange brings its bolts up beside the cover's.
  Slot<Screen>().SetSize({1280, 720});
  for (const char* choice : {"Large motor", "StepNext", "Flange mount"}) {
    user.Click(choice);
    app.StepSeconds(0.5);
  }
  app.StepSeconds(1);
  expectApart("flange");
}

TEST_F(DriveUnitViewer, TheLabelsOfPartsOnTheFarSideHideUntilTheUnitTurnsThemBack) {
  const Vec2 open{240, 300};
  const char* const kFrontParts[] = {"PoiNameplate", "PoiDrainPlug", "PoiFootBolt", "PoiCableGland"};
  const auto expectShown = [&](bool shown, const std::string& when) {
    for (const char* part : kFrontParts) {
      const Ref<PointOfInterestOverlay2> overlay = app.Find<PointOfInterestOverlay2>(part);
      EXPECT_EQ(overlay->Visibility(), shown) << part << " " << when;
      EXPECT_EQ(overlay->Item()->Alpha(), shown ? 1 : 0) << part << " " << when;
    }
    // The lifting eye stands on top, in sight from either side.
    EXPECT_TRUE(app.Find<PointOfInterestOverlay2>("PoiLiftingEye")->Visibility()) << when;
  };
  app.StepSeconds(0.5);
  expectShown(true, "in front");
  // A drag across half the screen takes the eye round to the back.
  user.Drag(open, {600, 0});
  app.StepSeconds(1);
  ASSERT_GT(Eye()->Position().z, 0.5f) << "behind the unit";
  expectShown(false, "behind");
  user.Screenshot("viewer_drive_unit_labels_behind");
  user.Drag(open, {-600, 0});
  app.StepSeconds(1);
  ASSERT_LT(Eye()->Position().z, -0.5f) << "in front again";
  expectShown(true, "in front again");
}

TEST_F(DriveUnitViewer, ZoomedCloseTheLabelsGiveWayToThePointersAtTheEdges) {
  const auto boxesOf = [](const SceneObject& item) {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    return ScreenBoxOf(*item.FindChild("Face")).value();
  };
  const ScreenShape shapes[] = {{{1280, 720}}, {{720, 1280}}, {{600, 600}}};
  int pointersMet = 0;
  InEachLanguageAndShape(
      shapes, [&] { app.StepSeconds(1); },
      [&](const char* language, const ScreenShape& screen) {
        user.Wheel(Vec2(screen.size) * Vec2(0.3f, 0.5f), 12);
        app.StepSeconds(1);
        // Once round the unit, an eighth of a turn at a time.
        for (int step = 0; step < 16; ++step) {
          user.Drag(Vec2(screen.size) * Vec2(0.2f, 0.5f), {screen.size.x / 8.0f, 0});
          app.StepSeconds(0.5);
          std::vector<Rect> pointers;
          for (const auto& hub : app.Find<PoiHubManager>("Edges")->OrganizableHubs()) {
            const SceneObject& pointer = hub.itemUi->Owner();
            if (pointer.IsActiveInHierarchy() && InheritedOpacity(pointer) > 0.5f) pointers.push_back(boxesOf(pointer));
          }
          pointersMet += static_cast<int>(pointers.size());
          // A label that has begun to give way may still be fading out while the unit coasts.
          for (const auto& overlay : Overlays()) {
            if (!overlay->Visibility() || overlay->Hidden() || overlay->Item()->Alpha() < 0.5f) continue;
            const Rect pill = boxesOf(overlay->Item()->Owner());
            for (const Rect& pointer : pointers) {
              EXPECT_FALSE(pill.Overlaps(pointer))
                  << overlay->Name() << " at step " << step << " in " << language << " at " << screen.size.x;
            }
          }
        }
        user.Screenshot(fmt::format("viewer_drive_unit_close_{}_{}", language, screen.size.x));
      });
  EXPECT_GT(pointersMet, 50);  // Close in, many points lie beyond the edges.
}

/// The order of the canvas that draws `object`: a higher one draws over it.
int DrawingOrder(SceneObject& object) {
  for (Ref<SceneObject> at(&object); at; at = at->Parent()) {
    if (const Ref<Canvas> canvas = at->Get<Canvas>(); canvas && canvas->DrawsOnItsOwn()) return canvas->sortingOrder;
  }
  return 0;
}

TEST_F(DriveUnitViewer, ZoomedInTheLabelsAndPointersStayOffTheInterfaceOrPassBeneathIt) {
  // Close in, with a card of the rail shut and open, once round the unit: no label or pointer that shows lies on the
  // title, the rail, the configurator or the open card, and one that meets the terminal cover's card, which stands in
  // the view, passes beneath it.
  const std::pair<const char*, bool> kInterface[] = {
      {"Frame/Header", false}, {"Tools/Rail", false}, {"Panel", false}, {"LooksCard", false}, {"CoverCard", true}};
  const ScreenShape shapes[] = {{{1280, 720}}, {{1280, 720}, 1.2f}, {{720, 1280}}, {{800, 600}}};
  int seen = 0;
  InEachLanguageAndShape(
      shapes, [&] { app.StepSeconds(1); },
      [&](const char* language, const ScreenShape& screen) {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
        const Vec2 middle = ScreenBoxOf(*app.Find("LabelArea")).value().Center();
        user.Wheel(middle, 12);
        app.StepSeconds(1);
        for (const bool cardOpen : {false, true}) {
          if (cardOpen) user.Click("LooksButton");
          app.StepSeconds(0.5);
          for (int step = 0; step < 8; ++step) {
            user.Drag(middle, {screen.size.x / 10.0f, 0});
            app.StepSeconds(0.6);
            std::vector<std::pair<std::string, Ref<SceneObject>>> shown;
            for (const auto& overlay : Overlays()) {
              if (overlay->Visibility() && !overlay->Hidden() && overlay->Item()->Alpha() >= 0.5f)
                shown.emplace_back(overlay->Name(), overlay->Item()->Owner().FindChild("Face"));
            }
            for (const auto& hub : app.Find<PoiHubManager>("Edges")->OrganizableHubs()) {
              const Ref<SceneObject> pointer(&hub.itemUi->Owner());
              if (pointer->IsActiveInHierarchy() && InheritedOpacity(*pointer) > 0.5f)
                shown.emplace_back("pointer " + hub.name, pointer);
            }
            seen += static_cast<int>(shown.size());
            for (const auto& [part, beneath] : kInterface) {
              const Ref<SceneObject> over = app.Find(part);
              if (!over->IsActiveInHierarchy()) continue;
              // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
              const Rect box = ScreenBoxOf(*over).value();
              for (const auto& [name, item] : shown) {
                // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
                EXPECT_TRUE(!ScreenBoxOf(*item).value().Overlaps(box) ||
                            (beneath && DrawingOrder(*item) < DrawingOrder(*over)))
                    << name << " over " << part << " at step " << step << (cardOpen ? " with the card open" : "")
                    << " in " << language << " at " << screen.size.x << "x" << screen.size.y << "/"
                    << screen.interfaceSize;
              }
            }
          }
          user.Screenshot(fmt::format("viewer_drive_unit_zoomed_{}_{}x{}_{}{}", language, screen.size.x, screen.size.y,
                                      screen.interfaceSize, cardOpen ? "_card" : ""));
          if (cardOpen) user.Click("LooksButton");
        }
      });
  EXPECT_GT(seen, 100);
}

Rect OnScreen(const SceneObject& object) {
  const std::array<Vec3, 4> corners = Rectangle::Of(object)->WorldCorners();
  return Rect::FromCorners(Vec2(corners[0]), Vec2(corners[2]));
}

TEST_F(DriveUnitViewer, OnEitherScreenTheStagesStayClearOfTheConfigurator) {
  user.Click("LayersButton");
  for (const Int2& size : {Int2(1280, 720), Int2(800, 1280)}) {
    Slot<Screen>().SetSize(size);
    app.StepSeconds(0.5);
    const Rect card = OnScreen(*app.Find("LayerCard")), panel = OnScreen(*app.Find("Panel"));
    EXPECT_FALSE(card.Overlaps(panel)) << size.x;
    EXPECT_GE(card.x, 0) << size.x;
    EXPECT_LE(card.Max().y, static_cast<float>(size.y)) << size.x;
    user.Screenshot(fmt::format("viewer_drive_unit_stages_{}x{}", size.x, size.y));
  }
}

class PavilionViewer : public ViewerJourney {
 protected:
  PavilionViewer() { Open("pavilion"); }
  std::string ActiveView() const {
    for (const char* node : {"Camera", "Garden", "Lobby", "Cafe", "Library", "RoofTerrace", "Stereo", "Flyer"}) {
      if (app.Find(node)->IsActiveSelf() && node != std::string("Camera")) return node;
    }
    return app.Find("Camera")->IsActiveSelf() ? "Camera" : "";
  }
};

TEST_F(PavilionViewer, AViewIsReachedByAFlightAndTheHeadsetViewThroughAFade) {
  EXPECT_EQ(ActiveView(), "Camera");
  user.Click("ViewsButton");
  user.Click("ToLobby");
  app.StepSeconds(0.8);
  EXPECT_EQ(ActiveView(), "Flyer");
  app.StepSeconds(1.2);
  EXPECT_EQ(ActiveView(), "Lobby");
  EXPECT_FALSE(app.Find("Camera")->IsActiveSelf());
  const Ref<SceneObject> lobby = app.Find("Lobby");
  EXPECT_LT(glm::distance(lobby->Position(), Vec3(0, 1.6f, -2.5f)), 1e-3f);
  // There, a drag looks around.
  const float yaw = lobby->Euler().y;
  user.Drag(Vec2(640, 360), {-200, 0});
  EXPECT_GT(std::abs(lobby->Euler().y - yaw), 5);

  // The list of views closed once one was chosen.
  EXPECT_FALSE(app.Find("ViewList")->IsActiveSelf());
  user.Click("ViewsButton");
  user.Click("ToStereo");
  app.StepSeconds(1);
  EXPECT_EQ(ActiveView(), "Stereo");
  EXPECT_TRUE(app.Find<Camera>("LeftEye")->customProjection);
  EXPECT_EQ(app.Find<Camera>("RightEye")->rect.x, 0.5f);
  user.Screenshot("viewer_pavilion_headset");
  user.Click("ViewsButton");
  user.Click("ToCamera");
  app.StepSeconds(1);
  EXPECT_EQ(ActiveView(), "Camera");

  // Choosing a view while walking ends the walk and goes there at once.
  user.Click("ToWalk");
  ASSERT_TRUE(app.Find("Walk")->IsActiveSelf());
  user.Click("ViewsButton");
  user.Click("ToCafe");
  EXPECT_FALSE(app.Find("Walk")->IsActiveSelf());
  EXPECT_EQ(ActiveView(), "Cafe");
  EXPECT_TRUE(app.Find("ToWalk")->IsActiveSelf());
}

TEST_F(PavilionViewer, WalkViewsOrbitAndThePlanTakeTurnsInAnyOrderWithOneViewLive) {
  // Everything that puts an eye in the scene; exactly one of them may be live at a time.
  const auto live = [&] {
    std::vector<std::string> names;
    for (const char* node :
         {"Camera", "Garden", "Lobby", "Cafe", "Library", "RoofTerrace", "Stereo", "Walk", "Panoramas", "Spheres"}) {
      if (app.Find(node)->IsActiveInHierarchy()) names.emplace_back(node);
    }
    return names;
  };
  const auto press = [&](const std::string& button) {
    if (button.starts_with("To") && button != "ToWalk" && button != "ToOrbit" && button != "ToPanoramas" &&
        !app.Find("ViewList")->IsActiveSelf())
      user.Click("ViewsButton");
    if (button.starts_with("Open") && button != "OpenRadar") user.Click("ToPanoramas");
    user.Click(button);
    app.StepSeconds(2);
  };
  const struct {
    const char* button;
    const char* shown;
  } walk[] = {{"ToWalk", "Walk"},    {"ToLobby", "Lobby"},       {"ToWalk", "Walk"},
              {"ToOrbit", "Camera"}, {"ToCamera", "Camera"},     {"ToGarden", "Garden"},
              {"OpenRadar", "Walk"}, {"ToStereo", "Stereo"},     {"ToWalk", "Walk"},
              {"ToCafe", "Cafe"},    {"ToLibrary", "Library"},   {"ToWalk", "Walk"},
              {"ToOrbit", "Camera"}, {"OpenRadar", "Walk"},      {"ToCamera", "Camera"},
              {"ToLobby", "Lobby"},  {"OpenLobby", "Panoramas"}, {"PanoramaTitle/Close", "Camera"},
              {"ToWalk", "Walk"},    {"OpenLounge", "Spheres"},  {"SphereTitle/Close", "Camera"}};
  for (const auto& [button, shown] : walk) {
    press(button);
    EXPECT_THAT(live(), ElementsAre(shown)) << "after " << button;
    EXPECT_FALSE(app.Find("ViewList")->IsActiveSelf()) << "The list of views closes after " << button;
    const bool walking = std::string(shown) == "Walk";
    if (std::string(shown).ends_with("s")) {
      // A panorama hides the site's buttons. Its name arrives with its settings and widens the title, moving Close:
      // it is pressed once the panorama is in, where it stays.
      user.WaitUntil([&] { return !app.Find<PanoramaLoader>(shown)->IsLoading(); });
      continue;
    }
    EXPECT_EQ(app.Find("ToOrbit")->IsActiveSelf(), walking) << "after " << button;
    EXPECT_EQ(app.Find("ToWalk")->IsActiveSelf(), !walking) << "after " << button;
    EXPECT_EQ(user.Sees("Tap the floor to go there"), walking) << "after " << button;
    // The compass strip reads the heading of the eye in use.
    const Ref<Camera> eye = app.Find<Compass>("BearingStrip")->GetTargetCamera();
    ASSERT_TRUE(eye);
    const std::string expected = walking ? "WalkerEye" : std::string(shown) == "Stereo" ? "LeftEye" : shown;
    EXPECT_EQ(eye->Owner().name, expected) << "after " << button;
  }
}

TEST_F(PavilionViewer, TheLevelsStripHidesTheFloorsAbove) {
  const auto shows = [&](std::string_view part) { return app.Find(part)->IsActiveInHierarchy(); };
  EXPECT_TRUE(shows("Roof"));
  user.Click("LevelsButton");
  user.Click("NextLevel");
  EXPECT_FALSE(shows("Roof"));
  EXPECT_TRUE(shows("UpperFloor"));
  user.Click("NextLevel");
  EXPECT_FALSE(shows("UpperFloor"));
  EXPECT_TRUE(shows("GroundFloor"));
  app.StepSeconds(1);
  EXPECT_EQ(app.Find<ScrollSnap>("LevelStrip")->CurrentPage(), 2);
  user.Screenshot("viewer_pavilion_ground_floor");
  user.Click("PreviousLevel");
  user.Click("PreviousLevel");
  EXPECT_TRUE(shows("Roof"));
}

}  // namespace
}  // namespace veltora
