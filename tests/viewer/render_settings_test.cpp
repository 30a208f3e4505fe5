#include "viewer/looks/render_settings.h"

#include <gmock/gmock.h>

#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"
#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(RenderSettings, ACameraMaskFollowsItsSwitchFromTheMaskItWasFoundWith) {
  TestApp app;
  app.Load(R"({"assets": {"inside": {"type": "BooleanVariable"}},
               "objects": [{"name": "Eye", "components": {"Camera": {"cullingMask": 7},
                 "ChangeCameraCullingMask": {"offCameraLayer": 1, "mVisibility": {"bind": "@#inside"}}}}]})");
  const Ref<Camera> camera = app.Find<Camera>("Eye");
  EXPECT_EQ(camera->cullingMask, 1);
  app.Find<ChangeCameraCullingMask>("Eye")->SetVisibility(true);
  EXPECT_EQ(camera->cullingMask, 7);
  app.Find<ChangeCameraCullingMask>("Eye")->mVisibility.Variable->SetValue(false);
  EXPECT_EQ(camera->cullingMask, 1);
}

TEST(RenderSettings, ShadowsOfALightFollowTheirSwitch) {
  TestApp app;
  app.Load(R"([{"name": "Sun", "components": {"Light": {"shadows": "Soft"},
                 "ChangeLightShadowType": {"mState": true, "offShadowType": "None"}}}])");
  const Ref<Light> sun = app.Find<Light>("Sun");
  app.Find<ChangeLightShadowType>("Sun")->SetState(false);
  EXPECT_EQ(sun->shadows, LightShadows::None);
  app.Find<ChangeLightShadowType>("Sun")->SetState(true);
  EXPECT_EQ(sun->shadows, LightShadows::Soft);
}

TEST(RenderSettings, FogIsSwitchedWhileEnabledAndTheShadowDistanceFollowsHeightSteps) {
  TestApp app;
  Slot<Quality>().shadowDistance = 33;
  app.Load(R"([{"name": "Fog", "components": {"ChangeFogSettings": {"fogState": true}}},
               {"name": "Walker", "position": [0, 12, 0], "components": {"SetShadowDistance": {
                 "processType": "StepHeight", "defaultDistance": 5,
                 "stepList": [[50, 80], [0, 20], [10, 40]]}}}])");
  EXPECT_TRUE(Slot<Lighting>().fog);
  app.Find<ChangeFogSettings>("Fog")->SetEnabled(false);
  EXPECT_FALSE(Slot<Lighting>().fog);

  EXPECT_EQ(Slot<Quality>().shadowDistance, 40);
  for (const auto& [height, distance] : {std::pair{60.0f, 80.0f}, {-1.0f, 5.0f}}) {
    app.Find("Walker")->SetPosition({0, height, 0});
    app.StepSeconds(0.25);
    EXPECT_EQ(Slot<Quality>().shadowDistance, distance);
  }
  Slot<Quality>().shadowDistance = 99;
  app.Find<SetShadowDistance>("Walker")->SetEnabled(false);
  EXPECT_EQ(Slot<Quality>().shadowDistance, 33);
}

TEST(RenderSettings, TheShadowDistanceIsTheNearestQualitysOrComesFromTheDistanceToARectangle) {
  TestApp app;
  app.Load(R"([{"name": "Eye", "position": [0, 0, -3], "components": {"Camera": {}}},
               {"name": "Table", "components": {"ShadowCamDistance": {
                 "defaultSettings": [[0, 10], [2, 30], [5, 60]]}}},
               {"name": "Site", "active": false, "components": {"TargetShadowDistance": {"targetTransform": ".",
                 "planeSize": [1, 1]}}}])");
  for (const auto& [level, distance] : {std::pair{4, 60.0f}, {1, 10.0f}, {3, 30.0f}}) {
    Slot<Quality>().SetLevel(level);
    app.StepSeconds(0.11);
    EXPECT_EQ(Slot<Quality>().shadowDistance, distance) << level;
  }
  app.Find<ShadowCamDistance>("Table")->SetEnabled(false);
  app.Find("Site")->SetActive(true);
  for (const auto& [z, distance] : {std::pair{-4.0f, 20.0f}, {-53.5f, 85.0f}, {-201.0f, 150.0f}}) {
    app.Find("Eye")->SetPosition({0, 0, z});
    app.Step();
    EXPECT_NEAR(Slot<Quality>().shadowDistance, distance, 1e-3f) << z;
  }
}

