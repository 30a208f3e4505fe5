/*
 * Shows one level of the catalogue as a list of rows, and the path to that level as a line of
 * text. The level is held in the catalogue state as its current item, which both views read, so it
 * has to be set before either is refreshed. Showing a level hands its children to the list adapter
 * or clears the list; the path follows in both cases, after a fill through the callback given to
 * the adapter.
 */
#include "shell/catalogue/views/product_display.h"

#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "engine/text/unicode.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/text/label.h"
#include "shell/catalogue/model/catalogue_state.h"
#include "shell/catalogue/views/product_item.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void VeltoraProductHistoryTimeline::Describe(TypeBuilder<VeltoraProductHistoryTimeline>& type) {
  type.Fields(FIELD(canvas), FIELD(fadeTime), FIELD(uiText), FIELD(uiTextLastNode), FIELD(showFullHistory),
              FIELD(textSeparator));
  type.Operations(OPERATION(Refresh));
}

void VeltoraProductHistoryTimeline::OnEnabled() {
  Listen(Localization().onLanguageChanged, &VeltoraProductHistoryTimeline::Refresh);
  Refresh();
}

// The chain runs from the outermost ancestor to the current item, which is split off from its end.
// An empty chain means there is no path to show: the canvas fades out and is then switched off,
// unless it is off already.
void VeltoraProductHistoryTimeline::Refresh() {
  std::vector<CatalogueItem> chain = Catalogue().GetProductHierarchie(Catalogue().currentItem);
  if (chain.empty()) {
    if (!canvas || !canvas->Owner().IsActiveSelf()) return;
    return UiAlphaFade::FadeCanvas(canvas, 0, fadeTime, [faded = canvas] { faded->Owner().SetActive(false); });
  }
  lastProduct_ = chain.back();
  chain.pop_back();
  if (uiText) ShowPath(chain);
  if (!canvas) return;
  canvas->SetAlpha(0);
  UiAlphaFade::FadeCanvas(canvas, 1, fadeTime);
}

// With ancestors A and B and current item C, the full history gives "A / B / C" in one label, or
// "A / B / " and "C" in two. Without it the swap puts C in the path and empties the last part, so
// the second label, if set, is blanked.
void VeltoraProductHistoryTimeline::ShowPath(std::span<const CatalogueItem> ancestors) {
  std::string path;
  std::string last = lastProduct_->title.GetText();
  if (showFullHistory) {
    for (const CatalogueItem& ancestor : ancestors) path += ancestor->title.GetText() + textSeparator;
  } else {
    std::swap(path, last);
  }
  uiText->SetText(ToUpper(uiTextLastNode ? path : path + last));
  if (uiTextLastNode) uiTextLastNode->SetText(ToUpper(last));
}

void VeltorProductDisplayBehaviour::Describe(TypeBuilder<VeltorProductDisplayBehaviour>& type) {
  type.Base<SingletonBase>();
  type.Fields(FIELD(listAdapter), FIELD(emptyListNode), FIELD(timelineBehaviour));
  type.Operations(OVERLOAD(DisplayProduct), OPERATION(DisplayCurrentProductParent), OPERATION(ClearDisplay));
}

void VeltorProductDisplayBehaviour::DisplayProduct(CatalogueItem item) {
  Catalogue().currentItem = std::move(item);
  DisplayProduct();
}

void VeltorProductDisplayBehaviour::DisplayProduct() {
  const auto refreshPath = [timeline = timelineBehaviour] {
    if (timeline) timeline->Refresh();
  };
  std::vector<CatalogueItem> items = Catalogue().ChildrenOf(Catalogue().currentItem);
  if (items.empty() || !listAdapter) {
    ClearDisplay();
    return refreshPath();
  }
  if (emptyListNode) emptyListNode->SetActive(false);
  const auto fillRow = [](const CatalogueItem& item, const Ref<SceneObject>& row) {
    if (const auto behaviour = row->Get<VeltorProductItemBehaviour>()) behaviour->Init(item);
  };
  listAdapter->PopulateItems(std::move(items), fillRow, refreshPath);
}

void VeltorProductDisplayBehaviour::DisplayCurrentProductParent() {
  if (Catalogue().currentItem) DisplayProduct(Catalogue().GetParentProduct(Catalogue().currentItem));
}

void VeltorProductDisplayBehaviour::OnEnabled() {
  if (listAdapter) listAdapter->ClearList();
  if (emptyListNode) emptyListNode->SetActive(false);
}

// Leaves the current item as it is, so the same level can be shown again.
void VeltorProductDisplayBehaviour::ClearDisplay() {
  if (listAdapter) listAdapter->ClearList();
  if (emptyListNode) emptyListNode->SetActive(true);
}

}  // namespace veltora
