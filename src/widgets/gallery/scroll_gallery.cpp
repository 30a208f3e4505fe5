#include "widgets/gallery/scroll_gallery.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/input/pointers/gesture_recognizer.h"
#include "engine/scene/instantiate.h"
#include "engine/system/folders.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/text/label.h"
#include "kit/services/helpers.h"
#include "widgets/gallery/gallery_caption.h"
#include "widgets/gallery/gallery_files.h"

namespace veltora {

void ScrollGallery::Describe(TypeBuilder<ScrollGallery>& type) {
  type.Fields(FIELD(galleryType), FIELD(basePath), FIELD(itemsInfoList), FIELD(scrollItemPrefabs), FIELD(scrollTime),
              FIELD(useSwipe), FIELD(minSwipeDistanceInCm), FIELD(scrollToNearest), FIELD(previousButton),
              FIELD(nextButton), FIELD(imgTitle), FIELD(OnIndexChange), FIELD(startIndex));
  type.Properties(PROPERTY(CurrentIndex));
  type.Operations(OPERATION(Previous), OPERATION(Next), OPERATION(SnapToCurrentImmediate), OPERATION(ResetScroll),
                  OPERATION(SetGallerTypeToRessourceList), OPERATION(SetGallerTypeToStreamingAssetList),
                  OPERATION(SetGallerTypeToAbsoluteList), OPERATION(SetGallerTypeToStreamingAssetFolder),
                  OPERATION(SetGallerTypeToAbsoluteFolder));
}

void ScrollGallery::OnCreated() {
  view_ = Require<ScrollView>();
  view_->movementType = ScrollView::MovementType::Unrestricted;
}

void ScrollGallery::OnEnabled() {
  InitPath();
  mCurrentIndex_ = startIndex;
  ResetScroll();
  CreateItems();
  view_->content->Owner().SetLocalPosition({});
  // By then the cells have their size and their places.
  Start(Helpers::InvokeWaitEndFrame([this] { SnapToCurrentImmediate(); }, 2));
  TellItems();
  SetButtons();
  UpdateImageInfo();
}

void ScrollGallery::OnDisabled() {
  for (const Ref<ScrollGalleryItem>& item : std::exchange(itemsList_, {})) {
    if (item) item->Owner().Destroy();
  }
}

void ScrollGallery::InitPath() {
  if (galleryType == GalleryType::AbsoluteFolder) {
    if (const std::optional<std::string> relative = RelativeToDataFolder(basePath)) {
      galleryType = GalleryType::StreamingAssetFolder;
      basePath = *relative;
    }
  }
  if (galleryType == GalleryType::AbsoluteFolder || galleryType == GalleryType::StreamingAssetFolder) {
    const bool onDisk = galleryType == GalleryType::AbsoluteFolder;
    const Path folder = onDisk ? Path(basePath) : InDataFolder(basePath);
    itemsInfoList.clear();
    for (const std::string& name : onDisk ? PicturesOnDisk(folder) : PicturesInDataFolder(basePath)) {
      // The map of the data folder is content too: a name of it that leads out is left out.
      const std::optional<Path> picture = onDisk ? folder / name : TryJoinInside(folder, name);
      if (!picture) {
        LogError("The gallery leaves out \"{}\", which lies outside {}", name, folder.string());
        continue;
      }
      itemsInfoList.push_back({.imagePath = *picture});
    }
  }
  for (ScrollGalleryItemInfo& info : itemsInfoList) info.gType = galleryType;
}

void ScrollGallery::CreateItems() {
  for (const ScrollGalleryItemInfo& info : std::vector(itemsInfoList)) {
    const Ref<SceneObject> object = Instantiate(scrollItemPrefabs, view_->content->Owner());
    object->SetLocalScale(Vec3(1));
    object->SetLocalPosition({});
    itemsList_.push_back(object->Get<ScrollGalleryItem>());
    itemsList_.back()->Init(Count() - 1, info);
  }
}

void ScrollGallery::SetCurrentIndex(int index) {
  if (itemsList_.empty()) return;
  mCurrentIndex_ = Clamp(index, 0, Count() - 1);
  UpdateImageInfo();
  SetButtons();
  snapping_.Stop();
  if (HasItem(mCurrentIndex_)) snapping_ = Start(Snap(mCurrentIndex_));
  OnIndexChange.Raise(int{mCurrentIndex_});  // NOLINT(readability-redundant-casting): a copy for the handlers
}

void ScrollGallery::TellItems() {
  for (const Ref<ScrollGalleryItem>& item : std::vector(itemsList_)) {
    if (item) item->OnImageIndexChange(mCurrentIndex_);
  }
}

void ScrollGallery::SetButtons() {
  if (previousButton) previousButton->SetInteractable(mCurrentIndex_ != 0);
  if (nextButton) nextButton->SetInteractable(mCurrentIndex_ != Count() - 1);
}

void ScrollGallery::UpdateImageInfo() {
  if (!imgTitle || mCurrentIndex_ < 0 || mCurrentIndex_ >= std::ssize(itemsInfoList)) return;
  titling_.Stop();
  titling_ = Start(ShowTitle(itemsInfoList[mCurrentIndex_]));
}

Routine ScrollGallery::ShowTitle(ScrollGalleryItemInfo picture) {
  const std::optional<std::string> title = co_await ReadPictureTitle(picture);
  if (title && imgTitle) imgTitle->SetText(*title);
}

void ScrollGallery::ResetScroll() {
  if (view_) view_->content->SetAnchoredPosition({});
}

Vec2 ScrollGallery::ScrolledAxes() const { return {view_->horizontal ? 1 : 0, view_->vertical ? 1 : 0}; }

Vec3 ScrollGallery::OffsetOf(int index) const { return Owner().PointToLocal(itemsList_.at(index)->Owner().Position()); }

Vec2 ScrollGallery::SnapTarget(int index) const { return view_->content->AnchoredPosition() - Vec2(OffsetOf(index)); }

void ScrollGallery::PlaceContent(Vec2 position) {
  view_->content->SetAnchoredPosition(position);
  view_->StopMovement();
}

Routine ScrollGallery::Snap(int index) {
  const Vec2 origin = view_->content->AnchoredPosition();
  const Vec2 target = SnapTarget(index);
  for (float elapsed = 0; elapsed < scrollTime; elapsed += Clock().Delta()) {
    PlaceContent(Lerp(origin, target, elapsed / scrollTime) * ScrolledAxes());
    co_await NextFrame();
  }
  PlaceContent(target);
  mCurrentIndex_ = index;
  TellItems();
}

void ScrollGallery::SnapToCurrentImmediate() {
  if (!HasItem(mCurrentIndex_)) return;
  PlaceContent(SnapTarget(mCurrentIndex_) * ScrolledAxes());
  TellItems();
}

int ScrollGallery::GetNearestChildIndex() const {
  int nearest = -1;
  float nearestDistance = 0;
  for (int index = 0; index < Count(); ++index) {
    if (!HasItem(index)) continue;
    const Vec3 offset = OffsetOf(index);
    const float distance = glm::dot(offset, offset);
    if (nearest < 0 || distance < nearestDistance) {
      nearest = index;
      nearestDistance = distance;
    }
  }
  return nearest;
}

void ScrollGallery::SnapToNearest() {
  if (const int nearest = GetNearestChildIndex(); nearest >= 0) SetCurrentIndex(nearest);
}

void ScrollGallery::OnEndDrag(const PointerEvent& event) {
  const Vec2 way = (event.position - dragStart_) * ScrolledAxes();
  if (useSwipe && glm::length(way) > CentimetresToPixels(minSwipeDistanceInCm)) {
    if (view_->horizontal || view_->vertical) MoveBy((view_->horizontal ? way.x : way.y) >= 0 ? -1 : 1);
  } else if (useSwipe || scrollToNearest) {
    SnapToNearest();
  }
}

void ScrollGallery::OnRectangleResized() {
  snapping_.Stop();
  Start(Helpers::InvokeWaitForSecond([this] { SnapToCurrentImmediate(); }, 1));
}

}  // namespace veltora
