#pragma once

#include "kit/services/singleton_template.h"
#include "shell/catalogue/model/product_data.h"

namespace veltora {

class CanvasGroup;
class LabelBase;
class UiListAdapter;

/// The breadcrumb: the path to the current level, in capitals.
class VeltoraProductHistoryTimeline final : public Component {
 public:
  Ref<CanvasGroup> canvas;  ///< Optional. Hidden at the root.
  float fadeTime = 0;
  Ref<LabelBase> uiText;
  Ref<LabelBase> uiTextLastNode;  ///< Optional: shows the current level apart from the path.
  bool showFullHistory = true;
  std::string textSeparator = " / ";

  void Refresh();
  const CatalogueItem& LastProduct() const { return lastProduct_; }

  static void Describe(TypeBuilder<VeltoraProductHistoryTimeline>& type);

 private:
  void OnEnabled() override;
  void ShowPath(std::span<const CatalogueItem> ancestors);

  CatalogueItem lastProduct_;
};

/// Shows one level of the catalogue, a row for each item. The level is kept across scene loads.
class VeltorProductDisplayBehaviour final : public SingletonTemplate<VeltorProductDisplayBehaviour> {
 public:
  Ref<UiListAdapter> listAdapter;  ///< Its rows carry a `VeltorProductItemBehaviour`.
  Ref<SceneObject> emptyListNode;  ///< Optional.
  Ref<VeltoraProductHistoryTimeline> timelineBehaviour;

  /// The children of `item`; the root for null.
  void DisplayProduct(CatalogueItem item);
  /// The current level again.
  void DisplayProduct();
  void DisplayCurrentProductParent();
  void ClearDisplay();

  static void Describe(TypeBuilder<VeltorProductDisplayBehaviour>& type);

 private:
  /// Empties the list. Whether the level is empty is told once it is shown: while the catalogue is still loading it
  /// is not.
  void OnEnabled() override;
};

}  // namespace veltora
