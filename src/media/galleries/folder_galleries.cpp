#include "media/galleries/folder_galleries.h"

#include <algorithm>

#include "data/variables/variables.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/core/type_builder.h"
#include "engine/net/http_message.h"
#include "engine/render/assets/fetch_texture.h"
#include "engine/scene/instantiate.h"
#include "engine/system/folders.h"
#include "engine/text/strings.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_set.h"
#include "media/video/video_panel.h"
#include "widgets/documents/document_behaviour.h"
#include "widgets/gallery/gallery_behaviour.h"
#include "widgets/gallery/gallery_files.h"

namespace veltora {

namespace {

struct GalleryQueues {
  std::vector<Ref<GalerieGenerator>> priorityGalleries;  ///< By descending priority; the head populates.
  std::vector<Ref<AGalerieItem>> sList;                  ///< In order of queuing; the head loads.
};

GalleryQueues& Queues() { return Slot<GalleryQueues>(); }

template <class T>
void LeaveQueue(std::vector<Ref<T>>& queue, const T* item) {
  std::erase_if(queue, [&](const Ref<T>& queued) { return !queued || queued.Get() == item; });
}

std::string WithoutLastExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void SetAlpha(Graphic& graphic, float alpha) {
  Color color = graphic.GetColor();
  color.a = alpha;
  graphic.SetColor(color);
}

}  // namespace

Routine MakeItemsTimeSliced(int count, float fpsRate, std::function<void(int)> make) {
  const float budget = fpsRate > 0 ? 1 / fpsRate : 0;
  float used = 0;
  for (int i = 0; i < count; ++i) {
    make(i);
    used += Clock().Delta();
    if (used > budget) {
      used = 0;
      co_await NextFrame();
    }
  }
}

void GalerieGenerator::Describe(TypeBuilder<GalerieGenerator>& type) {
  type.Fields(FIELD(itemsHD), FIELD(itemsLD), FIELD(itemPrefab), FIELD(itemParent), FIELD(fpsRate),
              FIELD(clearOnDisable), FIELD(priority), FIELD(onItemClick));
  type.Operations(OPERATION(Init), OPERATION(ClearItems), OPERATION(ChangeItemsState), OPERATION(ItemClick),
                  OPERATION(IsInit), OPERATION(RegisterPriority), OPERATION(UnregisterPriority));
}

void GalerieGenerator::RegisterPriority(const Ref<GalerieGenerator>& generator) {
  auto& queue = Queues().priorityGalleries;
  LeaveQueue(queue, static_cast<const GalerieGenerator*>(nullptr));
  if (std::ranges::find(queue, generator) != queue.end()) return;
  queue.push_back(generator);
  std::ranges::stable_sort(queue, [](const auto& a, const auto& b) { return a->priority > b->priority; });
}

void GalerieGenerator::UnregisterPriority(const Ref<GalerieGenerator>& generator) {
  LeaveQueue(Queues().priorityGalleries, generator.Get());
}

void GalerieGenerator::Init() {
  // A hidden gallery could never populate, and at the head of the queue it would hold up every gallery behind it: it
  // populates once it is shown.
  if (isInit_ || !Owner().IsActiveInHierarchy()) return;
  RegisterPriority(this);
  currentPopulateCoroutine_.Stop();
  currentPopulateCoroutine_ = Start(Populate());
}

void GalerieGenerator::OnEnabled() {
  if (isInit_ && itemsLD != listed_) {
    Relist();
  } else {
    Init();
  }
}

void GalerieGenerator::OnFieldsChanged() {
  if (!IsActiveAndEnabled() || itemsLD == listed_) return;
  if (isInit_) {
    Relist();
  } else if (currentPopulateCoroutine_.IsRunning()) {
    Init();  // From the start, with the folder now given.
  }
}

void GalerieGenerator::OnDisabled() {
  UnregisterPriority(this);
  if (clearOnDisable) {
    ClearItems();
    isInit_ = false;
  }
}

Routine GalerieGenerator::Populate() {
  co_await NextFrame();
  while (Queues().priorityGalleries.empty() || Queues().priorityGalleries.front().Get() != this) co_await NextFrame();
  listed_ = itemsLD;
  const std::vector<std::string> names = PicturesInDataFolder(itemsLD);
  if (!names.empty()) {
    ClearItems();
    co_await NextFrame();
    try {
      co_await MakeItemsTimeSliced(static_cast<int>(names.size()), fpsRate, [&](int i) {
        const Ref<SceneObject> item = Instantiate(itemPrefab, itemParent);
        instanciated_.push_back(item);
        Bind(item, names[static_cast<std::size_t>(i)], i);
      });
    } catch (...) {
      // A gallery that cannot make its items makes way for the others; it tries again when next enabled.
      UnregisterPriority(this);
      throw;
    }
  }
  UnregisterPriority(this);
  isInit_ = true;
}

// The items already made take the new files in order, so that the gallery keeps its length and the person their place
// in it when the folder holds as many; those lacking are made at once, and those left over go.
void GalerieGenerator::Relist() {
  listed_ = itemsLD;
  const std::vector<std::string> names = PicturesInDataFolder(itemsLD);
  // Like a first population, a folder without pictures leaves the items as they are.
  if (names.empty()) return;
  std::erase_if(instanciated_, [](const Ref<SceneObject>& item) { return !item; });
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i == instanciated_.size()) instanciated_.push_back(Instantiate(itemPrefab, itemParent));
    Bind(instanciated_[i], names[i], static_cast<int>(i));
  }
  while (instanciated_.size() > names.size()) {
    instanciated_.back()->Destroy();
    instanciated_.pop_back();
  }
}

