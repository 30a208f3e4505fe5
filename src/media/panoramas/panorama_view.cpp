/*
 * Loads a panorama set in one routine and shows it on the inside of a cube or on a sphere. `Load`
 * starts that routine, which reads the settings, turns the view, awaits the pictures, builds the
 * points of interest and then raises the opacity from 0 to 1. The derived views supply the
 * renderers, the painting of the opacity and the pictures, all called back from the base class.
 * The cache, the loading wheel and the list of displayed points belong to the loader, so `Init`
 * has to come before `Load`.
 */
#include "media/panoramas/panorama_view.h"

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/content/text_asset.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/net/fetch.h"
#include "engine/render/assets/fetch_texture.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/instantiate.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "engine/ui/text/localized_label.h"
#include "kit/plugins/web_link.h"
#include "media/panoramas/panorama_loader.h"
#include "viewer/points/poi_overlay.h"
#include "widgets/documents/document_behaviour.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

namespace {

// Streaming assets count as a web source too, because they are fetched by URL like the rest.
bool IsWebSource(PanoramaSource source) { return source != PanoramaSource::ResourcesFolder; }

}  // namespace

void PanoramaView::Describe(TypeBuilder<PanoramaView>& type) {
  type.Fields(FIELD(fadeTime));
  type.Properties(PROPERTY(Alpha));
  type.Operations(OPERATION(StopLoading), OPERATION(UnLoad360), OPERATION(GetPlaterformYawOffset),
                  OPERATION(GetIosPlaterformYawOffset), OPERATION(GetAndroidPlaterformYawOffset));
}

float PanoramaView::GetIosPlaterformYawOffset(ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::PortraitUpsideDown:
      return 180;
    case ScreenOrientation::LandscapeLeft:
      return 90;
    case ScreenOrientation::LandscapeRight:
      return -90;
    default:
      return 0;
  }
}

PanoramaLoader& PanoramaView::App() const { return *app_; }

// The loader is stored first because a cube's `Setup` reads its scale and shader from it. The
// closing `ShowAlpha` paints an opacity that was set before there was anything to paint.
void PanoramaView::Init(PanoramaLoader& app) {
  app_ = &app;
  Setup();
  ShowAlpha(alpha_);
}

void PanoramaView::SetAlpha(float alpha) {
  // An unchanged value paints nothing. Before `Init` a new value is just stored, and `Init` paints
  // it.
  if (alpha == alpha_) return;
  alpha_ = alpha;
  if (app_) ShowAlpha(alpha);
}

void PanoramaView::Load(const std::string& path, SourceType src, const std::string& fileExtension,
                        const std::string& fileMaskExtension) {
  // Two routines at once would both write `info`, the materials and the points, so the old one
  // ends before the new one starts.
  StopLoading();
  currentCoroutine_ = Start(LoadCoroutine({path, src, fileExtension, fileMaskExtension}));
}

void PanoramaView::StopLoading() {
  // With no load running the wheel is left as it is.
  if (!currentCoroutine_.IsRunning()) return;
  HideIndicatorAtOnce();
  currentCoroutine_.Stop();
  currentCoroutine_ = {};
}

void PanoramaView::HideIndicatorAtOnce() {
  // `OnDisabled` calls this before it has checked for a loader, hence the test here.
  if (app_) App().ChangeStateLoadingWheel(false);
}

// The pictures and points go, but `info` and the opacity keep their last values.
void PanoramaView::OnDisabled() {
  HideIndicatorAtOnce();
  currentCoroutine_ = {};
  if (!app_) return;
  UnLoad360();
  DestroyPoints();
}

void PanoramaView::DestroyPoints() {
  // The list is moved out first, so the loader's own list is already empty while the points are
  // being destroyed. The `clear` is needed because a moved-from vector has no guaranteed content.
  std::vector<Ref<SceneObject>> points = std::move(App().displayedPoi);
  App().displayedPoi.clear();
  for (const Ref<SceneObject>& point : points) {
    if (point) point->Destroy();
  }
}

void PanoramaView::ResetOrientation(float pitch) { App().ResetCamera(pitch); }

