#include "engine/core/slots.h"
#include "kit/curves/curve_behaviours.h"
#include "kit/values/axis_vectors.h"
#include "kit/values/fix_stack.h"
#include "kit/values/int_vectors.h"
#include "kit/values/platform_filter.h"
#include "kit/values/ranges.h"
#include "kit/values/rect_helpers.h"
#include "support/captured_log.h"
#include "support/test_app.h"
#include "support/test_device.h"

namespace veltora {
namespace {

TEST(Ranges, WrapClampAndMap) {
  const RangeFloat tens(10, 20);
  const std::pair<float, float> cases[] = {{tens.Repeat(25), 15},
                                           {tens.Repeat(20), 10},
                                           {tens.Repeat(9), 19},
                                           {tens.Lerp(2), 20},
                                           {tens.Slerp(0.25f), 11.5625f},
                                           {RangeFloat(3, 3).Repeat(8), 3},
                                           {RangeFloat().Map(5, tens), 10},
                                           {RangeFloat(-30, 30).Clamp180(200), -30},
                                           {RangeFloat(-30, 30).InRange180(350), true},
                                           {RangeFloat(0, 999).Clamp180(600), 240},
                                           {RangeFloat::ClampAngle360(-370), -10},
                                           {RangeFloat::ClampAnglePositive360(-370), 350},
                                           {RangeFloat::ClampAngle180(350), -10},
                                           {RangeInt(2, 5).Repeat(1), 4},
                                           {RangeInt(2, 2).Repeat(9), 2}};
  for (const auto& [actual, expected] : cases) EXPECT_FLOAT_EQ(actual, expected);
}

TEST(IntVectors, WrapTruncateAndReportABadIndex) {
  CapturedLog log;
  EXPECT_EQ(IntVector2(INT_MAX, 1) + IntVector2::one, IntVector2(INT_MIN, 2));
  EXPECT_EQ(IntVector2(Vec2(2.9f, -3.9f)).ToString(), "Vector3i(2 -3)");
  EXPECT_EQ(IntVector2::Distance({}, {60000, 80000}), 100000);
  EXPECT_EQ(IntVector3::one[3], 0);
  EXPECT_EQ(log.TakeErrors(), "Invalid IntVector3 index value of: 3\n");
}

TEST(AxisVector3, InvertsOnlyRealAxes) {
  const AxisVector3 down{AxisVector3::AxisEnum::InvertAxisY};
  EXPECT_EQ(down.PositiveAxis().ToVector3(), kUp);
  EXPECT_EQ(down.PositiveAxis().NegativeAxis(), down);
  const AxisVector3 unknown{static_cast<AxisVector3::AxisEnum>(9)};
  EXPECT_EQ(unknown.ToVector3(), kRight);
  EXPECT_FALSE(unknown.Inverted());
}

TEST(RectHelpers, FitAndFillAroundTheCentre) {
  EXPECT_EQ(RectHelpers::GetFitSize(Rect{0, 0, 4, 2}, Rect{10, 10, 8, 8}), (Rect{10, 12, 8, 4}));
  EXPECT_EQ(RectHelpers::GetFillSize(Rect{0, 0, 4, 2}, Rect{10, 10, 8, 8}), (Rect{6, 10, 16, 8}));
  EXPECT_EQ(RectHelpers::GetFillSize(Vec2(0, 2), Vec2(8, 8)), Vec2(0, 8));
}

TEST(PlatformFilter, ExcludesOrAdmitsTheListed) {
  using enum PlatformFilter::FilterType;
  const SlotStore slots;
  UseTestDevice().platform = Platform::Android;
  const std::pair<PlatformFilter, bool> cases[] = {{{None, {}}, true},
                                                   {{Only, {}}, false},
                                                   {{Exclude, {}}, true},
                                                   {{Only, {Platform::Android}}, true},
                                                   {{Exclude, {Platform::Web, Platform::Android}}, false}};
  for (const auto& [filter, passes] : cases) EXPECT_EQ(filter.CheckPlatform(), passes);
}

TEST(FixStack, DropsTheOldest) {
  FixStack<char> stack(3);
  for (const char entry : {'a', 'b', 'c', 'd'}) stack.Push(entry);
  EXPECT_EQ(std::string(stack.begin(), stack.end()), "dcb");
  for (const char entry : {'d', 'c', 'b'}) EXPECT_EQ(stack.Pop(), entry);
  EXPECT_FALSE(stack.IsTop('b'));
  EXPECT_THAT([&] { stack.Pop(); }, testing::ThrowsMessage<Error>("The Stack is empty"));
}

TEST(FixStack, OfOneHoldsOnlyTheLatestAndPeekingLeavesIt) {
  FixStack<std::string> stack(1);
  EXPECT_THAT([&] { stack.Peek(); }, testing::ThrowsMessage<Error>("The Stack is empty"));
  for (const char* entry : {"a", "b"}) stack.Push(entry);
  EXPECT_EQ(stack.Peek(), "b");
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_TRUE(stack.IsTop("b"));
  EXPECT_FALSE(stack.Contains("a"));
}

TEST(Curves, SegmentsShareTheParameterEqually) {
  Vector3LinearCurve line;
  EXPECT_EQ(line.GetPoint(0.5f), Vec3());
  line.curvePointList = {{0, 0, 0}, {2, 0, 0}, {2, 10, 0}};
  const std::pair<float, Vec3> points[] = {
      {-1, {0, 0, 0}}, {0.25f, {1, 0, 0}}, {0.5f, {2, 0, 0}}, {1, {2, 10, 0}}, {2, {2, 10, 0}}};
  for (const auto& [t, point] : points) EXPECT_EQ(line.GetPoint(t), point) << t;
  EXPECT_EQ(line.GetVelocity(-1), Vec3(2, 0, 0));
  EXPECT_EQ(line.GetVelocity(1), Vec3(0, 10, 0));
}

TEST(Curves, TheDistanceTableMakesAnUnevenSplineUniform) {
  CapturedLog log;
  const SlotStore slots;
  BezierCurve spline;
  spline.curvePointList = {{{0, 0, 0}}, {{3, 0, 0}}, {{20, 0, 0}}};
  spline[1].SetTangentAvPoint({2.5f, 0, 0});
  EXPECT_EQ(spline.GetVelocity(0.5f), Vec3(1.5f, 0, 0));
  BezierPoint free{{3, 0, 0}};
  free.mode = BezierPoint::TangentPointMode::Free;
  free.SetTangentArPoint({3, 1, 0});
  EXPECT_EQ(free.TangentAvPoint(), Vec3(2, 0, 0));
  spline.GetDistanceCurve(200);
  spline.TestDistanceCurve(200);
  EXPECT_NEAR(spline.distanceCurve.Evaluate(0.5f), 3, 0.01);
  EXPECT_NEAR(spline.distanceCurve.keys.back().value, 20, 0.01);
  EXPECT_EQ(log.Count("New Key : "), 400);
  EXPECT_TRUE(log.Contains("New Key : 0.005 -> 0.030149"));
  EXPECT_NEAR(spline.testDistanceCurve.Evaluate(0.5f), 10, 0.1);
}

TEST(Curves, TheComponentsAnswerInWorldSpace) {
  TestApp app;
  const Ref<SceneObject> holder = SceneObject::Create("Rail");
  holder->SetPosition({10, 0, 0});
  holder->SetLocalEuler({0, 90, 0});
  holder->SetLocalScale(Vec3(2));
  const Ref<Vector3LinearCurveBehaviour> rail = holder->Add<Vector3LinearCurveBehaviour>();
  rail->line.curvePointList = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}};
  // Turned a quarter to the right, the curve's x points back.
  EXPECT_LT(glm::distance(rail->GetPoint(0.25f), Vec3(10, 0, -2)), 1e-5f);
  EXPECT_LT(glm::distance(rail->GetVelocity(0.25f), Vec3(0, 0, -2)), 1e-5f);
  EXPECT_LT(glm::distance(rail->GetDirection(0.25f), Vec3(0, 0, -1)), 1e-5f);
  EXPECT_EQ(rail->GetDirection(0.75f), Vec3());
}

}  // namespace
}  // namespace veltora
