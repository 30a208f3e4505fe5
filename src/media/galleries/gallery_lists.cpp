#include "media/galleries/gallery_lists.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/net/fetch.h"
#include "engine/render/assets/fetch_texture.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/instantiate.h"
#include "engine/system/files.h"
#include "engine/text/culture.h"
#include "engine/text/strings.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "engine/ui/text/localized_label.h"
#include "media/galleries/folder_galleries.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_set.h"
#include "media/video/video_panel.h"
#include "widgets/gallery/gallery_behaviour.h"

namespace veltora {

namespace {

std::vector<Ref<Sprite>> SortedByName(const std::vector<Ref<Sprite>>& sprites) {
  std::vector<Ref<Sprite>> sorted;
  for (const Ref<Sprite>& sprite : sprites) {
    if (sprite) sorted.push_back(sprite);
  }
  const CultureLess less;
  std::ranges::stable_sort(sorted, [&](const Ref<Sprite>& a, const Ref<Sprite>& b) { return less(a->name, b->name); });
  return sorted;
}

void FitTo(const Ref<Image>& image, const Ref<Sprite>& sprite) {
  if (!image || !sprite || !sprite->texture) return;
  const auto fitter = image->Get<AspectFitter>();
  const Vec2 size = sprite->Size();
  if (fitter && size.y > 0) fitter->SetAspectRatio(size.x / size.y);
}

template <class T>
T& ItemOf(SceneObject& item) {
  if (T* found = item.Get<T>().Get()) return *found;
  throw Error("The list's model has no {}", NameOfType(typeid(T)));
}

}  // namespace

void GalleryList::Describe(TypeBuilder<GalleryList>& type) {
  type.Fields(FIELD(model), FIELD(parentNode), FIELD(fpsRate));
  type.Operations(OPERATION(Init));
}

void GalleryList::Init() {
  if (isInit_) return;
  // Started again while it runs, the population begins anew rather than making every item twice.
  population_.Stop();
  BeforePopulation();
  population_ = Start(Populate());
}

Routine GalleryList::Populate() {
  for (const Ref<SceneObject>& item : instanciated_) {
    if (item) item->Destroy();
  }
  instanciated_.clear();
  co_await NextFrame();
  co_await MakeItemsTimeSliced(PictureCount(), fpsRate, [this](int i) {
    const Ref<SceneObject> item = Instantiate(model, parentNode);
    // Kept before it is bound, so that the next population clears it even when the model lacks its item.
    instanciated_.push_back(item);
    item->name = fmt::format("Item {}", i);
    Bind(*item, i);
  });
  isInit_ = true;
}

void Galerie360ListGenerator::DisplayInfo::Describe(TypeBuilder<DisplayInfo>& type) {
  type.Fields(FIELD(keyName), FIELD(displayName));
}

void Galerie360ListGenerator::Describe(TypeBuilder<Galerie360ListGenerator>& type) {
  type.Base<GalleryList>();
  type.Fields(FIELD(gallery360Path), FIELD(onItemClick), FIELD(gallery360), FIELD(gallery360Text), FIELD(textures),
              FIELD(info));
  type.Operations(OPERATION(BuildDisplayName), OPERATION(Show360Text));
}

void Galerie360ListGenerator::BeforePopulation() {
  infoMap_.clear();
  for (const Ref<Texture>& texture : textures) {
    if (!texture || infoMap_.contains(texture.Get())) continue;
    const auto found = std::ranges::find(info, texture->name, &DisplayInfo::keyName);
    if (found != info.end()) infoMap_[texture.Get()] = *found;
  }
}

void Galerie360ListGenerator::Bind(SceneObject& item, int i) {
  ItemOf<Galerie360ListItem>(item).Init(textures.at(static_cast<std::size_t>(i)), i, this);
}

const std::string* Galerie360ListGenerator::GetDisplay(const Ref<Texture>& t) const {
  const auto found = infoMap_.find(t.Get());
  return found != infoMap_.end() ? &found->second.displayName : nullptr;
}

void Galerie360ListGenerator::Show360Text(const Ref<Texture>& t) {
  if (!gallery360Text) return;
  const std::string* legend = GetDisplay(t);
  const bool shown = legend && !legend->empty();
  if (shown) ShowTerm(*gallery360Text, *legend);
  gallery360Text->Owner().SetActive(shown);
}

void Galerie360ListGenerator::BuildDisplayName() {
  info.clear();
  for (const Ref<Texture>& texture : textures) {
    if (texture) info.push_back({texture->name, ReplaceAll(ReplaceAll(texture->name, "Pano_", ""), "_", " ")});
  }
}

void Galerie360ListItem::Describe(TypeBuilder<Galerie360ListItem>& type) {
  type.Fields(FIELD(image), FIELD(title));
  type.Operations(OPERATION(Init));
}

void Galerie360ListItem::Init(const Ref<Texture>& tex, int id, const Ref<Galerie360ListGenerator>& gen) {
  mId_ = id;
  m360Name_ = tex ? tex->name : std::string();
  generator_ = gen;
  if (image) image->SetTexture(tex);
  if (title) {
    const std::string* legend = gen ? gen->GetDisplay(tex) : nullptr;
    const bool shown = legend && !legend->empty();
    if (shown) ShowTerm(*title, *legend);
    title->Owner().SetActive(shown);
  }
}

void Galerie360ListItem::OnClick(const PointerEvent&) {
  if (!generator_ || !generator_->gallery360 || generator_->gallery360Path.empty()) return;
  generator_->onItemClick.Raise();
  generator_->gallery360->SetCurrent360(JoinPanoramaPath(generator_->gallery360Path, m360Name_));
  generator_->Show360Text(image ? image->MainTexture() : nullptr);
}

void GalerieListGenerator::Describe(TypeBuilder<GalerieListGenerator>& type) {
  type.Base<GalleryList>();
  type.Fields(FIELD(galleryPath), FIELD(gallery), FIELD(sprites));
}

void GalerieListGenerator::BeforePopulation() { sorted_ = SortedByName(sprites); }

void GalerieListGenerator::Bind(SceneObject& item, int i) {
  ItemOf<GalerieListItem>(item).Init(sorted_.at(static_cast<std::size_t>(i)), i, galleryPath, gallery);
}

void GalerieListItem::Describe(TypeBuilder<GalerieListItem>& type) {
  type.Fields(FIELD(image));
  type.Operations(OVERLOAD(Init, const Ref<Sprite>&, int, const std::string&, const Ref<QelnGalleryBehaviour>&),
                  OVERLOAD(Init, const std::string&, int, const std::string&, const Ref<QelnGalleryBehaviour>&));
}

void GalerieListItem::Init(const Ref<Sprite>& sprite, int id, const std::string& galleryPath,
                           const Ref<QelnGalleryBehaviour>& gallery) {
  mSprite_ = sprite;
  spriteIsOwn_ = false;
  mId_ = id;
  mGalleryPath_ = galleryPath;
  mGallery_ = gallery;
  picture_.Stop();
  picture_ = Start(ShowPicture());
}

void GalerieListItem::Init(const std::string& fileName, int id, const std::string& galleryPath,
                           const Ref<QelnGalleryBehaviour>& gallery) {
  mFileName_ = fileName;
  Init(Ref<Sprite>(), id, galleryPath, gallery);
}

void GalerieListItem::OnEnabled() {
  if (mSprite_ || !mFileName_.empty()) picture_ = Start(ShowPicture());
}

void GalerieListItem::OnDisabled() {
  // A picture read from a file is read again next time; a sprite of the list stays the list's.
  if (spriteIsOwn_) {
    if (image && image->GetSprite() == mSprite_) image->SetSprite(nullptr);
    mSprite_ = nullptr;
    spriteIsOwn_ = false;
  }
}

Routine GalerieListItem::ShowPicture() {
  if (!mSprite_ && !mFileName_.empty()) {
    std::string bytes;
    if (mFileName_.find("://") != std::string::npos) {
      const HttpResponse answer = co_await Fetch(mFileName_);
      if (answer.error.empty()) bytes = answer.body;
    } else if (FileExists(mFileName_)) {
      bytes = ReadFile(mFileName_);
    }
    if (const Ref<Texture> texture = TryDecodeTexture(bytes)) {
      mSprite_ = MakeAsset<Sprite>(texture);
      spriteIsOwn_ = true;
    }
  }
  if (image) image->SetSprite(mSprite_);
  co_await NextFrame();
  FitTo(image, mSprite_);
}

void GalerieListItem::OnClick(const PointerEvent&) {
  if (!mGallery_ || mGalleryPath_.empty()) return;
  mGallery_->SetStartGalleryIndex(mId_);
  mGallery_->ShowGalleryFromStreamingAsset(mGalleryPath_);
}

void GalerieVideoListGenerator::Describe(TypeBuilder<GalerieVideoListGenerator>& type) {
  type.Base<GalleryList>();
  type.Fields(FIELD(galleryPath), FIELD(player), FIELD(sprites));
}

void GalerieVideoListGenerator::BeforePopulation() { sorted_ = SortedByName(sprites); }

void GalerieVideoListGenerator::Bind(SceneObject& item, int i) {
  ItemOf<GalerieVideoListItem>(item).Init(sorted_.at(static_cast<std::size_t>(i)), i, galleryPath, player);
}

void GalerieVideoListItem::Describe(TypeBuilder<GalerieVideoListItem>& type) {
  type.Fields(FIELD(image));
  type.Operations(OPERATION(Init));
}

void GalerieVideoListItem::Init(const Ref<Sprite>& sp, int id, const std::string& galleryPath,
                                const Ref<VeltoraVideoPlayer>& player) {
  mId_ = id;
  mGalleryPath_ = galleryPath;
  mPlayer_ = player;
  if (image) image->SetSprite(sp);
  FitTo(image, sp);
}

void GalerieVideoListItem::OnClick(const PointerEvent&) {
  if (!mPlayer_ || mGalleryPath_.empty() || !image || !image->GetSprite()) return;
  mPlayer_->ShowFromStreamingAssets(mGalleryPath_ + "/" + image->GetSprite()->name + ".mp4");
}

}  // namespace veltora