// The request is taken by value because the routine goes on after `Load` has returned and its
// arguments are gone.
Routine PanoramaView::LoadCoroutine(Request request) {
  // Opacity 0 switches the renderers off, so the change from the old pictures to the new ones goes
  // unseen.
  SetAlpha(0);
  HideIndicatorAtOnce();
  // Reset before `OnLoadBegun`, so that the first real fetch of this load can fade the wheel in.
  // The hook also has to follow the hiding above, or the wheel that a sphere shows there would
  // vanish again.
  indicatorShown_ = false;
  OnLoadBegun();
  PanoramaLoader& app = App();

  // Resources are named without a file extension, so "Cube360_back" is asked for as it stands,
  // whatever extension the caller gave.
  if (request.source == SourceType::ResourcesFolder) {
    request.extension.clear();
    request.maskExtension.clear();
  }
  // From here on the path includes its folder. The settings path is derived from this completed
  // path, and it is also the key under which the settings are cached.
  request.path = PanoramaFolderPath(request.path, request.source);
  const std::string settingsPath = PanoramaSettingsPath(request.path, request.source);

  // Without a cached entry `info` becomes null, so a failed read cannot leave the settings of the
  // previous set in force.
  info = app.useCache ? app.GetCachedData(settingsPath) : nullptr;
  if (info) {
    app.info = info;
  } else {
    co_await ReadSettings(request, settingsPath);
    // A failed read is not cached, so the next load of the same set tries again.
    if (app.useCache && info) {
      app.AddCachedData(settingsPath, info);
      app.info = info;
    }
  }

  // This runs for cached settings as well. The sprite is kept in the settings, so without them the
  // fetched picture is dropped.
  if (request.source == SourceType::StreamingAssets) {
    const std::string extension = app.minimapFormat == PanoramaMinimapFormat::JPG ? ".jpg" : ".png";
    const FetchedTexture minimap =
        co_await FetchTexture(PanoramaRequestUrl(JoinPanoramaPath(request.path, "Minimap" + extension)), false);
    if (minimap.texture && info) {
      info->minimap = MakeAsset<Sprite>(minimap.texture);
      co_await NextFrame();
    }
  }

  app.ApplyInfoSettings(info);
  // The start offset is split between two objects: y turns the view itself, and x goes negated to
  // the camera as pitch. An offset of x 10 and y 90 gives the view the angles (0, 90, 0) and the
  // camera a pitch of -10. Without settings both are 0.
  Owner().SetLocalEuler({0, info ? info->startOffset.y : 0, 0});
  ResetOrientation(info ? -info->startOffset.x : 0);

  co_await LoadPictures(request);
  co_await NextFrame();

  // The flag is set by the first fetch, so a set that came wholly from the cache has no wheel to
  // fade out. The callback captures the wheel itself and so does not depend on this view.
  if (indicatorShown_ && app.loadingWheel) {
    UiAlphaFade::FadeCanvas(app.loadingWheel, 0, app.loadingWheelFadeTime,
                            [wheel = app.loadingWheel] { wheel->Owner().SetActive(false); });
  }
  indicatorShown_ = false;

  co_await MakePointsOfInterest();

  // With a fade time of 0.5 and frames of 0.125 the opacity goes 0, 0.25, 0.5, 0.75, and the line
  // after the loop sets 1. That line is needed because the loop ends before reaching 1. A fade
  // time of 0 skips the loop, and with it the division.
  for (float t = 0; t < fadeTime; t += Clock().Delta()) {
    SetAlpha(t / fadeTime);
    co_await NextFrame();
  }
  SetAlpha(1);
  co_await NextFrame();
  // The handle is emptied last, so `IsLoading` stays true until the fade is over.
  currentCoroutine_ = {};
}