TEST(RenderSettings, ACameraOfItsOwnTakesItsTableAndNoCameraTakesTheTableForNone) {
  TestApp app;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Table", "components": {"ShadowCamDistance": {"defaultSettings": [[0, 99]],
                 "cameraSettings": [{"quality": [[0, 22]]}, {"m_Camera": "#Eye", "quality": [[0, 11]]}]}}}])");
  Slot<Quality>().SetLevel(0);
  app.StepSeconds(0.11);
  EXPECT_EQ(Slot<Quality>().shadowDistance, 11);
  app.Find<Camera>("Eye")->cullingMask = 2;  // no longer sees the table's layer
  app.StepSeconds(0.11);
  EXPECT_EQ(Slot<Quality>().shadowDistance, 22);
}

TEST(RenderSettings, AQualityAtTheEndOfTheRangeIsFarFromEveryLevel) {
  TestApp app;
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
               {"name": "Table", "components": {"ShadowCamDistance": {
                 "defaultSettings": [[1, 10], [-2147483648, 99], [2147483647, 77]]}}}])");
  for (const int level : {0, 5}) {
    Slot<Quality>().SetLevel(level);
    app.StepSeconds(0.11);
    EXPECT_EQ(Slot<Quality>().shadowDistance, 10) << level;
  }
}

/// A small screen, a camera and a shiny ball with a reflection probe, beside `updater`.
void LoadProbeScene(TestApp& app, std::string_view updater) {
  Slot<Screen>().SetSize({32, 32});
  app.Load(fmt::format(R"([{{"name": "Eye", "position": [0, 0, -3], "components": {{"Camera": {{}}}}}},
    {{"name": "Ball", "scale": 2, "components": {{"ReflectionProbe": {{}}, "MeshFilter": "@builtin/Sphere",
      "MeshRenderer": {{"material": {{"floats": {{"_Metallic": 1, "_Glossiness": 1}}}}}}}}}}, {}])",
                       updater));
}

TEST(RenderSettings, ProbesAreRetakenWhenEnabledEveryHalfSecondFromHalfASecondOnAndWhenDisabled) {
  TestApp app;
  LoadProbeScene(app, R"({"name": "Updater", "active": false, "components": {"UpdateReflectionProbes": {
    "probes": ["#Ball"]}}})");
  const Ref<ReflectionProbe> probe = app.Find<ReflectionProbe>("Ball");
  Screenshot();
  ASSERT_FALSE(probe->IsStale());
  app.Find("Updater")->SetActive(true);
  EXPECT_TRUE(probe->IsStale()) << "when enabled";
  std::string taken;
  // Looked at halfway between the tenths of a second, well clear of the moments the timer is due.
  Screenshot();
  app.StepSeconds(0.05);
  for (int tenth = 1; tenth <= 12; ++tenth) {
    Screenshot();
    app.StepSeconds(0.1);
    if (probe->IsStale()) taken += std::to_string(tenth) + " ";
  }
  EXPECT_EQ(taken, "5 10 ");
  Screenshot();
  app.Find("Updater")->SetActive(false);
  EXPECT_TRUE(probe->IsStale()) << "when disabled";
  Screenshot();
  app.StepSeconds(1);
  EXPECT_FALSE(probe->IsStale());
}

TEST(RenderSettings, ProbesAreTakenOneAtATimeAgainAfterADisableAndTheFrameRateIsSet) {
  TestApp app;
  LoadProbeScene(app, R"({"name": "Updater", "components": {"TargetFPS": {"targetFps": 30}, "UpdateReflectionProbes": {
    "probes": ["#Ball"], "useCoroutine": true, "repeatUpdate": false, "updateOnDisable": false,
    "delayBetweenProbeUpdating": 5}}})");
  EXPECT_EQ(Slot<Screen>().targetFrameRate, 30);
  const Ref<ReflectionProbe> probe = app.Find<ReflectionProbe>("Ball");
  const Ref<UpdateReflectionProbes> updater = app.Find<UpdateReflectionProbes>("Updater");
  Screenshot();
  ASSERT_FALSE(probe->IsStale());
  updater->SetEnabled(false);
  updater->SetEnabled(true);
  EXPECT_TRUE(probe->IsStale());
  Screenshot();
  updater->UpdateProbes();
  EXPECT_FALSE(probe->IsStale());
}

}  // namespace
}  // namespace veltora
