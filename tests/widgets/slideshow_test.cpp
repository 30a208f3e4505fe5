/*
 * Checks a slideshow that picks pictures in random order and hands them to a fader, which shows
 * them on two RawImage layers in turn. A fade puts its layer at sibling index 1, over the other,
 * and empties the layer behind when it ends. The fixture stores each picture's number in its
 * single pixel, so that the order can be read back from the layers. The last tests drive the fader
 * and the drifting movement directly, without the slideshow.
 */
#include "widgets/backgrounds/slideshow.h"

#include <gmock/gmock.h>

#include "engine/core/random.h"
#include "engine/formats/image.h"
#include "engine/render/assets/texture.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// Pictures of one pixel whose red channel is their number.
class SlideshowTest : public testing::Test {
 protected:
  /// The picture numbered `broken` is a file that does not decode.
  void Load(int pictures, std::string_view more = "", int broken = -1) {
    // Braces are doubled for fmt::format. The list names each picture without the "resources"
    // folder and without its extension. `more` is pasted in right behind the change rate, so it
    // has to begin with a comma.
    std::string list;
    for (int i = 0; i < pictures; ++i) {
      app.Write(fmt::format("resources/slides/s{}.png", i),
                i == broken ? "not a picture" : EncodePng(Bitmap(1, 1, {static_cast<std::uint8_t>(i), 0, 0, 255})));
      list += fmt::format(R"({}{{"imagePath": "slides/s{}", "width": 16, "height": 9}})", i ? "," : "", i);
    }
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "One", "components": {{"RawImage": {{}}}}}}, {{"name": "Two", "components": {{"RawImage": {{}}}}}}]}},
      {{"name": "Show", "components": {{"BackgroundRawImageFader": {{"background1": "#One", "background2": "#Two"}},
        "BackgroundDiaporama": {{"fader": ".", "imageList": [{}], "fadeTime": 0.5, "changeRate": 1 {}}}}}}}])",
                         list, more));
  }

  /// The pictures in the order in which they came to the front.
  std::vector<int> Shown(std::size_t changes) {
    std::vector<int> shown;
    Ref<Texture> front;
    const bool done = app.StepUntil([&] {
      for (const char* layer : {"One", "Two"}) {
        const Ref<RawImage> image = app.Find<RawImage>(layer);
        // The layer at sibling index 1 is in front. `front` keeps the last texture recorded, so
        // the steps during which it stays there add nothing; the same texture coming twice running
        // is also recorded once.
        if (image->Owner().SiblingIndex() != 1 || !image->MainTexture() || image->MainTexture() == front) continue;
        front = image->MainTexture();
        shown.push_back(front->ReadPixels().At(0, 0).r);
      }
      // Only one layer can have index 1, so a step adds at most one number and the result never
      // exceeds `changes`.
      return shown.size() >= changes;
    });
    EXPECT_TRUE(done);
    return shown;
  }

  TestApp app;
};

TEST_F(SlideshowTest, EveryCycleShowsEachPictureOnceAndNeverOneTwiceInARow) {
  SeedRandom(7);
  Load(3);
  const std::vector<int> shown = Shown(12);
  // The loop below advances by 3 and would run past the end if the count were not a multiple of 3.
  // Twelve make four cycles.
  ASSERT_EQ(shown.size(), 12);
  for (auto start = shown.begin(); start != shown.end(); start += 3) {
    std::vector<int> one(start, start + 3);
    std::sort(one.begin(), one.end());
    EXPECT_THAT(one, ElementsAre(0, 1, 2));
  }
  // Neighbours are compared across cycles too, such as shown[2], the last of the first cycle, and
  // shown[3].
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << i;
}

TEST_F(SlideshowTest, TheCacheKeepsTheMostRecentlyAdded) {
  Load(12, R"(, "changeRate": 0.6)");
  // With 11 of 12 pictures shown the first cycle is not over, so no picture has come twice and a
  // cache of 10 must have dropped one.
  const std::vector<int> shown = Shown(11);
  ASSERT_EQ(shown.size(), 11);
  // Eleven pictures have come: the first of them has gone, the second is the oldest left.
  const std::vector<std::string> cached = app.Find<BackgroundDiaporama>("Show")->CachedPaths();
  ASSERT_EQ(cached.size(), 10);
  EXPECT_EQ(std::count(cached.begin(), cached.end(), fmt::format("slides/s{}", shown[0])), 0);
  // The newest path is at the front of the list, the oldest at the back.
  EXPECT_EQ(cached.back(), fmt::format("slides/s{}", shown[1]));
}