// The result is left in `info`, which the caller has already set to null.
Routine PanoramaView::ReadSettings(Request request, std::string settingsPath) {
  if (request.source == SourceType::ResourcesFolder) {
    const Ref<TextAsset> text = co_await LoadResourceAsync<TextAsset>(request.path);
    if (text) {
      info = ReadPanoramaInfo(text->text);
      // A text that exists but cannot be read gives default settings here, while a missing one
      // leaves `info` null. In the fetched case below, unreadable settings are logged and `info`
      // stays null.
      if (!info) info = std::make_shared<PanoramaInfo>();
    }
    co_return;
  }
  const HttpResponse answer = co_await Fetch(PanoramaRequestUrl(settingsPath));
  if (answer.error.empty()) {
    info = ReadPanoramaInfo(answer.Text());
    if (!info) LogWarning("The panorama settings {} cannot be read", settingsPath);
  }
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): `result` lives in the routine awaiting this
Routine PanoramaView::FetchPicture(Request request, std::string path, Ref<Texture>& result, bool isOptional) {
  PanoramaLoader& app = App();
  // The result is overwritten at once, so a caller may pass the same variable for several pictures
  // without the previous one showing through.
  result = app.useCache ? app.GetCached(path) : nullptr;
  if (result) co_return;
  // The flag lets the wheel fade in once per load. If the first two faces of a cube are cached and
  // the third is not, it appears at the third.
  if (!indicatorShown_ && app.loadingWheel) {
    UiAlphaFade::FadeCanvas(app.loadingWheel, 1, app.loadingWheelFadeTime);
    indicatorShown_ = true;
  }
  if (request.source == SourceType::ResourcesFolder) {
    result = co_await LoadResourceAsync<Texture>(path);
    if (!result && !isOptional) LogWarning("There is no panorama picture {} among the resources", path);
  } else {
    FetchedTexture fetched = co_await FetchTexture(PanoramaRequestUrl(path));
    result = fetched.texture;
    // An optional picture may be absent without a word, but one that arrived and cannot be decoded
    // is logged all the same.
    if (!result && (!isOptional || fetched.isUnreadable)) {
      LogWarning("The panorama picture {} cannot be shown: {}", path, fetched.error);
    }
  }
  if (!result) co_return;
  // Clamping stops filtering at an edge from mixing in pixels of the opposite edge, which would
  // show as a seam. It is set before caching, so a cached picture already has it.
  if (IsWebSource(request.source)) result->wrapMode = WrapMode::Clamp;
  if (app.useCache) app.AddCached(path, result);
}

Routine PanoramaView::MakePointsOfInterest() {
  PanoramaLoader& app = App();
  // The old points go even if the new set has none or points are switched off.
  DestroyPoints();
  if (!info || !app.poiState) co_return;
  // This second owner keeps the list alive across the waits in the loop, during which `info` may
  // be replaced.
  const std::shared_ptr<PanoramaInfo> shown = info;
  for (const PanoramaPoi& poi : shown->pointsOfInterest) {
    const Ref<SceneObject> resource = co_await LoadResourceAsync<SceneObject>(poi.poiResourcePath);
    if (!resource) {
      LogWarning("There is no point template {}", poi.poiResourcePath);
      continue;
    }
    // The position holds two angles, not a place: the copy is turned by them and its first child
    // is moved out along z. A point at (10, 45) with distance 3 is turned by (10, 45, 0), and its
    // child sits at (0, 0, 3) within it.
    const Ref<SceneObject> copy = Instantiate(resource, {}, [&](SceneObject& made) {
      made.SetActive(false);
      made.SetLocalEuler({poi.position.x, poi.position.y, 0});
      if (made.ChildCount() > 0) made.Child(0).SetLocalPosition({0, 0, poi.distance});
    });
    // The copy is wired and listed before it is switched on, so it appears with its text and click
    // in place and `DestroyPoints` can find it.
    Wire(*copy, poi);
    app.displayedPoi.push_back(copy);
    copy->SetActive(true);
  }
}

// The copy is still switched off here; the searches take it whole, and of its descendants only those switched on, so
// that a part that the template hides does not take the point's text or click.
void PanoramaView::Wire(SceneObject& copy, const PanoramaPoi& poi) {
  // An information point gets text and no click handler. A plain label is preferred, and a rich
  // one is looked for if there is none.
  if (poi.linkType == PanoramaPoi::LinkType::informationDisplay) {
    Ref<LabelBase> text = copy.GetInChildren<Label>();
    if (!text) text = copy.GetInChildren<RichLabel>();
    if (!text) return;
    text->SetText(poi.link);
    // A template whose text keeps to the person's language reads the point's text as a term, as a set's layer is.
    if (const Ref<LocalizedLabel> localized = text->Get<LocalizedLabel>()) localized->SetTerm(poi.link);
    return;
  }
  if (const auto button = copy.GetInChildren<Button>()) {
    // The point is captured by value, because a click can come long after the list it was read
    // from has gone.
    button->onClick.Add(this, [this, poi] { RunAction(poi); });
  } else if (const auto overlay = copy.GetInChildren<PointOfInterestOverlay2>()) {
    // The event is emptied before the handler is added, so that whatever the template had attached
    // does not run beside this point's action.
    overlay->onPoiToggleClick.Clear();
    overlay->onPoiToggleClick.calls.clear();
    overlay->onPoiToggleClick.Add(this, [this, poi] { RunAction(poi); });
    if (App().canvas360) overlay->mPoiCanvasParent = App().canvas360;
  }
}

