#pragma once

#include <deque>
#include <functional>

#include "engine/scene/component.h"

namespace veltora {

class RawImage;
class Rectangle;
class Texture;

/// One picture of a slideshow: a path among the built-in resources, and its proportions.
struct BackgroundDiaporamaItemInfo {
  std::string imagePath;
  int width = 0, height = 0;

  bool operator==(const BackgroundDiaporamaItemInfo&) const = default;
  static void Describe(TypeBuilder<BackgroundDiaporamaItemInfo>& type);
};

/// Cross-fades two raw-image layers: the front one fades in over the back one, which is then cleared.
class BackgroundRawImageFader final : public Component {
 public:
  Ref<RawImage> background1, background2;

  /// Refused, with false, while a fade runs.
  bool Fade(const Ref<Texture>& img, float t, int width, int height, std::function<void()> onFadeDone = {});
  bool IsFading() const { return currentCoroutine_.IsRunning(); }

  static void Describe(TypeBuilder<BackgroundRawImageFader>& type);

 private:
  void OnCreated() override;
  void OnDisabled() override;
  Routine Run(Ref<Texture> img, float t, int width, int height, std::function<void()> onFadeDone);

  Ref<RawImage> bFront_, bBack_;
  RoutineHandle currentCoroutine_;
};

/// A slideshow of built-in pictures in a shuffled order that never shows one picture twice in a row, cross-faded by
/// its fader, with a small cache of the pictures it has loaded.
class BackgroundDiaporama final : public Component {
 public:
  Ref<BackgroundRawImageFader> fader;
  std::vector<BackgroundDiaporamaItemInfo> imageList;
  float fadeTime = 1;
  float changeRate = 2;  ///< Seconds from the start of one fade to the next picture.
  int cacheSize = 10;

  /// Starts one more slideshow routine beside any that runs; they share the queue.
  void SwapBackground();
  /// The paths of the cached pictures, the most recently added first.
  std::vector<std::string> CachedPaths() const;

  static void Describe(TypeBuilder<BackgroundDiaporama>& type);

 private:
  void OnEnabled() override { SwapBackground(); }
  void OnDisabled() override { cachedTexture_.clear(); }
  Routine Show();
  void NewCycle();
  void Cache(const std::string& path, Ref<Texture> texture);
  const Ref<Texture>* Cached(const std::string& path) const;

  std::deque<BackgroundDiaporamaItemInfo> queueList_;
  std::optional<BackgroundDiaporamaItemInfo> lastBackground_;
  std::vector<std::pair<std::string, Ref<Texture>>> cachedTexture_;
};

/// Sizes its rectangle to its parent by an aspect ratio, fitting inside or covering it, and drifts it slowly between
/// two random points of a 3 x 3 grid. It is on only during a move.
class RandowUiSideMove final : public Component {
 public:
  enum class AspectMode { None, FitInParent, EnvelopeParent };
  struct MovePoints {
    bool topLeft = true, topCenter = true, topRight = true;
    bool middleLeft = true, middleCenter = false, middleRight = true;
    bool lowerLeft = true, lowerCenter = true, lowerRight = true;
    static void Describe(TypeBuilder<MovePoints>& type);
  };

  MovePoints movePoints;
  Vec2 moveExtantSize{25, 25};  ///< Half the travel on each axis.
  float moveTime = 5;

  AspectMode aspectMode() const { return aspectMode_; }
  void SetAspectMode(AspectMode mode);
  float aspectRatio() const { return aspectRatio_; }
  void SetAspectRatio(float ratio);

  void StartRandomMove();
  void UpdateRect(bool setPosition);

  static void Describe(TypeBuilder<RandowUiSideMove>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnRectangleResized() override { UpdateRect(false); }
  bool Init();

  std::vector<Vec2> availableMovePoints_;
  float currentTime_ = 0;
  int startPoint_ = 0, endPoint_ = 0;
  AspectMode aspectMode_ = AspectMode::None;
  float aspectRatio_ = 1;
  bool isInit_ = false;
};

}  // namespace veltora