TEST_F(SlideshowTest, SwitchedOffItForgetsItsPicturesAndShowsNoMore) {
  Load(2);
  ASSERT_TRUE(app.StepUntil([&] { return app.Find<RawImage>("Two")->MainTexture() != nullptr; }));
  const Ref<BackgroundDiaporama> show = app.Find<BackgroundDiaporama>("Show");
  ASSERT_FALSE(show->CachedPaths().empty());
  app.Find("Show")->SetActive(false);
  EXPECT_TRUE(show->CachedPaths().empty());
  EXPECT_FALSE(app.Find<RawImage>("One")->MainTexture());
  EXPECT_FALSE(app.Find<RawImage>("Two")->MainTexture());
  app.StepSeconds(3);
  EXPECT_FALSE(app.Find<RawImage>("One")->MainTexture());
  EXPECT_FALSE(app.Find<RawImage>("Two")->MainTexture());
}

TEST_F(SlideshowTest, ALayerDestroyedInMidFadeEndsTheFadeWithAnErrorLine) {
  Load(2);
  ASSERT_TRUE(app.StepUntil([&] { return app.Find<RawImage>("Two")->MainTexture() != nullptr; }));
  // The fade takes 0.5 s and has just begun, so the fader meets the missing layer on a later step.
  // It must not stay in the fading state, in which it refuses further pictures.
  app.Find("Two")->Destroy();
  app.StepSeconds(1);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Show (BackgroundRawImageFader): A reference to RawImage"));
  EXPECT_FALSE(app.Find<BackgroundRawImageFader>("Show")->IsFading());
}

TEST_F(SlideshowTest, AHiddenFaderRefusesAFadeItCannotRun) {
  Load(0);
  app.Step();
  const Ref<BackgroundRawImageFader> fader = app.Find<BackgroundRawImageFader>("Show");
  app.Find("Show")->SetActive(false);
  int done = 0;
  EXPECT_FALSE(fader->Fade(MakeAsset<Texture>(Bitmap(1, 1)), 0.5f, 1, 1, [&] { ++done; }));
  app.Find("Show")->SetActive(true);
  EXPECT_TRUE(fader->Fade(MakeAsset<Texture>(Bitmap(1, 1)), 0.5f, 1, 1, [&] { ++done; }));
  app.StepSeconds(0.2);
  // This comes 0.2 s into a fade of 0.5 s. The callbacks add different amounts: a final 1 proves
  // that just the accepted fade reported its end, as this one would have added 10.
  EXPECT_FALSE(fader->Fade(MakeAsset<Texture>(Bitmap(1, 1)), 0.5f, 1, 1, [&] { done += 10; })) << "One runs";
  app.StepSeconds(1);
  EXPECT_EQ(done, 1);
}

TEST_F(SlideshowTest, WithoutPicturesNothingShowsAndALonePictureComesBackAtEveryChange) {
  Load(0);
  app.StepSeconds(3);
  EXPECT_FALSE(app.Find<RawImage>("One")->MainTexture());
  EXPECT_FALSE(app.Find<RawImage>("Two")->MainTexture());
  EXPECT_TRUE(app.Find<BackgroundDiaporama>("Show")->CachedPaths().empty());
  // Load adds to what is there, so the old objects have to go first; otherwise One, Two and Show
  // would each name two objects.
  app.Find("Show")->DestroyNow();
  app.Find("Screen")->DestroyNow();

  Load(1);
  ASSERT_TRUE(app.StepUntil([&] { return app.Find<RawImage>("Two")->MainTexture() != nullptr; }));
  // The layers take turns: each change fades the picture in again on the other layer.
  std::vector<std::string> fronts;
  // 0.7 s is after the fade of 0.5 s and before the next change at 1 s, and the later looks, one
  // second apart, hit the same gap. During a fade both layers would be recorded.
  app.StepSeconds(0.7);
  for (int change = 0; change < 4; ++change) {
    for (const char* layer : {"One", "Two"}) {
      const Ref<RawImage> image = app.Find<RawImage>(layer);
      if (image->Owner().IsActiveSelf() && image->MainTexture()) fronts.push_back(layer);
    }
    app.StepSeconds(1);
  }
  EXPECT_THAT(fronts, ElementsAre("Two", "One", "Two", "One"));
  EXPECT_THAT(app.Find<BackgroundDiaporama>("Show")->CachedPaths(), ElementsAre("slides/s0"));
}

TEST_F(SlideshowTest, APictureThatDoesNotLoadLeavesAGapAndTheShowGoesOn) {
  SeedRandom(3);
  Load(3, "", 1);
  const std::vector<int> shown = Shown(6);
  app.log.TakeErrors();
  ASSERT_EQ(shown.size(), 6);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), 0);
  EXPECT_GT(std::count(shown.begin(), shown.end(), 0), 1);
  EXPECT_GT(std::count(shown.begin(), shown.end(), 2), 1);
}