void PanoramaView::RunAction(const PanoramaPoi& poi) {
  switch (poi.linkType) {
    case PanoramaPoi::LinkType::web:
      VeltoraWebLinkPlugin::Implementation().Open(poi.link);
      break;
    case PanoramaPoi::LinkType::streamingAssetsDoc: {
      // Inactive objects are searched too, since the document view may be switched off until a
      // document is shown.
      const auto documents = App().Owner().GetInChildren<QelnDocumentBehaviour>(Search::WithInactive);
      if (!documents) break;
      // The settings file is content from wherever the set came: its link must stay within the data folder.
      if (!TryInDataFolder(poi.link)) {
        LogError("The document {} lies outside the data folder", poi.link);
        break;
      }
      documents->ShowDocumentFromStreamingAsset(poi.link);
      break;
    }
    case PanoramaPoi::LinkType::view360:
      App().SetCurrent360(poi.link);
      break;
    // Points of these kinds have no action, so a click on one does nothing.
    case PanoramaPoi::LinkType::streamingAssetsVideo:
    case PanoramaPoi::LinkType::informationDisplay:
      break;
  }
}

// Cube.

namespace {

// One row describes a face for every cube: the member pointer says which renderer field it fills.
// Positions are for a cube of side 1 and are scaled when the face is made.
struct Face {
  const char* object;
  Ref<MeshRenderer> Cube360Behaviour::* renderer;
  Vec3 position;
  Vec3 rotation;
  const char* picture;
};

// In the order in which the pictures load.
constexpr Face kFaces[] = {
    {"Back", &Cube360Behaviour::rBack, {0, 0, -0.5f}, {0, 180, 0}, "Cube360_back"},
    {"Bottom", &Cube360Behaviour::rBottom, {0, -0.5f, 0}, {90, 0, 0}, "Cube360_bottom"},
    {"Front", &Cube360Behaviour::rFront, {0, 0, 0.5f}, {0, 0, 0}, "Cube360_front"},
    {"Left", &Cube360Behaviour::rLeft, {-0.5f, 0, 0}, {0, -90, 0}, "Cube360_left"},
    {"Right", &Cube360Behaviour::rRight, {0.5f, 0, 0}, {0, 90, 0}, "Cube360_right"},
    {"Top", &Cube360Behaviour::rTop, {0, 0.5f, 0}, {-90, 0, 0}, "Cube360_top"},
};
// These are indices into `kFaces`, and each of the six must occur once. A face left out would have
// no renderer, which `LoadPictures` uses without a check.
constexpr int kCreationOrder[] = {2, 0, 5, 1, 3, 4};  // Front, Back, Top, Bottom, Left, Right.

}  // namespace

void Cube360Behaviour::Describe(TypeBuilder<Cube360Behaviour>& type) {
  type.Base<PanoramaView>();
  type.Fields(FIELD(rFront), FIELD(rBack), FIELD(rTop), FIELD(rBottom), FIELD(rLeft), FIELD(rRight));
}

Ref<MeshRenderer> Cube360Behaviour::CreateRenderer(const std::string& name, Vec3 facePosition, Vec3 faceRotation) {
  // The cast requires the loader of a cube view to be an `App360Loader`.
  const auto& app = static_cast<const App360Loader&>(App());
  const Ref<SceneObject> face = SceneObject::Create(name, Owner());
  // Position and size grow by the same factor, so the edges keep meeting. With a scale of 10 the
  // front face lies at z = 5 and is 10 wide.
  face->SetLocalPosition(facePosition * app.cubeScale);
  face->SetLocalEuler(faceRotation);
  face->SetLocalScale(Vec3(app.cubeScale));
  face->Add<MeshFilter>()->sharedMesh = PrimitiveMesh(Primitive::Quad);
  const Ref<MeshRenderer> renderer = face->Add<MeshRenderer>();
  renderer->castShadows = ShadowCasting::Off;
  renderer->receiveShadows = false;
  // Each face gets a material of its own. With a common one, each picture would replace the one
  // before it on all six faces.
  renderer->SetSharedMaterial(MakeAsset<Material>(app.cubeShader));
  renderer->SetEnabled(false);
  return renderer;
}

