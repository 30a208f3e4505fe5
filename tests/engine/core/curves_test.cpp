#include "engine/core/curve.h"
#include "engine/core/gradient.h"
#include "engine/core/random.h"
#include "engine/core/slots.h"

namespace veltora {
namespace {

TEST(Curve, FollowsItsTangentsAndHoldsItsEnds) {
  EXPECT_FLOAT_EQ(Curve::Linear(1, 10, 5, 2).Evaluate(2), 8);
  Curve curve = Curve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);
  EXPECT_EQ(curve.Evaluate(7), 1);
  EXPECT_EQ(curve.Evaluate(NAN), 0);
  EXPECT_EQ(curve.AddKey({1, 5}), -1);
  EXPECT_EQ(curve.AddKey({0.5f, 3, 0, kInfinity}), 1);
  EXPECT_EQ(curve.Evaluate(0.99f), 3);
  EXPECT_EQ(Curve().Evaluate(1), 0);
}

TEST(Gradient, BlendsColourAndOpacityApart) {
  Gradient gradient{{{{0, 0, 1}, 1}, {{1, 0, 0, 0}, 0}}, {{1, 0.5f}, {0, 1}}};
  EXPECT_EQ(gradient.Evaluate(-1), Color(1, 0, 0, 1));
  EXPECT_EQ(gradient.Evaluate(0.75f), Color(0.25f, 0, 0.75f, 0.5f));
  gradient.mode = Gradient::Mode::Fixed;
  EXPECT_EQ(gradient.Evaluate(0.25f), Color(0, 0, 1, 1));
  EXPECT_EQ((Gradient{{}, {}}).Evaluate(0.5f), kWhite);
}

TEST(Random, RepeatsForASeedAndStaysInRange) {
  SlotStore slots;
  SeedRandom(7);
  const float first = RandomValue();
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    seen.insert(RandomInt(2, 5));
    EXPECT_LE(glm::length(RandomInUnitSphere()), 1);
  }
  EXPECT_THAT(seen, testing::ElementsAre(2, 3, 4));
  EXPECT_EQ(RandomInt(0, 0), 0);
  SeedRandom(7);
  EXPECT_EQ(RandomValue(), first);
}

}  // namespace
}  // namespace veltora
