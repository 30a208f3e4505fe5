#include "engine/core/maths.h"

#include <gmock/gmock.h>

#include <limits>

#include "engine/core/color.h"

namespace veltora {
namespace {

TEST(Maths, EulerAnglesReadBackInOneTurn) {
  const std::pair<Vec3, Vec3> cases[] = {
      {{0, 180, 0}, {0, 180, 0}},    {{-30, -90, 10}, {330, 270, 10}}, {{0, 360, 0}, {0, 0, 0}},
      {{120, 0, 0}, {60, 180, 180}}, {{90, 40, 0}, {90, 40, 0}},
  };
  for (const auto& [written, read] : cases) EXPECT_LT(glm::distance(ToEuler(FromEuler(written)), read), 1e-3f);
}

TEST(Maths, TurnsAreLeftHanded) {
  EXPECT_LT(glm::distance(FromEuler({0, 90, 0}) * kForward, kRight), 1e-6f);
  EXPECT_LT(glm::distance(FromEuler({90, 0, 0}) * kForward, -kUp), 1e-6f);
  EXPECT_EQ(Angle(LookRotation(kRight), FromEuler({0, 90, 0})), 0);
  EXPECT_NEAR(ToAngleAxis(FromAngleAxis(270, kUp)).angle, 270, 1e-3);
}

TEST(Maths, DegenerateInputGivesNeutralValues) {
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(ToInt(std::nan("")), 0);
  EXPECT_EQ(ToInt(1e30), std::numeric_limits<int>::max());
  EXPECT_EQ(Repeat(3, 0), 0);
  EXPECT_EQ(LookRotation({}), Quat{});
  EXPECT_EQ(Normalized(Vec3{}), Vec3{});
}

TEST(Maths, ApproximatelyIsRelativeWithAFloorOfEightOfTheSmallestFloats) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const struct {
    float a, b;
    bool near;
  } cases[] = {
      {1, 1.0000005f, true}, {1, 1.000002f, false},   {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2, false},
      {0, 0, true},          {0, 7 * tiny, true},     {0, 8 * tiny, false},      {-1, 1, false},
      {0, 1e-30f, false},    {-2, -2.0000015f, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Approximately(c.a, c.b), c.near) << c.a << " " << c.b;
    EXPECT_EQ(Approximately(c.b, c.a), c.near) << c.b << " " << c.a;
  }
}

TEST(Colors, HtmlTextGoesBothWays) {
  EXPECT_EQ(ToHtml({1, 0, 0, 0.5f}), "#FF000080");
  EXPECT_EQ(ParseHtmlColor("#f00"), Color(1, 0, 0));
  EXPECT_EQ(ParseHtmlColor("White"), kWhite);
  for (const char* text : {"", "#12", "#GG0000", "FF0000", "#-1-1-1"}) EXPECT_FALSE(ParseHtmlColor(text)) << text;
}

}  // namespace
}  // namespace veltora
