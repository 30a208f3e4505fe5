/*
 * Checks the sun's computed position, the controller that moves a light through a day, a simpler
 * swing of the light, and the daylight that dims as the sun sinks. The position tests call the
 * calculator directly with universal time. The course tests load a scene, step once so that the
 * components start, then move a share from 0 to 1 between start and end; the time label, slider,
 * shared variable and light angles are read back. The calculator also supplies expected angles
 * there, so its own tests come first.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "engine/render/components/light.h"
#include "engine/render/lighting/lighting.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/label.h"
#include "maps/sun/sun_daylight.h"
#include "maps/sun/sun_time_calculator.h"
#include "maps/sun/sun_time_controller.h"
#include "support/test_app.h"
#include "support/time_zone.h"

namespace veltora {
namespace {

using testing::HasSubstr;

DateTime Utc(int hour) {
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if the fields were no date
  return DateTime::FromFields({.year = 2016, .month = 6, .day = 21, .hour = hour}).value();
}

TEST(SunPosition, FollowsTheMidsummerDayAt45DegreesNorth) {
  const struct {
    int hour;
    float altitude, azimuth;
  } cases[] = {{12, 68.4f, 178.8f}, {6, 16.0f, 72.7f}, {18, 16.7f, 286.7f}};
  for (const auto& c : cases) {
    const SunTimeCalculator::SunPos sun = SunTimeCalculator::CalculateSunPosition(Utc(c.hour), 45, 0);
    EXPECT_NEAR(sun.altitude, c.altitude, 0.1) << c.hour;
    EXPECT_NEAR(sun.azimuth, c.azimuth, 0.1) << c.hour;
    EXPECT_NEAR(sun.declination, 23.44, 0.05) << c.hour;
  }
  // Far east the same instant is evening: the sun stands in the west.
  EXPECT_GT(SunTimeCalculator::CalculateSunPosition(Utc(12), 45, 90).azimuth, 250);
}

TEST(SunPosition, HoldsAtThePolesThroughTheLongDaysAndNightsAndOverTheTurnOfTheYear) {
  const auto at = [](int year, int month, int day, int hour, int minute = 0) {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if the fields were no date
    return DateTime::FromFields({.year = year, .month = month, .day = day, .hour = hour, .minute = minute}).value();
  };
  // The altitudes can be checked by hand. At latitude 70 the midsummer midnight sun stands at 70 +
  // 23.44 - 90 = 3.44, and at midwinter noon at 90 - 70 - 23.44 = -3.44. The two rows around New
  // Year lie an hour apart, and the azimuth goes through north between them, from 340 to 16.
  const struct {
    DateTime utc;
    float latitude;
    float altitude, azimuth;
  } cases[] = {
      {at(2016, 6, 21, 0), 70, 3.437f, 359.585f},      // The midnight sun, just above the northern horizon.
      {at(2016, 12, 21, 12), 70, -3.437f, 180.386f},   // Polar night: at noon it stays below the horizon.
      {at(2016, 6, 21, 12), 90, 23.436f, 179.521f},    // At the pole the altitude is the declination.
      {at(2016, 12, 21, 12), -90, 23.437f, 359.580f},  // The southern summer.
      {at(2016, 2, 29, 12), 45, 37.808f, 176.089f},    // The leap day lies between its neighbours...
      {at(2016, 3, 1, 12), 45, 38.168f, 176.128f},     // ...a day of declination apart.
      {at(2016, 12, 31, 23, 30), 45, -66.891f, 340.043f}, {at(2017, 1, 1, 0, 30), 45, -67.264f, 15.976f},
      {at(2000, 1, 1, 12), 0, 67.027f, 178.038f},  // Day -0.5, century 0.
  };
  for (const auto& c : cases) {
    const SunTimeCalculator::SunPos sun = SunTimeCalculator::CalculateSunPosition(c.utc, c.latitude, 0);
    EXPECT_NEAR(sun.altitude, c.altitude, 0.05) << FormatIsoDate(c.utc) << " at " << c.latitude;
    // Azimuths are compared as plain numbers, so a result of 0.1 would fail against 359.9.
    // Expected values close to north have to be on the same side of the full turn as the result.
    EXPECT_NEAR(sun.azimuth, c.azimuth, 0.1) << FormatIsoDate(c.utc) << " at " << c.latitude;
  }
}

// Angles are in radians, and the range starts at 0. A negative one gains a turn, 7 loses one and
// becomes about 0.717, and 1 is left alone.
TEST(SunPosition, AnglesAreBroughtIntoOneTurn) {
  constexpr float pi = std::numbers::pi_v<float>;
  EXPECT_FLOAT_EQ(SunTimeCalculator::CorrectAngle(-pi / 2), 3 * pi / 2);
  EXPECT_FLOAT_EQ(SunTimeCalculator::CorrectAngle(7), 7 - 2 * pi);
  EXPECT_FLOAT_EQ(SunTimeCalculator::CorrectAngle(1), 1);
}

// The %s is a plain marker that Site replaces, not a format, so braces stay single. No dates or
// zone are given; the tests rely on the controller's defaults, which run from 07:00 to 21:00 on 21
// June 2016 at +02:00. The slider reports back to the controller through SetPercent.
constexpr std::string_view kSite = R"([
  {"name": "Sun", "components": {"SunTimeController": {
    "latitude": 45, "sunTarget": "#Light", "displayDateTimeText": "#Time", "controlSlider": "#Hour",
    "sunVariable": {"type": "FloatVariable"} %s}}},
  {"name": "Light"},
  {"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Time", "components": {"Label": {}}},
    {"name": "Hour", "components": {"Slider": {"onValueChanged": {"target": "#Sun", "call": "SetPercent"}}}}]}])";

std::string Site(std::string_view extraFields = "") {
  std::string scene(kSite);
  // The marker sits behind the last field of the component, so extra fields have to begin with a
  // comma.
  scene.replace(scene.find("%s"), 2, extraFields);
  return scene;
}

TEST(SunCourse, ThePositionRunsFromTheStartToTheEndOfTheDay) {
  // The hours are the site's, whatever zone the machine keeps.
  const TimeZone kathmandu("Asia/Kathmandu");
  TestApp app;
  app.Load(Site());
  app.Step();
  const Ref<SunTimeController> sun = app.Find<SunTimeController>("Sun");
  const Ref<Label> time = app.Find<Label>("Screen/Time");
  // The course starts at 0.5, and half of the 14 hours after 07:00 is 14:00. Label, slider and
  // variable all have to agree after the first step.
  EXPECT_EQ(time->Text(), "14:00");
  EXPECT_EQ(FormatIsoDate(sun->CurrentDateTime()), "2016-06-21T14:00:00+02:00");
  EXPECT_EQ(app.Find<Slider>("Screen/Hour")->Value(), 0.5f);
  EXPECT_EQ(sun->sunVariable->Value(), 0.5f);
  const Vec3 noon = app.Find("Light")->LocalEuler();
  EXPECT_NEAR(noon.x, 68.4, 0.1);
  // 14:00 at +02:00 is noon in universal time, with an azimuth of 178.8. The light's angle is half
  // a turn further, 358.8, as long as useNorthForward is left at its default.
  EXPECT_NEAR(noon.y, 358.8, 0.1);

  app.Find<Slider>("Screen/Hour")->SetValue(0);
  EXPECT_EQ(time->Text(), "07:00");
  // The shared variable also drives the sun, but the slider is not moved along with it and stays
  // at 0.
  sun->sunVariable->SetValue(1);
  EXPECT_EQ(time->Text(), "21:00");
  EXPECT_EQ(sun->Percent(), 1);
  EXPECT_EQ(app.Find<Slider>("Screen/Hour")->Value(), 0);
  EXPECT_DOUBLE_EQ(sun->TotalSecondSpan(), 14 * 3600);
  // Positions beyond the ends run on past them.
  sun->SetPercent(1.5f);
  // 1.5 * 14 hours is 21 hours after 07:00, so 04:00 the next day; -0.5 is 7 hours before it, so
  // midnight. The share is not clamped.
  EXPECT_EQ(FormatIsoDate(sun->CurrentDateTime()), "2016-06-22T04:00:00+02:00");
  sun->SetPercent(-0.5f);
  EXPECT_EQ(time->Text(), "00:00");
}

TEST(SunCourse, APositionSetBeforeTheFirstEnableIsShownBetweenTheStartAndTheEnd) {
  TestApp app;
  std::string scene = Site(R"(, "useNorthForward": false)");
  // The 13 characters replaced are exactly the name field of the sun, the first match in the text.
  // Loading it inactive leaves time to set a position before the component is first enabled.
  scene.replace(scene.find(R"("name": "Sun")"), 13, R"("name": "Sun", "active": false)");
  app.Load(scene);
  app.Step();
  const Ref<SunTimeController> sun = app.Find<SunTimeController>("Sun");
  sun->ChangePercent(0.25f);
  sun->Owner().SetActive(true);
  app.Step();
  // A quarter of 07:00 to 21:00 at +02:00: 08:30 UTC.
  EXPECT_EQ(app.Find<Label>("Screen/Time")->Text(), "10:30");
  const SunTimeCalculator::SunPos expected = SunTimeCalculator::CalculateSunPosition(Utc(8).AddSeconds(30 * 60), 45, 0);
  EXPECT_NEAR(app.Find("Light")->LocalEuler().x, expected.altitude, 0.01);
  EXPECT_NEAR(app.Find("Light")->LocalEuler().y, expected.azimuth, 0.01);
  // Enabling has to keep the share set earlier and not go back to the starting one; the variable
  // takes it over as well.
  EXPECT_EQ(sun->Percent(), 0.25f);
  EXPECT_EQ(sun->sunVariable->Value(), 0.25f);
}

// This scene has no light, slider or variable, so the controller has to do without them. The
// slider and label handed over later join the course, and the rich labels given in the scene go on
// being updated.
TEST(SunCourse, EveryRichLabelShowsTheTimeAndASliderGivenLaterMovesTheSun) {
  TestApp app;
  app.Load(
      R"([{"name": "Sun", "components": {"SunTimeController": {"latitude": 45, "displayDateTimeLabel": ["#Big", "#Small"]}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Big", "components": {"RichLabel": {}}}, {"name": "Small", "components": {"RichLabel": {}}},
      {"name": "Time", "components": {"Label": {}}}, {"name": "Hour", "components": {"Slider": {}}}]}])");
  app.Step();
  const Ref<SunTimeController> sun = app.Find<SunTimeController>("Sun");
  EXPECT_EQ(app.Find<RichLabel>("Screen/Big")->Text(), "14:00");
  EXPECT_EQ(app.Find<RichLabel>("Screen/Small")->Text(), "14:00");
  sun->SetController(app.Find<Slider>("Screen/Hour"), app.Find<Label>("Screen/Time"));
  app.Find<Slider>("Screen/Hour")->SetValue(1);
  EXPECT_EQ(sun->Percent(), 1);
  EXPECT_EQ(app.Find<Label>("Screen/Time")->Text(), "21:00");
  EXPECT_EQ(app.Find<RichLabel>("Screen/Small")->Text(), "21:00");
}

TEST(SunCourse, ADayAcrossMidnightOrALeapDayIsPlacedByUniversalTime) {
  {
    // The inner block ends this app before the second one is made.
    TestApp app;
    // 20:00 at -10:00 is 06:00 the next day in universal time.
    app.Load(Site(R"(, "timeZoneString": "-10:00", "startDateString": "2016/06/21 20:00:00",
                   "endDateString": "2016/06/22 10:00:00", "startPercent": 0, "useNorthForward": false)"));
    app.Step();
    EXPECT_EQ(app.Find<Label>("Screen/Time")->Text(), "20:00");
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if the fields were no date
    const DateTime utc = DateTime::FromFields({.year = 2016, .month = 6, .day = 22, .hour = 6}).value();
    const SunTimeCalculator::SunPos sun = SunTimeCalculator::CalculateSunPosition(utc, 45, 0);
    EXPECT_NEAR(app.Find("Light")->LocalEuler().x, sun.altitude, 0.01);
    EXPECT_NEAR(app.Find("Light")->LocalEuler().y, sun.azimuth, 0.01);
  }
  TestApp leap;
  leap.Load(Site(R"(, "timeZoneString": "+00:00", "startDateString": "2016/02/28 12:00:00",
                    "endDateString": "2016/03/01 12:00:00", "displayDateTimeFormat": "yyyy/MM/dd HH:mm")"));
  // 2016 is a leap year, so noon on 28 February to noon on 1 March is 48 hours and not 24. The
  // default share of one half lands on 29 February.
  leap.Step();
  EXPECT_DOUBLE_EQ(leap.Find<SunTimeController>("Sun")->TotalSecondSpan(), 48 * 3600);
  EXPECT_EQ(leap.Find<Label>("Screen/Time")->Text(), "2016/02/29 12:00");
}

// With useNorthForward off, the light's y angle is the azimuth itself, without the half turn seen
// in the default course.
TEST(SunCourse, AnAzimuthCanCountFromNorthOrSouth) {
  TestApp app;
  app.Load(Site(R"(, "useNorthForward": false, "startPercent": 0)"));
  app.Step();
  // 05:00 UTC: the sun is in the east-north-east, a little above the horizon.
  const Vec3 morning = app.Find("Light")->LocalEuler();
  const SunTimeCalculator::SunPos sun = SunTimeCalculator::CalculateSunPosition(Utc(5), 45, 0);
  EXPECT_NEAR(morning.y, sun.azimuth, 0.01);
  EXPECT_NEAR(morning.x, sun.altitude, 0.01);
  EXPECT_EQ(app.Find<Label>("Screen/Time")->Text(), "07:00");
}

TEST(SunCourse, AnUnreadableStartIsLoggedAndTakenAsTheEarliestDate) {
  TestApp app;
  // The offset "+2:00" lacks its leading zero and cannot be read. Start and end use the same
  // offset, so both are logged, and the start falls back to a default DateTime.
  app.Load(Site(R"(, "timeZoneString": "+2:00")"));
  app.Step();
  const std::string errors = app.log.TakeErrors();
  EXPECT_THAT(errors, HasSubstr("Failed to parse start => 2016/06/21 07:00:00 +2:00 -> "));
  EXPECT_THAT(errors, HasSubstr("Failed to parse end => 2016/06/21 21:00:00 +2:00-> "));
  EXPECT_EQ(app.Find<SunTimeController>("Sun")->StartDateOffset(), DateTime());
}

TEST(SunCourse, TimeZonesForAChooserGoFromMinusToPlusTwelve) {
  const std::vector<std::string> zones = SunTimeController::TimeZoneValues();
  // Whole hours from -12 to +12 make 25 entries, and the hour is the index minus 12. Zero is
  // written with a plus sign.
  ASSERT_EQ(zones.size(), 25u);
  EXPECT_EQ(zones.front(), "-12:00");
  EXPECT_EQ(zones[11], "-01:00");
  EXPECT_EQ(zones[12], "+00:00");
  EXPECT_EQ(zones.back(), "+12:00");
}

TEST(SunSwing, TurnsTheSunBetweenTheEndsOfItsRange) {
  TestApp app;
  app.Load(R"([{"name": "Light", "rotation": [30, 0, 0]},
               {"name": "Swing", "components": {"SunTimeBehaviour": {"sunTarget": "#Light"}}}])");
  app.Step();
  const Ref<SunTimeBehaviour> swing = app.Find<SunTimeBehaviour>("Swing");
  swing->SetSunPercentRange(0.25f);
  // The results fit a range from -50 to 50 degrees: a quarter of the way is -25, which reads as
  // 335. A share of 3 stops at the upper end, 50. The tilt of 30 degrees is not touched.
  EXPECT_NEAR(app.Find("Light")->Euler().y, 335, 1e-3);
  EXPECT_NEAR(app.Find("Light")->Euler().x, 30, 1e-3);
  swing->SetSunPercentRange(3);
  EXPECT_NEAR(app.Find("Light")->Euler().y, 50, 1e-3);
}

TEST(SunDaylight, ALowSunWarmsAndKeepsItsStrengthWhileTheDayDimsUntilItSets) {
  TestApp app;
  app.Load(R"([{"name": "Sun", "rotation": [60, 0, 0],
                "components": {"Light": {"intensity": 1.2}, "SunDaylight": {},
                               "SceneLighting": {"settings": {"ambientSource": "Sky", "ambientIntensity": 0.8,
                                                              "sky": {"shader": "Sky"},
                                                              "fog": true, "fogColor": "#E0E0E0"}}}}])");
  app.Step();
  const Ref<SceneObject> sun = app.Find("Sun");
  const Ref<Light> light = sun->Get<Light>();
  // Holding a reference lets the checks after each step read the current values without fetching
  // the slot again.
  const Lighting& applied = Slot<Lighting>();
  EXPECT_FLOAT_EQ(light->intensity, 1.2f);
  EXPECT_EQ(light->color, kWhite);
  EXPECT_FLOAT_EQ(applied.lightmapIntensity, 1);
  EXPECT_FLOAT_EQ(applied.ambientIntensity, 0.8f);

  const struct {
    // The light keeps its 1.2 down to 1 degree, is at half of that at -1 and out at -10. The level
    // of the surroundings falls earlier but keeps a rest of 0.3, so at -10 the ambient light is
    // 0.8 * 0.3 = 0.24.
    float altitude, intensity, level;
  } course[] = {{5, 1.2f, 0.46f}, {1, 1.2f, 0.35f}, {-1, 0.6f, 0.32f}, {-10, 0, 0.3f}};
  for (const auto& at : course) {
    sun->SetLocalEuler({at.altitude, 0, 0});
    app.Step();
    EXPECT_NEAR(light->intensity, at.intensity, 0.01f) << at.altitude;
    EXPECT_NEAR(applied.lightmapIntensity, at.level, 0.02f) << at.altitude;
    EXPECT_NEAR(applied.ambientIntensity, 0.8f * at.level, 0.05f) << at.altitude;
    EXPECT_NEAR(applied.sky->GetFloat("_Exposure"), at.level, 0.02f) << at.altitude;
    // The authored fog is about 0.88 in each channel, so a value below 0.5 shows that fog dims
    // along with the rest.
    EXPECT_LT(applied.fogColor.r, 0.5f) << at.altitude;
    EXPECT_GT(light->color.r, light->color.b + 0.4f) << "The low sun's light is warm, at " << at.altitude;
  }
  // The full day comes back with the sun.
  sun->SetLocalEuler({60, 0, 0});
  app.Step();
  EXPECT_EQ(light->color, kWhite);
  EXPECT_FLOAT_EQ(applied.lightmapIntensity, 1);
  EXPECT_FLOAT_EQ(applied.sky->GetFloat("_Exposure"), 1);
}

}  // namespace
}  // namespace veltora
