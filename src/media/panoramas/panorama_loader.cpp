/*
 * Shows panorama sets through a pair of views and keeps the chosen value, its variant, the caches
 * and the camera settings in step. A new value or variant, from a caller or a bound variable, is
 * stored in value_, resolved to a folder and passed to Load, which starts a coroutine that fills
 * one view and then swaps the pair. Init has to run before the views are touched, so both enabling
 * and Load call it. Settings go through ApplyInfoSettings, which also decides whether the camera
 * keeps its view. The two derived loaders supply the views and the call that fills one.
 */
#include "media/panoramas/panorama_loader.h"

#include "data/collections/enum_variable.h"
#include "data/variables/variables.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/text/localization/term_source.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "media/panoramas/panorama_view.h"
#include "viewer/cameras/gyroscope_look.h"
#include "viewer/cameras/look_and_zoom.h"
#include "widgets/toggles/enum_toggle_menu.h"

namespace veltora {

namespace {

// The pointer leads into the vector itself, so the next Insert can make it dangle; the getters
// copy what it points to before returning. Null means the path is not held.
template <class Value>
const Value* Lookup(const std::vector<std::pair<std::string, Value>>& cache, const std::string& path) {
  for (const auto& [key, value] : cache) {
    if (key == path) return &value;
  }
  return nullptr;
}

// Newest first; a path is held once, and the oldest insertion goes first, however recently it was looked up.
template <class Value>
void Insert(std::vector<std::pair<std::string, Value>>& cache, const std::string& path, Value value, int sets) {
  std::erase_if(cache, [&](const auto& pair) { return pair.first == path; });
  cache.insert(cache.begin(), {path, std::move(value)});
  // Six entries a set, for as many sets as asked; no count can overflow.
  const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{sets} * 6));
  // With three sets the limit is 18, so the nineteenth path pushes out the entry at the tail. Zero
  // or fewer sets gives a limit of 0, and the entry just added is dropped too.
  if (cache.size() > limit) cache.resize(limit);
}

std::string WithSlashes(std::string value) { return ReplaceAll(value, "\\", "/"); }

}  // namespace

void PanoramaLoader::Describe(TypeBuilder<PanoramaLoader>& type) {
  type.Fields(FIELD(source), FIELD(useCache), FIELD(cacheSize), FIELD(resetCameraOrientation), FIELD(loadingWheel),
              FIELD(loadingWheelFadeTime), FIELD(applyInfoSettings), FIELD(gyroBtn), FIELD(cubeScale),
              FIELD(stringVariable), FIELD(sourceI2), FIELD(prefixI2), FIELD(titleGo), FIELD(titleLabel),
              FIELD(variantEnum), FIELD(currentVariantVariable), FIELD(variantSwitcher), FIELD(poiState),
              FIELD(canvas360), FIELD(cameraLook), FIELD(minimapParent), FIELD(minimapFormat), FIELD(minimapImage),
              FIELD(minimapLayer));
  type.Properties(PROPERTY(Current360), PROPERTY(Current360Variant), PROPERTY(Current360Key));
  type.Operations(OPERATION(Load), OPERATION(Init), OPERATION(Parse360Path), OPERATION(GetFolderData),
                  OPERATION(Current360RawPath), OPERATION(AllVariant), OPERATION(GetCached), OPERATION(hasCached),
                  OPERATION(GetCachedData), OPERATION(hasCachedData), OPERATION(ResetCamera),
                  OPERATION(ChangeStateLoadingWheel), OPERATION(StringVarialbe_OnChanged),
                  OPERATION(CurrentVariantVariable_onChanged));
}

void PanoramaLoader::Init() {
  if (isInit_) return;
  if (const auto gyro = Owner().GetInChildren<GyroscopeTouchBehaviour>(Search::WithInactive)) {
    gyroDefaultValue_ = FieldSnapshot(*gyro);
  }
  if (const auto look = Owner().GetInChildren<CameraLookBehaviour>(Search::WithInactive)) {
    touchDefaultValue_ = FieldSnapshot(*look);
  }
  if (const auto zoom = Owner().GetInChildren<CameraZoomBehaviour>(Search::WithInactive)) {
    zoomDefaultValue_ = FieldSnapshot(*zoom);
  }
  if (gyroBtn) {
    defaultGyroGoState_ = gyroBtn->Owner().IsActiveSelf();
    defaultGyroState_ = gyroBtn->IsOn();
  }
  MakeViews();
  for (const Ref<PanoramaView>& view : views_) view->Init(*this);
  Scale();
  // Set before the value is taken: SetCurrent360 leads to Load, which calls Init again, and a
  // false flag there would make the views a second time.
  isInit_ = true;
  if (stringVariable && !stringVariable->Value().empty()) SetCurrent360(stringVariable->Value());
}

