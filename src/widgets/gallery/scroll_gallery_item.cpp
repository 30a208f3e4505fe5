#include "widgets/gallery/scroll_gallery_item.h"

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/assets/fetch_texture.h"
#include "engine/system/folders.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"

namespace veltora {

void ScrollGalleryItemInfo::Describe(TypeBuilder<ScrollGalleryItemInfo>& type) {
  type.Fields(FIELD(gType), FIELD(imagePath), FIELD(width), FIELD(height));
  type.Shorthand("imagePath");
}

std::string ScrollGalleryItemInfo::LocationOf(const std::string& path) const {
  if (gType != GalleryType::StreamingAssetList) return path;
  const std::optional<Path> inside = TryInDataFolder(path);
  // Nothing is read then: the item shows that its picture cannot be.
  if (!inside) LogError("The gallery's picture \"{}\" lies outside the data folder", path);
  return inside ? inside->string() : std::string();
}

void ScrollGalleryItem::Describe(TypeBuilder<ScrollGalleryItem>& type) {
  type.Fields(FIELD(rImage), FIELD(defaultNode), FIELD(loadingNode), FIELD(errorNode), FIELD(extraRawImage));
  type.Properties(PROPERTY(Visible));
  type.Operations(OPERATION(OnImageIndexChange), OPERATION(LoadImage), OPERATION(UnloadImage));
}

void ScrollGalleryItem::Init(int imageId, ScrollGalleryItemInfo info) {
  idx_ = imageId;
  imgInfo_ = std::move(info);
  loading_.Stop();
  Show(Showing::Default);
}

void ScrollGalleryItem::SetVisible(bool visible) {
  if (std::exchange(isVisible_, visible) != visible) visible ? LoadImage() : UnloadImage();
}

void ScrollGalleryItem::OnImageIndexChange(int currentIndex) {
  SetVisible(std::abs(std::int64_t{currentIndex} - idx_) <= CACHE_WINDOWS);
}

void ScrollGalleryItem::LoadImage() {
  if (loading_.IsRunning()) return;
  Show(Showing::Loading);
  loading_ = Start(Load(imgInfo_));
}

void ScrollGalleryItem::UnloadImage() {
  loading_.Stop();
  if (rImage) rImage->SetTexture(nullptr);
  Show(Showing::Default);
}

Routine ScrollGalleryItem::Load(ScrollGalleryItemInfo info) {
  Ref<Texture> texture;
  if (info.gType == GalleryType::RessourceList) {
    texture = co_await LoadResourceAsync<Texture>(info.imagePath);
  } else {
    const FetchedTexture fetched = co_await FetchTexture(info.LocationOf(info.imagePath));
    texture = fetched.texture;
    if (texture) texture->wrapMode = WrapMode::Clamp;
  }
  SetRawTexture(rImage, texture);
  for (const Ref<RawImage>& extra : std::vector(extraRawImage)) {
    SetRawTexture(extra, texture);
    if (extra) extra->Owner().SetActive(texture != nullptr);
  }
  Show(texture ? Showing::Picture : Showing::Error);
}

void ScrollGalleryItem::SetRawTexture(const Ref<RawImage>& image, const Ref<Texture>& texture) {
  if (!image || !texture) return;
  image->SetTexture(texture);
  if (const Ref<AspectFitter> fitter = image->Get<AspectFitter>()) {
    fitter->SetAspectRatio(static_cast<float>(texture->Width()) / static_cast<float>(std::max(texture->Height(), 1)));
  }
}

void ScrollGalleryItem::Show(Showing showing) {
  if (rImage) rImage->Owner().SetActive(showing == Showing::Picture);
  if (defaultNode) defaultNode->SetActive(showing == Showing::Default);
  if (loadingNode) loadingNode->SetActive(showing == Showing::Loading);
  if (errorNode) errorNode->SetActive(showing == Showing::Error);
}

}  // namespace veltora
