#pragma once

#include "shell/catalogue/views/product_dialog.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {

class DownloadCacheItem;
class Image;
class RawImage;

/// A row of the catalogue. A category opens its level; a product opens the product dialog, and shows its download.
/// A row takes no click while it fades in, nor within a double click of a row's opening a level: the second click of a
/// double click on a category lands on whatever row of the new level came under it. The rows that have come in take
/// clicks while the rest of a long level is still coming.
class VeltorProductItemBehaviour final : public Component {
 public:
  Ref<CanvasGroup> canvas;
  float fadeTime = 0.2f;
  Ref<RawImage> rawImage;        ///< Optional. An aspect fitter beside it gets the picture's proportions.
  Ref<LabelBase> title;          ///< Optional.
  Ref<Image> dlProgress;         ///< Full while the product is missing; it empties as the download advances.
  Ref<SceneObject> newFlagNode;  ///< Shown while an update is pending.

  void Init(CatalogueItem item);
  /// Changes nothing when no such item is listed.
  void Init(int id);
  /// Initialises the enabled row that shows this item, if there is one.
  static void RefreshItem(int id);

  void OnUserClicked();
  /// Whether a click now would act.
  bool TakesClicks() const;
  /// Deleting is left to the download manager.
  void OnDialogUserResponse(DialogUserResponse answer);
  void DownloadProduct();
  void LaunchProduct();

  static void Describe(TypeBuilder<VeltorProductItemBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  void ShowTitle();
  void ShowState(bool isMissing, bool isNew);
  void RequestPicture();
  void ShowPicture(const DownloadCacheItem& picture);
  Routine FollowDownload(int id);

  CatalogueItem dataItem_;
  CatalogueProduct productItem_;
  bool isUpdating_ = false;
  /// Tells of this card's picture for as long as the card is there, once however often it is refreshed.
  Ref<InfoNotifItem> pictureFault_;
};

}  // namespace veltora
