#include "widgets/scale/scale_factor.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas/canvas.h"
#include "support/test_app.h"

namespace veltora {
namespace {

Ref<ScaleFactor> LoadScaledScreen(TestApp& app) {
  app.Load(R"({"assets": {"scale": {"type": "FloatVariable"}, "size": {"type": "StringVariable"},
                          "sizes": {"type": "EnumVariable"}},
    "objects": [{"name": "Screen", "components": {"CanvasScaler": {}, "ScaleFactor": {"canvasScalers": [null, "."],
      "scale": "@#scale", "sizeUiVariable": "@#size", "sizeUiEnumVariable": "@#sizes"}}}]})");
  app.Step();
  return app.Find<ScaleFactor>("Screen");
}

TEST(ScaleFactor, FollowsTheScreensDensityAndShape) {
  TestApp app;
  const Ref<ScaleFactor> scaler = LoadScaledScreen(app);
  for (const auto& [ratio, expected] : {std::pair{1.78f, 1.8f}, {1.6f, 1.8f}, {1.33f, 2.2f}}) {
    scaler->DP(320, ratio);
    EXPECT_FLOAT_EQ(app.Find<CanvasScaler>("Screen")->scaleFactor, expected) << ratio;
  }
}

TEST(ScaleFactor, RemembersTheChosenSize) {
  TestApp app;
  LoadScaledScreen(app)->sizeUiVariable->SetValue("Grande");
  app.Restart();
  const Ref<ScaleFactor> scaler = LoadScaledScreen(app);
  EXPECT_EQ(scaler->scale->Value(), 1.3f);
  scaler->sizeUiVariable->SetValue("Unknown");
  EXPECT_EQ(scaler->scale->Value(), 1);
}

}  // namespace
}  // namespace veltora
