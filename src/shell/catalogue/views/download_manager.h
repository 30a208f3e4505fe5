#pragma once

#include "kit/services/singleton_template.h"
#include "shell/catalogue/model/product_data.h"

namespace veltora {

class CanvasGroup;
class LabelBase;
class ScrollView;
class Selectable;
class Toggle;
class UiListAdapter;

enum class DisplayModeState {
  Update,     ///< The products to download or update.
  Available,  ///< The installed ones.
};

/// A row of the download manager.
class VeltorProductSettingsDialogItem final : public Component {
 public:
  Ref<Toggle> toggle;
  Ref<LabelBase> titleText;
  Ref<LabelBase> sizeText;  ///< What the product takes on the disk, or what is still to fetch.

  void Init(CatalogueProduct product);
  bool IsChecked() const;
  /// In the current language; empty before `Init`.
  std::string Title() const;
  void OnToggleChanged();
  void DeleteProduct();
  void UpdateProduct();

  static void Describe(TypeBuilder<VeltorProductSettingsDialogItem>& type);

 private:
  void OnEnabled() override;
  /// The title and the size, once known, in the current language.
  void ShowTexts();
  Routine ShowDownloadSize();

  CatalogueProduct myItem_;
  std::optional<std::int64_t> size_;
};

/// The download manager: downloads, updates or deletes the ticked products in one go. It sits outside its canvas.
class VeltorProductSettingsDialog final : public SingletonTemplate<VeltorProductSettingsDialog> {
 public:
  DisplayModeState currentMode = DisplayModeState::Update;
  Ref<CanvasGroup> dialogCanvas;
  float dialogFadeTime = 0.25f;
  Ref<LabelBase> btnLabelUpdate;
  Ref<LabelBase> btnLabelAvailable;
  Ref<ScrollView> scrollContent;     ///< Optional.
  Ref<UiListAdapter> parameterList;  ///< Its rows carry a `VeltorProductSettingsDialogItem`.
  Ref<SceneObject> noDataText;
  Ref<Selectable> btnDelete;
  Ref<Selectable> btnUpdate;
  EventHook<> onDeleteDone;  ///< After either action.

  /// Does nothing in a catalogue that has no download manager of its own.
  void ShowDialog();
  /// Lists the products afresh, if the dialog is open.
  void Refresh();
  void CloseDialog();

  void SetDisplay(bool showUpdate);
  void SetDisplayUpdate() { SetDisplay(true); }
  void SetDisplayAvailable() { SetDisplay(false); }

  void OnBtnItemToggled();
  /// Asks first, naming the ticked products.
  void OnBtnDeleteClicked();
  void OnBtnUpdateClicked();
  void OnBtnCancelClicked() { CloseDialog(); }
  void DeleteSelected() { ActOnTicked(&VeltorProductSettingsDialogItem::DeleteProduct); }
  void UdpateSelected() { ActOnTicked(&VeltorProductSettingsDialogItem::UpdateProduct); }

  static void Describe(TypeBuilder<VeltorProductSettingsDialog>& type);

 private:
  void OnEnabled() override;
  void Populate();
  void ActOnTicked(void (VeltorProductSettingsDialogItem::*action)());

  std::vector<Ref<VeltorProductSettingsDialogItem>> paramItems_;
  bool isVisible_ = false;
  bool disableRefresh_ = false;
};

}  // namespace veltora