void Cube360Behaviour::Setup() {
  for (const int index : kCreationOrder) {
    const Face& face = kFaces[index];
    this->*face.renderer = CreateRenderer(face.object, face.position, face.rotation);
  }
}

// A renderer at opacity 0 is switched off rather than drawn transparent. Faces that have no
// renderer yet are skipped.
void Cube360Behaviour::ShowAlpha(float alpha) {
  for (const Face& face : kFaces) {
    const Ref<MeshRenderer>& renderer = this->*face.renderer;
    if (!renderer) continue;
    renderer->SharedMaterial()->SetMainColor({1, 1, 1, alpha});
    renderer->SetEnabled(alpha != 0);
  }
}

// The renderers and their materials stay, so a later load can fill them again.
void Cube360Behaviour::UnLoad360() {
  for (const Face& face : kFaces) {
    if (const Ref<MeshRenderer>& renderer = this->*face.renderer) renderer->SharedMaterial()->SetMainTexture(nullptr);
  }
}

// The faces load one after another, each awaited before the next begins. With the extension ".jpg"
// the first path ends in "Cube360_back.jpg".
Routine Cube360Behaviour::LoadPictures(Request request) {
  for (const Face& face : kFaces) {
    Ref<Texture> texture;
    const std::string path = JoinPanoramaPath(request.path, face.picture + request.extension);
    co_await FetchPicture(request, path, texture);
    if (texture && texture->Width() != texture->Height()) {
      LogWarning("The panorama face {} is {} x {} pixels, not square, so it shows stretched", path, texture->Width(),
                 texture->Height());
    }
    // A face that cannot be read shows nothing rather than what the last set left on it.
    (this->*face.renderer)->SharedMaterial()->SetMainTexture(texture);
  }
}

// Sphere.

void CustomSO::Describe(TypeBuilder<CustomSO>& type) {
  type.Fields(FIELD(defaultSettings), FIELD(textSentence), FIELD(kztPrimaryObjectColor), FIELD(kztSecondaryObjectColor),
              FIELD(kztLogoImage), FIELD(kztLogoPath), FIELD(kztLogoBackgroundColor), FIELD(pjObjectColor),
              FIELD(pjLogoImage), FIELD(pjLogoPath), FIELD(pjLogoBackgroundColor), FIELD(pjColor1), FIELD(pjColor2),
              FIELD(pjColor3), FIELD(pjColor4), FIELD(pjTexture1), FIELD(pjTexture2), FIELD(pjTexture3),
              FIELD(pjTexture4));
  type.Operations(OPERATION(Copy), OPERATION(Reset));
}

void CustomSO::Reset() {
  // An asset without default settings keeps its values.
  if (defaultSettings) Copy(defaultSettings);
}

// `defaultSettings` is not taken over, so a later `Reset` still returns to this asset's own
// defaults.
void CustomSO::Copy(const Ref<CustomSO>& c) {
  if (!c) return;
  textSentence.SetValue(c->textSentence.Value());
  kztPrimaryObjectColor.SetValue(c->kztPrimaryObjectColor.Value());
  kztSecondaryObjectColor.SetValue(c->kztSecondaryObjectColor.Value());
  kztLogoImage = c->kztLogoImage;
  // The variable object stays this asset's own and only its value is written, which is why both
  // sides must have one.
  if (kztLogoPath && c->kztLogoPath) kztLogoPath->SetValue(c->kztLogoPath->defaultValue);
  kztLogoBackgroundColor.SetValue(c->kztLogoBackgroundColor.Value());
  pjObjectColor.SetValue(c->pjObjectColor.Value());
  pjLogoImage = c->pjLogoImage;
  pjLogoPath = c->pjLogoPath;
  pjLogoBackgroundColor.SetValue(c->pjLogoBackgroundColor.Value());
  pjColor1.SetValue(c->pjColor1.Value());
  pjColor2.SetValue(c->pjColor2.Value());
  pjColor3.SetValue(c->pjColor3.Value());
  pjColor4.SetValue(c->pjColor4.Value());
  pjTexture1 = c->pjTexture1;
  pjTexture2 = c->pjTexture2;
  pjTexture3 = c->pjTexture3;
  pjTexture4 = c->pjTexture4;
}

