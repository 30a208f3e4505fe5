#include "maps/scale/map_scale.h"

#include <gmock/gmock.h>

namespace veltora {
namespace {

std::optional<MapScaleChoice> Choose(float metresPerUnit, const Culture& culture = Culture::Invariant()) {
  return ChooseMapScale(metresPerUnit, 200, DefaultScaleMultipliers(), DefaultMapUnits(), culture);
}

TEST(MapScale, PicksTheTidyDistanceClosestToTheBarItWants) {
  const struct {
    float metresPerUnit;
    std::string label;
    float barLength;
  } cases[] = {
      {5, "1 Km", 200},          // Exactly.
      {6, "1 Km", 1000.0f / 6},  // 1200 m: 1 km is 200 away, 1.5 km and 900 m 300.
      {6.25f, "1 Km", 160},      // 1 km and 1.5 km tie at 250: the first wins.
      {0.075f, "15 m", 200},     // 1.5 x 10 m.
      {2.5f, "500 m", 200},      // 5 x 100 m.
      {1.25f, "250 m", 200},     // Zoomed in: half the target, and a smaller distance.
      {3000, "500 Km", 500000.0f / 3000},
  };
  for (const auto& c : cases) {
    const MapScaleChoice choice = Choose(c.metresPerUnit).value();
    EXPECT_EQ(choice.label, c.label) << c.metresPerUnit;
    EXPECT_FLOAT_EQ(choice.barLength, c.barLength) << c.metresPerUnit;
  }
}

TEST(MapScale, WritesHalvesInTheLanguagesOwnForm) {
  EXPECT_EQ(Choose(12.5f, *Culture::Named("en-GB"))->label, "2.5 Km");
  EXPECT_EQ(Choose(12.5f, *Culture::Named("fr-FR"))->label, "2,5 Km");
}

TEST(MapScale, ChoosesNothingWithoutDistancesOrAScale) {
  EXPECT_FALSE(ChooseMapScale(5, 200, {}, DefaultMapUnits()));
  EXPECT_FALSE(ChooseMapScale(5, 200, DefaultScaleMultipliers(), {}));
  EXPECT_FALSE(Choose(0));
  EXPECT_FALSE(Choose(NAN));
}

}  // namespace
}  // namespace veltora
