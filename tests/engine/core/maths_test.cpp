#include "engine/core/maths.h"

#include <gmock/gmock.h>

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

TEST(Colors, HtmlTextGoesBothWays) {
  EXPECT_EQ(ToHtml({1, 0, 0, 0.5f}), "#FF000080");
  EXPECT_EQ(ParseHtmlColor("#f00"), Color(1, 0, 0));
  EXPECT_EQ(ParseHtmlColor("White"), kWhite);
  for (const char* text : {"", "#12", "#GG0000", "FF0000", "#-1-1-1"}) EXPECT_FALSE(ParseHtmlColor(text)) << text;
}

}  // namespace
}  // namespace veltora
