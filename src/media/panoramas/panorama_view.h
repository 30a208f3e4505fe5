#pragma once

#include <memory>
#include <string>

#include "data/variables/references.h"
#include "engine/core/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "media/panoramas/panorama_set.h"

namespace veltora {

class Material;
class MeshRenderer;
class PanoramaLoader;
class Renderer;
class Texture;
enum class ScreenOrientation;

/// One view of a panorama loader: it loads a set, with its settings, minimap, pictures and points of interest, then
/// fades in from transparent to opaque. It reads its parameters from its loader and writes back what it loaded;
/// it is not used without one. Cube and sphere views differ only in their pictures.
class PanoramaView : public Component {
 public:
  using SourceType = PanoramaSource;
  using Info360 = PanoramaInfo;

  float fadeTime = 0.5f;
  /// Settings of the set loaded last.
  std::shared_ptr<Info360> info;

  void Init(PanoramaLoader& app);
  /// Stops a running load and starts this one. The extensions are of the pictures and of the masks.
  void Load(const std::string& path, SourceType src, const std::string& fileExtension,
            const std::string& fileMaskExtension = ".png");
  void StopLoading();
  virtual void UnLoad360() = 0;
  bool IsLoading() const { return currentCoroutine_.IsRunning(); }
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);

  static float GetPlaterformYawOffset() { return 0; }
  static float GetIosPlaterformYawOffset(ScreenOrientation orientation);
  static float GetAndroidPlaterformYawOffset(ScreenOrientation /*orientation*/) { return -90; }

  static void Describe(TypeBuilder<PanoramaView>& type);

 protected:
  struct Request {
    std::string path;  ///< With the data folder in front for that source.
    SourceType source;
    std::string extension;
    std::string maskExtension;
  };

  void OnDisabled() override;
  virtual void Setup() = 0;
  /// Paints the opacity; the renderers draw only above 0.
  virtual void ShowAlpha(float alpha) = 0;
  /// Puts the set's pictures on the materials.
  virtual Routine LoadPictures(Request request) = 0;
  virtual void OnLoadBegun() {}
  virtual void ResetOrientation(float pitch);

  /// One picture, from the loader's cache or its source; the indicator shows before the first fetch. One that cannot
  /// be shown is logged, but for an optional one that is not there.
  Routine FetchPicture(Request request, std::string path, Ref<Texture>& result, bool isOptional = false);
  PanoramaLoader& App() const;
  bool IsIndicatorShown() const { return indicatorShown_; }

 private:
  Routine LoadCoroutine(Request request);
  Routine ReadSettings(Request request, std::string settingsPath);
  Routine MakePointsOfInterest();
  void Wire(SceneObject& copy, const PanoramaPoi& poi);
  void RunAction(const PanoramaPoi& poi);
  void HideIndicatorAtOnce();
  void DestroyPoints();

  Ref<PanoramaLoader> app_;
  RoutineHandle currentCoroutine_;
  float alpha_ = 0;
  bool indicatorShown_ = false;
};

/// A cube of six unit squares, seen from inside.
class Cube360Behaviour final : public PanoramaView {
 public:
  static constexpr const char* shader360 = "Unlit/VeltoraUnlit360";

  Ref<MeshRenderer> rFront, rBack, rTop, rBottom, rLeft, rRight;

  void UnLoad360() override;
  static void Describe(TypeBuilder<Cube360Behaviour>& type);

 private:
  void Setup() override;
  void ShowAlpha(float alpha) override;
  Routine LoadPictures(Request request) override;
  Ref<MeshRenderer> CreateRenderer(const std::string& name, Vec3 facePosition, Vec3 faceRotation);
};

/// The colours and pictures of one customer, which the sphere's masks show on walls and furniture.
class CustomSO final : public DataAsset {
 public:
  Ref<CustomSO> defaultSettings;
  StringReference textSentence;
  ColorReference kztPrimaryObjectColor;
  ColorReference kztSecondaryObjectColor;
  Ref<Texture> kztLogoImage;
  Ref<StringVariable> kztLogoPath;
  ColorReference kztLogoBackgroundColor;
  ColorReference pjObjectColor;
  Ref<Texture> pjLogoImage;
  std::string pjLogoPath;
  ColorReference pjLogoBackgroundColor;
  ColorReference pjColor1, pjColor2, pjColor3, pjColor4;
  Ref<Texture> pjTexture1, pjTexture2, pjTexture3, pjTexture4;

  /// Takes every setting of `c`; of its logo-path variable, the authored default.
  void Copy(const Ref<CustomSO>& c);
  void Reset();

  static void Describe(TypeBuilder<CustomSO>& type);
};

/// A sphere that shows an equirectangular picture; its material is authored. With a mask texture its screen shows
/// `customSO`'s first picture, and with a tint mask its four tints colour the furniture.
class Sphere360Behaviour final : public PanoramaView {
 public:
  Ref<Renderer> rSphere;  ///< The first renderer of the view and below, found by `Init`.
  Ref<CustomSO> customSO;

  void UnLoad360() override;
  static void Describe(TypeBuilder<Sphere360Behaviour>& type);

 private:
  void Setup() override;
  void ShowAlpha(float alpha) override;
  Routine LoadPictures(Request request) override;
  void OnLoadBegun() override;
  Ref<Material> SphereMaterial();
};

}  // namespace veltora