void PanoramaLoader::OnEnabled() {
  // Kept before anything can load, since a load replaces the entries.
  if (variantEnum) defaultEnum_ = variantEnum->All();
  Init();
  for (const Ref<PanoramaView>& view : views_) view->SetAlpha(0);
  if (stringVariable) {
    Listen(stringVariable, &PanoramaLoader::StringVarialbe_OnChanged);
    SetCurrent360(stringVariable->Value());
  }
  if (currentVariantVariable) {
    Listen(currentVariantVariable, &PanoramaLoader::CurrentVariantVariable_onChanged);
    SetCurrent360Variant(currentVariantVariable->Value());
  }
  // Load takes its path by reference and clears pendingPath_ before handing that path to the
  // coroutine, so it gets a copy; otherwise the path would be empty by then.
  if (!pendingPath_.empty()) Load(std::string(pendingPath_));
}

// An emptied current value lets the same value load again on the next enabling, and an emptied
// shownSet_ means that load does not keep the earlier view. The variant is kept.
void PanoramaLoader::OnDisabled() {
  value_.current.clear();
  shownSet_.clear();
  cachedTexture_.clear();
  cachedData_.clear();
  if (variantEnum) variantEnum->Replace(defaultEnum_);
}

void PanoramaLoader::StringVarialbe_OnChanged() {
  if (stringVariable) SetCurrent360(stringVariable->Value());
}

void PanoramaLoader::CurrentVariantVariable_onChanged() {
  if (currentVariantVariable) SetCurrent360Variant(currentVariantVariable->Value());
}

// With "360/Hall.Night", Parse leaves "360/Hall" in current and "Night" in variant, and the
// variable is rewritten to "360/Hall". If that write comes back through the handler, it equals
// current and stops at the check.
void PanoramaLoader::SetCurrent360(std::string value) {
  value = WithSlashes(std::move(value));
  if (value == value_.current) return;
  // Stored whole first, because Parse leaves current alone when the value has no parts: an empty
  // value thus becomes current.
  value_.current = value;
  const std::string variant = value_.variant;
  value_.Parse(value);
  if (stringVariable) stringVariable->SetValue(value_.current);
  // The variant variable says which variant is on show, so that choosing the one before brings it back.
  if (currentVariantVariable && value_.variant != variant) currentVariantVariable->SetValue(value_.variant);
  Load(Current360RawPath());
}

void PanoramaLoader::SetCurrent360Variant(std::string variant) {
  if (variant == value_.variant) return;
  value_.variant = std::move(variant);
  if (currentVariantVariable) currentVariantVariable->SetValue(value_.variant);
  Load(Current360RawPath());
}

std::string PanoramaLoader::Current360RawPath() {
  bool chosen = false;
  std::string path = ResolvePanoramaFolder(value_, &chosen);
  if (chosen && currentVariantVariable) currentVariantVariable->SetValue(value_.variant);
  return path;
}

void PanoramaLoader::Load(const std::string& path) {
  // Content names the set, and a set's points of interest name others: none is read from outside the data folder.
  if (source == PanoramaSource::StreamingAssets && !TryInDataFolder(path)) {
    return LogError("The panorama set \"{}\" lies outside the data folder", path);
  }
  Init();
  // The minimap tells where the view on show was taken: that of another view gives way at once, to the picture of
  // the set being opened when it is still in the cache, or else until it arrives. Another variant of the same view is
  // taken from the same place.
  loadingPlace_ = PanoramaPlace(path);
  if (loadingPlace_ != mappedPlace_ && ShowsMinimap()) {
    const std::shared_ptr<PanoramaInfo> known =
        useCache && !path.empty() ? GetCachedData(PanoramaSettingsPath(PanoramaFolderPath(path, source), source))
                                  : nullptr;
    if (known && known->minimap) {
      ShowMinimap(*known);
    } else {
      minimapParent->SetActive(false);
      mappedPlace_.clear();
    }
  }
  if (path.empty()) {
    pendingPath_.clear();
    for (const Ref<PanoramaView>& view : views_) {
      view->SetAlpha(EmptyAlpha());
      view->UnLoad360();
    }
    return;
  }
  // Two coroutines at once would load into the same view and swap the pair twice.
  currentCoroutine_.Stop();
  // The switcher appears from two variants up. The entries are replaced before the variant is
  // written and the menu refreshed. The variant is parsed from the folder, since a caller may hand
  // Load a path that did not come through SetCurrent360.
  if (variantSwitcher && variantEnum && currentVariantVariable) {
    const std::vector<std::string> variants = AllVariant();
    variantSwitcher->Owner().SetActive(variants.size() >= 2);
    if (variants.size() >= 2) {
      variantEnum->Replace(variants);
      value_.Parse(path);
      currentVariantVariable->SetValue(value_.variant);
      variantSwitcher->Refresh();
    }
  }
  // Switched off, the loader cannot load yet: asked while its panel is closed, it shows the set once it opens.
  if (!Owner().IsActiveInHierarchy()) {
    pendingPath_ = path;
    return;
  }
  pendingPath_.clear();
  currentCoroutine_ = Start(LoadCoroutine(path));
}