void Sphere360Behaviour::Describe(TypeBuilder<Sphere360Behaviour>& type) {
  type.Base<PanoramaView>();
  type.Fields(FIELD(rSphere), FIELD(customSO));
}

// Gives null until `Setup` has found a renderer, and `UnLoad360` relies on that.
Ref<Material> Sphere360Behaviour::SphereMaterial() { return rSphere ? rSphere->OwnMaterial() : nullptr; }

void Sphere360Behaviour::Setup() {
  rSphere = Owner().GetInChildren<Renderer>(Search::WithInactive);
  // Failing here lets `LoadPictures` use the material without a check.
  if (!rSphere) throw Error("A sphere view needs a renderer at or below its object");
  rSphere->SetEnabled(false);
}

void Sphere360Behaviour::ShowAlpha(float alpha) {
  if (!rSphere) return;
  SphereMaterial()->SetMainColor({1, 1, 1, alpha});
  rSphere->SetEnabled(alpha != 0);
}

void Sphere360Behaviour::UnLoad360() {
  if (const Ref<Material> material = SphereMaterial()) material->SetMainTexture(nullptr);
}

// This does not set the base class's flag, which continues to mean that a fetch has shown the
// wheel.
void Sphere360Behaviour::OnLoadBegun() { App().ChangeStateLoadingWheel(true); }

Routine Sphere360Behaviour::LoadPictures(Request request) {
  const Ref<Material> material = SphereMaterial();
  // Masks and tints are cleared first, because a set without mask pictures would otherwise keep
  // those of the set before.
  material->SetTexture("_MaskScreenUV", nullptr);
  material->SetTexture("_Screen01", nullptr);
  material->SetTexture("_MaskTint", nullptr);
  for (const char* tint : {"_ColorTint01", "_ColorTint02", "_ColorTint03", "_ColorTint04"}) {
    material->SetColor(tint, kWhite);
  }
  Ref<Texture> picture;
  const std::string path = JoinPanoramaPath(request.path, "Equirectangular" + request.extension);
  co_await FetchPicture(request, path, picture);
  // A picture of 4096 x 2048 passes, while one of 2048 x 2048 is logged but still shown.
  if (picture && picture->Width() != 2 * picture->Height()) {
    LogWarning("The panorama picture {} is {} x {} pixels, not twice as wide as high, so it shows stretched", path,
               picture->Width(), picture->Height());
  }
  material->SetMainTexture(picture);
  // The mask is optional, and `picture` is reused: `FetchPicture` empties it first, so a missing
  // mask reads as null below.
  co_await FetchPicture(request, JoinPanoramaPath(request.path, "Equirectangular_MaskTexture" + request.maskExtension),
                        picture, true);
  if (picture) {
    material->SetTexture("_MaskScreenUV", picture);
    // Without a customer asset the mask is still set, but the screen picture stays cleared.
    if (customSO) material->SetTexture("_Screen01", customSO->pjTexture1);
  }
  co_await FetchPicture(request, JoinPanoramaPath(request.path, "Equirectangular_MaskTint" + request.maskExtension),
                        picture, true);
  if (picture) {
    material->SetTexture("_MaskTint", picture);
    if (customSO) {
      material->SetColor("_ColorTint01", customSO->pjColor1.Value());
      material->SetColor("_ColorTint02", customSO->pjColor2.Value());
      material->SetColor("_ColorTint03", customSO->pjColor3.Value());
      material->SetColor("_ColorTint04", customSO->pjColor4.Value());
    }
  }
  // Unlike the cube, the sphere shows its indicator from the start: a load that needed no fetch hides it here.
  if (!IsIndicatorShown()) App().ChangeStateLoadingWheel(false);
}

}  // namespace veltora