void GalerieGenerator::Bind(const Ref<SceneObject>& item, const std::string& fileName, int index) {
  item->name = fmt::format("Item_{}_{}", index, fileName);
  if (const auto kind = item->Get<AGalerieItem>()) kind->Init(this, fileName, index);
}

void GalerieGenerator::ClearItems() {
  for (const Ref<SceneObject>& item : instanciated_) {
    if (item) item->Destroy();
  }
  instanciated_.clear();
}

void GalerieGenerator::ChangeItemsState(bool state) {
  for (const Ref<SceneObject>& item : instanciated_) {
    if (item) item->SetActive(state);
  }
}

void AGalerieItem::Describe(TypeBuilder<AGalerieItem>& type) {
  type.Fields(FIELD(image), FIELD(rawImage), FIELD(fadeTime), FIELD(drawName), FIELD(replaceUnderscoreWithSpace));
  type.Operations(OPERATION(ItemClick), OPERATION(Register), OPERATION(Unregister));
}

void AGalerieItem::Register(const Ref<AGalerieItem>& item) {
  auto& queue = Queues().sList;
  if (std::ranges::find(queue, item) == queue.end()) queue.push_back(item);
}

void AGalerieItem::Unregister(const Ref<AGalerieItem>& item) { LeaveQueue(Queues().sList, item.Get()); }

void AGalerieItem::Init(const Ref<GalerieGenerator>& galleryGenerator, const std::string& fileName, int index) {
  galleryGenerator_ = galleryGenerator;
  fileName_ = fileName;
  index_ = index;
  loaded_ = false;
  Queue();
  if (drawName) {
    if (const auto label = Owner().GetInChildren<RichLabel>(Search::WithInactive)) {
      const std::string caption = WithoutLastExtension(fileName);
      label->SetText(replaceUnderscoreWithSpace ? ReplaceAll(caption, "_", " ") : caption);
    }
  }
}

void AGalerieItem::Queue() {
  // An item that is not running could never load, and would hold up every thumbnail behind it.
  if (!IsActiveAndEnabled() || fileName_.empty() || loaded_) return;
  Register(this);
  currentRefreshCoroutine_.Stop();
  currentRefreshCoroutine_ = Start(LoadThumbnail());
}

void AGalerieItem::OnEnabled() { Queue(); }

void AGalerieItem::OnDisabled() {
  Unregister(this);
  currentRefreshCoroutine_.Stop();
}

void AGalerieItem::OnDestroyed() {
  Unregister(this);
  if (image && madeSprite_ && image->GetSprite() == madeSprite_) image->SetSprite(nullptr);
  if (rawImage && madeTexture_ && rawImage->MainTexture() == madeTexture_) rawImage->SetTexture(nullptr);
  madeSprite_ = nullptr;
  madeTexture_ = nullptr;
  authoredSprite_ = nullptr;
  authoredTexture_ = nullptr;
}