// The path is taken by value because the coroutine goes on after the caller's string may be gone.
Routine PanoramaLoader::LoadCoroutine(std::string path) {
  LogInfo("LoadCoroutine :: {}", path);
  StartViewLoad(*views_[0], path);
  while (views_[0]->IsLoading()) co_await NextFrame();
  views_[1]->SetAlpha(0);
  views_[1]->UnLoad360();
  // The filled view moves to slot 1 and the emptied one to slot 0, ready for the next load; Scale
  // then sizes them by slot, since each has changed places.
  std::swap(views_[0], views_[1]);
  Scale();
}

// The view being filled must lie inside the one on show to be seen over it, hence 0.9 against 1.1.
void PanoramaLoader::Scale() {
  views_[0]->Owner().SetLocalScale(Vec3(0.9f));
  views_[1]->Owner().SetLocalScale(Vec3(1.1f));
}

PanoramaView* PanoramaLoader::FrontView() const { return views_[0].Get(); }
PanoramaView* PanoramaLoader::BackView() const { return views_[1].Get(); }

Ref<Texture> PanoramaLoader::GetCached(const std::string& path) const {
  const Ref<Texture>* found = Lookup(cachedTexture_, path);
  return found ? *found : nullptr;
}

void PanoramaLoader::AddCached(const std::string& path, const Ref<Texture>& tex) {
  Insert(cachedTexture_, path, tex, cacheSize);
}

std::shared_ptr<PanoramaInfo> PanoramaLoader::GetCachedData(const std::string& path) const {
  const std::shared_ptr<PanoramaInfo>* found = Lookup(cachedData_, path);
  return found ? *found : nullptr;
}

void PanoramaLoader::AddCachedData(const std::string& path, std::shared_ptr<PanoramaInfo> settings) {
  Insert(cachedData_, path, std::move(settings), cacheSize);
}

