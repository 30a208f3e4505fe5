#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/routine.h"
#include "media/panoramas/panorama_set.h"

namespace veltora {

class CameraLookBehaviour;
class CanvasGroup;
class EnumToggleSwitcherMenu;
class EnumVariable;
class Image;
class PanoramaView;
class Sphere360Behaviour;
class RichLabel;
class StringVariable;
class TermSource;
class Texture;
class Toggle;

/// Shows one panorama set at a time through two views that take turns: the next set loads into the inner view,
/// which fades in over the outer one still showing the last set; then they swap. It keeps the current value and
/// variant, offers the variants to a switcher, caches the textures and settings of the last sets, and applies each
/// set's settings to the camera components among its descendants and to the title, minimap and gyroscope toggle.
///
/// The cube and the sphere loader differ only in their views; this is everything they share.
class PanoramaLoader : public Component {
 public:
  using SourceType = PanoramaSource;
  using MinimapFormat = PanoramaMinimapFormat;
  using Info360 = PanoramaInfo;

  SourceType source = SourceType::ResourcesFolder;
  bool useCache = true;
  int cacheSize = 3;  ///< Sets; each cache keeps six entries for each.
  bool resetCameraOrientation = true;
  Ref<CanvasGroup> loadingWheel;
  float loadingWheelFadeTime = 0.2f;
  bool applyInfoSettings = true;
  Ref<Toggle> gyroBtn;
  float cubeScale = 1;
  Ref<StringVariable> stringVariable;  ///< The panorama value, both ways.
  Ref<TermSource> sourceI2;            ///< Kept with the content; nothing here reads it.
  std::string prefixI2 = "360/Legendes/";
  Ref<SceneObject> titleGo;
  Ref<RichLabel> titleLabel;
  Ref<EnumVariable> variantEnum;
  Ref<StringVariable> currentVariantVariable;
  Ref<EnumToggleSwitcherMenu> variantSwitcher;
  bool poiState = false;
  Ref<SceneObject> canvas360;  ///< Receives the items of point-of-interest overlays.
  Ref<CameraLookBehaviour> cameraLook;
  Ref<SceneObject> minimapParent;
  MinimapFormat minimapFormat = MinimapFormat::PNG;
  Ref<Image> minimapImage;
  Ref<RichLabel> minimapLayer;

  /// Settings of the set loaded last, while the cache is on.
  std::shared_ptr<Info360> info;
  /// The point-of-interest objects shown; the views fill and empty it.
  std::vector<Ref<SceneObject>> displayedPoi;

  const std::string& Current360() const { return value_.current; }
  /// Takes a value such as "360/Hall.Night" and loads it, unless it is the current one.
  void SetCurrent360(std::string value);
  const std::string& Current360Variant() const { return value_.variant; }
  void SetCurrent360Variant(std::string variant);
  const std::string& Current360Key() const { return value_.key; }
  void SetCurrent360Key(std::string key) { value_.key = std::move(key); }
  /// The folder of the current view; may choose the variant.
  std::string Current360RawPath();
  std::vector<std::string> AllVariant() const { return PanoramaVariants(value_.current); }

  /// Loads a set folder; an empty path empties both views.
  void Load(const std::string& path);
  void Init();
  void Parse360Path(const std::string& p) { value_.Parse(p); }
  static Json GetFolderData(const std::string& path) { return PanoramaVariantTable(path); }

  Ref<Texture> GetCached(const std::string& path) const;
  void AddCached(const std::string& path, const Ref<Texture>& tex);
  bool hasCached(const std::string& path) const { return GetCached(path) != nullptr; }
  std::shared_ptr<Info360> GetCachedData(const std::string& path) const;
  void AddCachedData(const std::string& path, std::shared_ptr<Info360> settings);
  bool hasCachedData(const std::string& path) const { return GetCachedData(path) != nullptr; }

  void ApplyInfoSettings(const std::shared_ptr<Info360>& infoSettings);
  /// Turns the look camera to yaw 0 and this pitch, and makes that its start, when orientation is reset.
  void ResetCamera(float defaultAngle);
  void ChangeStateLoadingWheel(bool state);
  /// The handlers of the panorama and variant variables: each takes its variable's value.
  void StringVarialbe_OnChanged();
  void CurrentVariantVariable_onChanged();
  bool IsInit() const { return isInit_; }
  bool IsLoading() const { return currentCoroutine_.IsRunning(); }
  PanoramaView* FrontView() const;
  PanoramaView* BackView() const;

  static void Describe(TypeBuilder<PanoramaLoader>& type);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

  /// Sets up `views_[0]` (front) and `views_[1]` (back).
  virtual void MakeViews() = 0;
  /// Both views' opacity after an empty load.
  virtual float EmptyAlpha() const = 0;
  virtual void StartViewLoad(PanoramaView& view, const std::string& path) = 0;

  Ref<PanoramaView> views_[2];

 private:
  Routine LoadCoroutine(std::string path);
  void Scale();
  /// Whether the set's settings fill the minimap card.
  bool ShowsMinimap() const { return applyInfoSettings && minimapParent && minimapImage; }
  /// Shows the minimap of the set being opened.
  void ShowMinimap(const PanoramaInfo& settings);

  PanoramaValue value_;
  bool isInit_ = false;
  std::vector<std::string> defaultEnum_;
  std::vector<std::pair<std::string, Ref<Texture>>> cachedTexture_;
  std::vector<std::pair<std::string, std::shared_ptr<Info360>>> cachedData_;
  FieldSnapshot gyroDefaultValue_;
  FieldSnapshot touchDefaultValue_;
  FieldSnapshot zoomDefaultValue_;
  bool defaultGyroGoState_ = false;
  bool defaultGyroState_ = false;
  /// The set whose settings were applied last; another variant of it keeps the person's view.
  std::string shownSet_;
  bool keepsView_ = false;
  /// The view being opened, whichever its variant, and the one whose picture the minimap card shows, if any.
  std::string loadingPlace_;
  std::string mappedPlace_;
  /// The set asked for while the loader was switched off, loaded when it is back.
  std::string pendingPath_;
  RoutineHandle currentCoroutine_;
};

/// Panoramas of six cube faces. It makes its two views as children, "Cube01" and "Cube02".
class App360Loader final : public PanoramaLoader {
 public:
  std::string cubeShader = "Unlit/Transparent";  ///< Of the face materials; its colour's alpha fades them.

  static void Describe(TypeBuilder<App360Loader>& type);

 private:
  void MakeViews() override;
  float EmptyAlpha() const override { return 1; }
  void StartViewLoad(PanoramaView& view, const std::string& path) override;
};

/// Panoramas of one equirectangular picture on a sphere, with two optional masks. Its two views are authored.
class App360LoaderWithSphere final : public PanoramaLoader {
 public:
  Ref<Sphere360Behaviour> sphereFront;
  Ref<Sphere360Behaviour> sphereBack;
  std::vector<std::string> extensionValues{".png", ".jpg", ".tga"};
  std::string fileExtension = ".jpg";
  std::string fileMaskExtension = ".png";

  static void Describe(TypeBuilder<App360LoaderWithSphere>& type);

 private:
  void MakeViews() override;
  float EmptyAlpha() const override { return 0; }
  void StartViewLoad(PanoramaView& view, const std::string& path) override;
};

}  // namespace veltora