TEST(FaderTest, BringsTheNextLayerToTheFrontInThePicturesShapeAndClearsTheOneBehind) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "One", "components": {"RawImage": {}, "AspectFitter": {}, "RandowUiSideMove": {"enabled": false}}},
      {"name": "Two", "components": {"RawImage": {}, "AspectFitter": {}, "RandowUiSideMove": {"enabled": false}}}]},
    {"name": "Show", "components": {"BackgroundRawImageFader": {"background1": "#One", "background2": "#Two"}}}])");
  app.Step();
  const Ref<BackgroundRawImageFader> fader = app.Find<BackgroundRawImageFader>("Show");
  int done = 0;
  const Ref<Texture> first = MakeAsset<Texture>(Bitmap(32, 18));
  // The size comes from the texture, 32 by 18, and not from the 16 and 9 passed here, which have
  // the same ratio. The drift is loaded disabled, and the fade switches it on.
  ASSERT_TRUE(fader->Fade(first, 0.2f, 16, 9, [&] { ++done; }));
  const Ref<RawImage> two = app.Find<RawImage>("Two");
  EXPECT_EQ(two->Owner().SiblingIndex(), 1);
  EXPECT_EQ(two->GetRectangle().SizeDelta(), Vec2(32, 18)) << "The picture's own size";
  EXPECT_FLOAT_EQ(app.Find<AspectFitter>("Two")->AspectRatio(), 16.0f / 9);
  EXPECT_FLOAT_EQ(app.Find<RandowUiSideMove>("Two")->aspectRatio(), 16.0f / 9);
  EXPECT_TRUE(app.Find<RandowUiSideMove>("Two")->IsEnabled()) << "It drifts";
  app.StepSeconds(0.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(two->GetColor().a, 1);
  EXPECT_FALSE(app.Find("One")->IsActiveSelf());

  // The layers have changed places: the next picture fades in on the other one, over the first.
  ASSERT_TRUE(fader->Fade(MakeAsset<Texture>(Bitmap(4, 4)), 0.2f, 1, 1, {}));
  EXPECT_EQ(app.Find("One")->SiblingIndex(), 1);
  EXPECT_TRUE(app.Find("One")->IsActiveSelf());
  app.StepSeconds(0.5);
  EXPECT_FALSE(two->Owner().IsActiveSelf());
  EXPECT_FALSE(two->MainTexture());
  EXPECT_EQ(done, 1);
}

TEST(SideMoveTest, FitsThePictureInsideItsParentOrCoversIt) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Frame", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [1000, 1000]}}, "children": [
      {"name": "Inside", "components": {"Rectangle": {}, "RawImage": {},
        "RandowUiSideMove": {"m_AspectMode": "FitInParent", "m_AspectRatio": 2}}},
      {"name": "Over", "components": {"Rectangle": {}, "RawImage": {},
        "RandowUiSideMove": {"m_AspectMode": "EnvelopeParent", "m_AspectRatio": 2}}}]}]}])");
  app.Step();
  // The frame is 1000 by 1000 and the ratio is width over height. At 2, fitting inside gives 1000
  // by 500 and covering gives 2000 by 1000; at 0.5, covering gives 1000 by 2000, at once.
  EXPECT_EQ(app.Find<Rectangle>("Inside")->Size(), Vec2(1000, 500));
  EXPECT_EQ(app.Find<Rectangle>("Over")->Size(), Vec2(2000, 1000));
  app.Find<RandowUiSideMove>("Over")->SetAspectRatio(0.5f);
  EXPECT_EQ(app.Find<Rectangle>("Over")->Size(), Vec2(1000, 2000));
}

TEST(SideMoveTest, DriftsBetweenTwoDifferentPointsAndRests) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Picture", "components": {"RawImage": {}, "RandowUiSideMove": {"enabled": false}}}]}])");
  app.Step();
  const auto drift = app.Find<RandowUiSideMove>("Picture");
  for (int round = 0; round < 5; ++round) {
    drift->StartRandomMove();
    app.StepSeconds(5.2);
    EXPECT_FALSE(drift->IsEnabled());
    // The resting points lie on a grid of 25 units, so the division must leave whole numbers: (25,
    // -25) would give (1, -1). The centre is not a resting point.
    const Vec2 rest = Vec2(drift->Owner().LocalPosition()) / 25.0f;
    EXPECT_NE(rest, Vec2(0));
    EXPECT_EQ(glm::round(rest), rest);
  }
  app.Load(
      R"([{"name": "Lonely", "components": {"RandowUiSideMove": {"movePoints": {"topLeft": false, "topCenter": false,
    "topRight": false, "middleLeft": false, "middleRight": false, "lowerLeft": false, "lowerCenter": false}}}}])");
  // With seven points off, too few are left for a start and a different end. The component logs an
  // error, matched here in its exact spelling, and switches itself off.
  app.Step();
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Not enought points set"));
  EXPECT_FALSE(app.Find<RandowUiSideMove>("Lonely")->IsEnabled());
}

}  // namespace
}  // namespace veltora