Routine AGalerieItem::LoadThumbnail() {
  // A picture already shown stays until the one that replaces it has been read, and gives way to it without a fade.
  const bool replacing = madeTexture_ != nullptr;
  if (!replacing) {
    if (image) SetAlpha(*image, 0);
    if (rawImage) SetAlpha(*rawImage, 0);
    authoredSprite_ = image ? image->GetSprite() : nullptr;
    authoredTexture_ = rawImage ? rawImage->MainTexture() : nullptr;
  }
  while (Queues().sList.empty() || Queues().sList.front().Get() != this) co_await NextFrame();
  FetchedTexture fetched;
  if (galleryGenerator_) {
    if (const std::optional<Path> path = TryInDataFolder((Path(galleryGenerator_->itemsLD) / fileName_).string())) {
      fetched = co_await FetchTexture(ToUrl(path->string()));
    } else {
      fetched.error = "it lies outside the data folder";
    }
  } else {
    // Its gallery is gone, and with it the folder: the item still makes way for the thumbnails behind it.
    fetched.error = "its gallery is gone";
  }
  if (!fetched.texture) LogWarning("The thumbnail {} cannot be read: {}", fileName_, fetched.error);
  if (!fetched.texture && replacing) {
    // What is shown is the picture of the file before: the item looks as it did before its first picture.
    if (image && image->GetSprite() == madeSprite_) image->SetSprite(authoredSprite_);
    if (rawImage && rawImage->MainTexture() == madeTexture_) rawImage->SetTexture(authoredTexture_);
    madeSprite_ = nullptr;
    madeTexture_ = nullptr;
  }
  if (fetched.texture) {
    madeTexture_ = fetched.texture;
    const float ratio =
        static_cast<float>(fetched.texture->Width()) / static_cast<float>(std::max(1, fetched.texture->Height()));
    if (image) {
      madeSprite_ = MakeAsset<Sprite>(fetched.texture);
      image->SetSprite(madeSprite_);
      co_await NextFrame();
      if (const auto fitter = image->Get<AspectFitter>()) fitter->SetAspectRatio(ratio);
    }
    if (rawImage) {
      rawImage->SetTexture(fetched.texture);
      co_await NextFrame();
      if (const auto fitter = rawImage->Get<AspectFitter>()) fitter->SetAspectRatio(ratio);
    }
  }
  loaded_ = true;
  Unregister(this);
  // A picture replaced in the middle of its fade goes on from where it was.
  const float from = replacing ? (image ? image->GetColor().a : rawImage ? rawImage->GetColor().a : 1) : 0;
  for (float t = from * fadeTime; t < fadeTime; t += Clock().UnscaledDelta()) {
    if (image) SetAlpha(*image, t / fadeTime);
    if (rawImage) SetAlpha(*rawImage, t / fadeTime);
    co_await NextFrame();
  }
  if (image) SetAlpha(*image, 1);
  if (rawImage) SetAlpha(*rawImage, 1);
}

std::string AGalerieItem::Name() const { return WithoutLastExtension(fileName_); }

std::string AGalerieItem::FullPath(const std::string& name) const {
  return JoinPanoramaPath(galleryGenerator_ ? galleryGenerator_->itemsHD : std::string(), name);
}

void GalerieItem360::DisplayInfo::Describe(TypeBuilder<DisplayInfo>& type) {
  type.Fields(FIELD(keyName), FIELD(displayName));
}

void GalerieItem360::Describe(TypeBuilder<GalerieItem360>& type) {
  type.Base<AGalerieItem>();
  type.Fields(FIELD(gallery360), FIELD(current360Variable), FIELD(legend360), FIELD(info));
}

void GalerieItem360::ItemClick() {
  if (galleryGenerator_) galleryGenerator_->ItemClick();
  const std::string path = FullPath(Name());
  if (gallery360) {
    if (gallery360->stringVariable) {
      gallery360->stringVariable->SetValue(path);
    } else {
      gallery360->SetCurrent360(path);
    }
  } else if (current360Variable) {
    current360Variable->SetValue(path);
  }
  const auto found = std::ranges::find(info, Owner().name, &DisplayInfo::keyName);
  if (found != info.end()) {
    LogInfo("DisplayInfo => {}", found->displayName);
  } else {
    LogInfo("dInfo NULL");
  }
  if (legend360) legend360->SetValue(found != info.end() ? found->displayName : std::string());
}

void GalerieItemFilm::Describe(TypeBuilder<GalerieItemFilm>& type) {
  type.Base<AGalerieItem>();
  type.Fields(FIELD(player));
}

void GalerieItemFilm::ItemClick() {
  if (player) player->ShowFromStreamingAssets(FullPath(Name() + ".mp4"));
}

void GalerieItemImage::Describe(TypeBuilder<GalerieItemImage>& type) {
  type.Base<AGalerieItem>();
  type.Fields(FIELD(qelnGalleryBehaviour));
}

void GalerieItemImage::OnEnabled() {
  if (!qelnGalleryBehaviour) {
    const auto all = FindAll<QelnGalleryBehaviour>();
    if (!all.empty()) qelnGalleryBehaviour = all.front();
  }
  AGalerieItem::OnEnabled();
}

void GalerieItemImage::ItemClick() {
  if (!qelnGalleryBehaviour || !galleryGenerator_ || galleryGenerator_->itemsHD.empty()) return;
  qelnGalleryBehaviour->SetStartGalleryIndex(Index());
  qelnGalleryBehaviour->ShowGalleryFromStreamingAsset(galleryGenerator_->itemsHD);
}

void GalerieItemPdf::Describe(TypeBuilder<GalerieItemPdf>& type) {
  type.Base<AGalerieItem>();
  type.Fields(FIELD(doc));
}

void GalerieItemPdf::ItemClick() {
  if (doc) doc->ShowDocumentFromStreamingAsset(FullPath(Name() + ".pdf"));
}

}  // namespace veltora
