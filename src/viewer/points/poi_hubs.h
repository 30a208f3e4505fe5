#pragma once

#include "engine/text/localization/term_source.h"
#include "viewer/points/screen_point.h"

namespace veltora {

class Image;
class RichLabel;
class Sprite;
class PoiHubManager;

/// Where an off-screen point lies, seen from the middle of the screen; `NONE` is on screen.
enum class ScreenHubPosition { TOP_LEFT, TOP, TOP_RIGHT, RIGHT, BOTTOM_RIGHT, BOTTOM, BOTTOM_LEFT, LEFT, NONE };

/// The labels and picture of one pointer.
class PoiHubItemUi final : public Component {
 public:
  Ref<RichLabel> timeLabel;
  Ref<RichLabel> titleLabel;
  Ref<RichLabel> subtitleLabel;
  Ref<Image> image;

  /// With `handleTimeLabel`, shows the time in minutes when it is above 0.
  void Init(const std::string& title, const std::string& subtitle, int time, const Ref<Sprite>& sprite,
            bool handleTimeLabel);
  static void Describe(TypeBuilder<PoiHubItemUi>& type);
};

/// A point of the scene that gets a pointer at the screen's edge while it is out of view.
class PoiHubItem final : public Component {
 public:
  Ref<TermSource> languageSource;
  std::string title;  ///< A term of `languageSource`.
  bool showSubtitle = false;
  std::string subtitle;
  int time = 0;  ///< Minutes.
  Ref<veltora::Sprite> sprite;
  Ref<PoiHubItemUi> customUIPrefab;  ///< In place of the manager's pointer, which then leaves the time to it.
  int DivideWidthBy = 3;
  int DivideHeightBy = 3;
  RectOffset screenPixelVisibilityOffset;

  std::string Title() const;
  std::string SubTitle() const;
  int Time() const { return time; }
  const Ref<veltora::Sprite>& Sprite() const { return sprite; }
  ScreenHubPosition CurrentSreenPosition() const { return screenHubPosition; }
  /// Classifies the point with the manager's camera and reports it.
  void Refresh();

  static void Describe(TypeBuilder<PoiHubItem>& type);

 private:
  void OnEnabled() override;

  Ref<PoiHubManager> poiHubManager;
  ScreenHubPosition screenHubPosition = ScreenHubPosition::NONE;
};

/// One of the containers along the screen's border; shown only while it holds pointers.
class PoiHubParentUi final : public Component {
 public:
  Ref<SceneObject> parentTr;
  ScreenHubPosition screenPosition = ScreenHubPosition::NONE;
  Ref<SceneObject> arrowLeft, arrowRight, arrowTop, arrowBottom;

  bool Match(ScreenHubPosition position) const { return position == screenPosition; }
  void SetItem(const Ref<SceneObject>& pointer);
  void Refresh();
  void ChangeState(bool shown);
  void Show() { ChangeState(true); }
  void Hide() { ChangeState(false); }

  static void Describe(TypeBuilder<PoiHubParentUi>& type);

 private:
  void OnEnabled() override;
};

/// Gives every hub item a pointer, and moves each pointer, at a fixed rate, into the container of its screen region.
class PoiHubManager final : public Component {
 public:
  struct OrganizableHub {
    std::string name;
    ScreenHubPosition screenPosition = ScreenHubPosition::NONE;
    Ref<PoiHubItem> item;
    Ref<PoiHubItemUi> itemUi;

    static void Describe(TypeBuilder<OrganizableHub>& type);
  };

  float refreshRate = 0.125f;  ///< Seconds between cycles, after the frame that each takes.
  Ref<PoiHubItemUi> pointerPrefab;
  Ref<SceneObject> pointerDefaultParent;
  std::vector<Ref<Camera>> cameras;

  /// The first of `cameras` that is active and enabled, kept while it stays so.
  Ref<Camera> ActiveCamera();
  void UpdateItem(const Ref<PoiHubItem>& item, ScreenHubPosition position);
  void RegisterHubParentItemUI(const Ref<PoiHubParentUi>& hub);
  const std::vector<OrganizableHub>& OrganizableHubs() const { return organizableHubs; }

  static void Describe(TypeBuilder<PoiHubManager>& type);

 private:
  void OnEnabled() override;
  Routine Cycle();
  /// Fills every pointer again, as a change of language rewords its item's texts.
  void Refill();

  Ref<Camera> currentCamera;
  std::vector<OrganizableHub> organizableHubs;
  std::vector<Ref<PoiHubParentUi>> poiHubParentItemUis;
};

}  // namespace veltora