// The toggle and the camera go back to their defaults first, then the set's settings are laid over
// them; null settings stop after the defaults. keepsView_ is worked out even with
// applyInfoSettings off, because ResetCamera reads it.
void PanoramaLoader::ApplyInfoSettings(const std::shared_ptr<PanoramaInfo>& infoSettings) {
  // Day and night of one place are the same place: the person goes on looking where they were.
  keepsView_ = !value_.current.empty() && value_.current == shownSet_;
  shownSet_ = value_.current;
  if (!applyInfoSettings) return;
  const auto look = Owner().GetInChildren<CameraLookBehaviour>(Search::WithInactive);
  const auto zoom = Owner().GetInChildren<CameraZoomBehaviour>(Search::WithInactive);
  // Compared by visibility, so a toggle already shown or hidden as at the start keeps the position
  // the person gave it. It is switched on after it is shown, and off before it is hidden.
  if (gyroBtn && gyroBtn->Owner().IsActiveSelf() != defaultGyroGoState_) {
    if (defaultGyroGoState_) {
      gyroBtn->Owner().SetActive(true);
      gyroBtn->SetIsOn(defaultGyroState_);
    } else {
      gyroBtn->SetIsOn(false);
      gyroBtn->Owner().SetActive(false);
    }
  }
  if (resetCameraOrientation) {
    // Read before the snapshots are restored and written back after, since restoring may return
    // the rotation to its starting value.
    const std::optional<Vec2> looking = keepsView_ && look ? std::optional(look->currentRotation) : std::nullopt;
    gyroDefaultValue_.Restore();
    touchDefaultValue_.Restore();
    zoomDefaultValue_.Restore();
    if (looking) look->currentRotation = *looking;
  }
  if (!infoSettings) return;
  const PanoramaInfo& settings = *infoSettings;
  if (gyroBtn) {
    if (!settings.useGyro) gyroBtn->SetIsOn(false);
    gyroBtn->Owner().SetActive(settings.useGyro);
  }
  if (look) {
    look->continusXAxisRotation = settings.loopXAxis;
    if (settings.limitXAxis) look->horizontalLimit = RangeFloat(settings.xAxisMin, settings.xAxisMax);
    if (settings.limitYAxis) look->verticalLimit = RangeFloat(settings.yAxisMin, settings.yAxisMax);
  }
  if (zoom) {
    // The range follows the set, but the zoom itself moves just for a new view. With 30 to 90, a
    // default of 60 opens at 60, while -1 falls outside and the zoom takes its own start.
    zoom->zoomRange = RangeFloat(settings.focalMin, settings.focalMax);
    if (!keepsView_ && settings.focalMin <= settings.focalDefault && settings.focalDefault <= settings.focalMax) {
      zoom->RestoreStartPosition(settings.focalDefault);
    } else if (!keepsView_) {
      zoom->RestoreStartPosition();
    }
  }
  if (titleGo) {
    const std::string title = settings.name.GetText();
    titleGo->SetActive(titleLabel && !title.empty());
    if (titleLabel) titleLabel->SetText(title);
  }
  if (ShowsMinimap()) {
    if (settings.minimap) {
      ShowMinimap(settings);
    } else {
      minimapParent->SetActive(false);
      mappedPlace_.clear();
    }
  }
}

// Both callers have checked the card's parts and the minimap, which are used here without a test.
// Recording loadingPlace_ keeps a later Load of another variant from taking the card down.
void PanoramaLoader::ShowMinimap(const PanoramaInfo& settings) {
  mappedPlace_ = loadingPlace_;
  minimapParent->SetActive(true);
  minimapImage->SetSprite(settings.minimap);
  if (const auto fitter = minimapImage->Get<AspectFitter>()) {
    const Vec2 size = settings.minimap->Size();
    // A picture of 400 by 200 gives 2; one with no height would divide by zero.
    if (size.y > 0) fitter->SetAspectRatio(size.x / size.y);
  }
  if (minimapLayer) {
    if (const auto parent = minimapLayer->Owner().Parent()) parent->SetActive(!settings.layer.empty());
    minimapLayer->SetText(Translate(settings.layer));
  }
}

// Depends on keepsView_ from the last ApplyInfoSettings, so that has to come first for the same
// set.
void PanoramaLoader::ResetCamera(float defaultAngle) {
  if (!cameraLook || !resetCameraOrientation || keepsView_) return;
  cameraLook->currentRotation = {0, defaultAngle};
  cameraLook->setStartPositionToCurrentPosition();
}

void PanoramaLoader::ChangeStateLoadingWheel(bool state) {
  if (loadingWheel) loadingWheel->Owner().SetActive(state);
}

void App360Loader::Describe(TypeBuilder<App360Loader>& type) {
  type.Base<PanoramaLoader>();
  type.Fields(FIELD(cubeShader));
}

// Reached once, from Init, so one pair of cubes is made; the first fills slot 0 and takes the
// first load.
void App360Loader::MakeViews() {
  for (int i = 0; i < 2; ++i) {
    const Ref<SceneObject> cube = SceneObject::Create(i == 0 ? "Cube01" : "Cube02", Owner());
    views_[i] = cube->Add<Cube360Behaviour>();
  }
}

void App360Loader::StartViewLoad(PanoramaView& view, const std::string& path) { view.Load(path, source, ".jpg"); }

void App360LoaderWithSphere::Describe(TypeBuilder<App360LoaderWithSphere>& type) {
  type.Base<PanoramaLoader>();
  type.Fields(FIELD(sphereFront), FIELD(sphereBack), FIELD(extensionValues), FIELD(fileExtension),
              FIELD(fileMaskExtension));
}

// Both spheres must be assigned, as Init and Scale use each slot without testing it.
void App360LoaderWithSphere::MakeViews() {
  views_[0] = sphereFront;
  views_[1] = sphereBack;
}

void App360LoaderWithSphere::StartViewLoad(PanoramaView& view, const std::string& path) {
  view.Load(path, source, fileExtension, fileMaskExtension);
}

}  // namespace veltora
