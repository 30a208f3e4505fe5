/*
 * Three views follow a layer model through its `onLayerChanged` signal: a picker with next and
 * previous buttons, a panel of texts filled with the current layer's values, and a draggable strip
 * with a page for each kept layer. Input goes to the model first, by `Next`, `Previous` or
 * `SetValue`, and the views redraw when the model announces the change, so the current index lives
 * in the model alone. The picker also enables and disables its model along with its own
 * visibility, and enabling a model makes it apply and announce its layer again. Each view
 * subscribes when enabled or bound and then refreshes once, since earlier announcements have been
 * missed.
 */
#include "viewer/layers/layer_picker.h"

#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_snap.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

constexpr float kFadeTime = 0.2f;
// Preferred heights of the level strip at rest and while dragged; the drag handlers animate
// between the two.
constexpr float kClosedHeight = 56, kOpenHeight = 156;

}  // namespace

// The picker.

void LayerController::Describe(TypeBuilder<LayerController>& type) {
  type.Fields(FIELD(defaultModel), FIELD(controllerCanvas), FIELD(layerText), FIELD(layerLabels), FIELD(btnNext),
              FIELD(btnPrevious));
  type.Properties(PROPERTY(LayerModel), PROPERTY(Visibility));
  type.Operations(OPERATION(ControllerNext), OPERATION(ControllerPrevious), OPERATION(ToggleVisibility));
}

void LayerController::Init() {
  // Binding the default model comes back here through the setter.
  if (isInit_) return;
  isInit_ = true;
  // Brings the canvas in line with `visibility_`, which starts as false.
  if (controllerCanvas) UiAlphaFade::SwitchCanvas(controllerCanvas, false);
  SetLayerModel(defaultModel);
}

void LayerController::SetLayerModel(const Ref<veltora::LayerModel>& model) {
  Init();
  // Binding the same model again stops here, which also keeps the handler from being added twice.
  if (model == currentLayerModel_) return;
  if (const Ref<veltora::LayerModel> released = currentLayerModel_) {
    // Removed before the release below, whose layer changes would otherwise refresh this panel
    // from the model it is leaving.
    released->onLayerChanged.Remove(this, &LayerController::OnLayerChanged);
    // Enabling makes the model return to its saved layer, so the default has to be set afterwards
    // or it would be overwritten.
    released->SetEnabled(true);
    released->SetValue(released->defaultLayer);
  }
  currentLayerModel_ = model;
  if (!model) return;
  model->onLayerChanged.Add(this, &LayerController::OnLayerChanged);
  // Comes after the subscription, so an announcement made while enabling is heard. With the panel
  // hidden this disables the model, which also ends a search routine that is calling from there.
  model->SetEnabled(visibility_);
  OnLayerChanged();
}

void LayerController::OnLayerChanged() {
  if (!IsActiveAndEnabled()) return;
  // A model without kept layers has nothing to pick, so the panel closes itself.
  if (!currentLayerModel_ || currentLayerModel_->Count() == 0) return SetVisibility(false);
  RefreshTexts();
  if (btnNext) btnNext->SetInteractable(currentLayerModel_->HasNext());
  if (btnPrevious) btnPrevious->SetInteractable(currentLayerModel_->HasPrevious());
}

void LayerController::RefreshTexts() {
  Init();
  if (!currentLayerModel_) return;
  const std::string name = currentLayerModel_->LayerName();
  std::string shown = name;
  if (currentLayerModel_->useTranslation) {
    // A missing and an empty translation are treated alike: the untranslated layer name stays on
    // show.
    const std::string translated = Localization().FindTranslation(name).value_or("");
    if (!translated.empty()) shown = translated;
  }
  for (const Ref<RichLabel>& label : layerLabels) {
    if (label) label->SetText(shown);
  }
  if (layerText) layerText->SetText(shown);
}

void LayerController::SetVisibility(bool visible) {
  Init();
  if (visible == visibility_) return;
  // Recorded even while this component is inactive; `OnEnabled` then applies it to the model and
  // the panel.
  visibility_ = visible;
  LogInfo("Visibility : {}", visible ? "True" : "False");
  if (!IsActiveAndEnabled()) return;
  // Enabled before the fade starts, so the model's announcement has refreshed the texts and
  // buttons by the time the panel appears.
  if (currentLayerModel_) currentLayerModel_->SetEnabled(visible);
  ShowPanel(visible);
}

void LayerController::ShowPanel(bool shown) {
  if (!controllerCanvas) return;
  if (shown) {
    UiAlphaFade::FadeCanvas(controllerCanvas, 1, kFadeTime);
  } else {
    // The callback keeps its own reference, so it switches off the panel that this fade began
    // with, even if `controllerCanvas` is reassigned meanwhile. The object stays active until the
    // fade ends, as it would otherwise vanish at once.
    const Ref<CanvasGroup> panel = controllerCanvas;
    UiAlphaFade::FadeGroup(panel, 0, kFadeTime, [panel] {
      if (panel) panel->Owner().SetActive(false);
    });
  }
}

void LayerController::OnEnabled() {
  Init();
  Listen(Localization().onLanguageChanged, &LayerController::RefreshTexts);
  if (currentLayerModel_) currentLayerModel_->SetEnabled(visibility_);
  ShowPanel(visibility_);
}

void LayerController::ControllerNext() {
  Init();
  if (!currentLayerModel_) return LogError("LayerModel is null");
  // The texts and buttons are not touched here; they follow from the model's announcement.
  currentLayerModel_->Next();
}

void LayerController::ControllerPrevious() {
  Init();
  if (!currentLayerModel_) return LogError("LayerModel is null");
  currentLayerModel_->Previous();
}

// The information panel.

void LayerInfoUiItem::Describe(TypeBuilder<LayerInfoUiItem>& type) { type.Fields(FIELD(text), FIELD(scenixText)); }

void LayerInfo::Category::CategoryKey::CategoryKeyLayerValue::Describe(TypeBuilder<CategoryKeyLayerValue>& type) {
  type.Fields(FIELD(layerName), FIELD(value));
}

bool LayerInfo::Category::CategoryKey::CategoryKeyLayerValue::IsLayerValid(std::string_view layer) const {
  return layerName == layer && !IsBlank(value);
}

void LayerInfo::Category::CategoryKey::Describe(TypeBuilder<CategoryKey>& type) {
  type.Fields(FIELD(name), FIELD(layerValues));
}

// Overwrites the first record of the layer or appends one, so repeated writes do not pile up
// records.
void LayerInfo::Category::CategoryKey::SetValue(const std::string& layer, const std::string& value) {
  for (CategoryKeyLayerValue& record : layerValues) {
    if (record.layerName == layer) {
      record.value = value;
      return;
    }
  }
  layerValues.push_back({layer, value});
}

// A blank value is returned as it is; only a layer without a record gives nullopt. `IsLayerValid`
// is the stricter test that ignores blanks.
std::optional<std::string> LayerInfo::Category::CategoryKey::GetValue(std::string_view layer) const {
  for (const CategoryKeyLayerValue& record : layerValues) {
    if (record.layerName == layer) return record.value;
  }
  return std::nullopt;
}

bool LayerInfo::Category::CategoryKey::IsLayerValid(std::string_view layer) const {
  return std::ranges::any_of(layerValues,
                             [&](const CategoryKeyLayerValue& record) { return record.IsLayerValid(layer); });
}

void LayerInfo::Category::Describe(TypeBuilder<Category>& type) {
  type.Fields(FIELD(name), FIELD(term), FIELD(prefabOverride), FIELD(categoryKeys));
}

// The pointers refer into `categoryKeys` and hold only until that vector changes.
std::vector<const LayerInfo::Category::CategoryKey*> LayerInfo::Category::GetKeysForLayer(
    std::string_view layer) const {
  std::vector<const CategoryKey*> keys;
  for (const CategoryKey& key : categoryKeys) {
    if (key.IsLayerValid(layer)) keys.push_back(&key);
  }
  return keys;
}

LayerInfo::Category::CategoryKey* LayerInfo::Category::FindKey(std::string_view keyName) {
  const auto found = std::ranges::find(categoryKeys, keyName, &CategoryKey::name);
  return found == categoryKeys.end() ? nullptr : &*found;
}

bool LayerInfo::Category::SetValue(std::string_view keyName, const std::string& layer, const std::string& value) {
  CategoryKey* key = FindKey(keyName);
  if (key) key->SetValue(layer, value);
  return key != nullptr;
}

// Gives nullopt both for an unknown key and for a key without a record on the layer.
std::optional<std::string> LayerInfo::Category::GetValue(std::string_view keyName, std::string_view layer) const {
  const auto found = std::ranges::find(categoryKeys, keyName, &CategoryKey::name);
  return found == categoryKeys.end() ? std::nullopt : found->GetValue(layer);
}

void LayerInfo::Describe(TypeBuilder<LayerInfo>& type) {
  type.Fields(FIELD(targetLayerModel), FIELD(categories), FIELD(prefabItem), FIELD(parent),
              FIELD(disableParentIfEmpty));
  type.Operations(OPERATION(SetValue), OPERATION(Refresh));
}

LayerInfo::Category* LayerInfo::Checked(const std::string& categoryName, const std::string& keyName,
                                        const std::string& layerName) {
  if (!targetLayerModel) {
    LogError("Target Layer Model not define");
    return nullptr;
  }
  const auto category = std::ranges::find(categories, categoryName, &Category::name);
  if (category == categories.end()) {
    LogError("Category not found : {}", categoryName);
    return nullptr;
  }
  // Checked against every name of the model, not just the kept ones, so values can be stored for
  // layers that the active mask leaves out.
  if (std::ranges::find(targetLayerModel->layerNames, layerName) == targetLayerModel->layerNames.end()) {
    LogError("Layer name not found : {}", layerName);
    return nullptr;
  }
  if (!category->FindKey(keyName)) {
    LogError("key name not found : {}", keyName);
    return nullptr;
  }
  // Points into `categories`, so it must be used before that vector changes.
  return &*category;
}

void LayerInfo::SetValue(const std::string& categoryName, const std::string& keyName, const std::string& layerName,
                         const std::string& value) {
  if (Category* category = Checked(categoryName, keyName, layerName)) category->SetValue(keyName, layerName, value);
}

std::optional<std::string> LayerInfo::GetValue(const std::string& categoryName, const std::string& keyName,
                                               const std::string& layerName) {
  const Category* category = Checked(categoryName, keyName, layerName);
  return category ? category->GetValue(keyName, layerName) : std::nullopt;
}

void LayerInfoUiItem::Bind(const std::string& layerName, const LayerInfo::Category& category,
                           const Ref<TermSource>& languageSource) {
  const std::string term = languageSource ? languageSource->Translate(category.term) : Translate(category.term);
  // Each parameter name in the translated term is looked up as a key: a parameter "area" takes the
  // value that the key "area" has on this layer, or nullopt when there is none.
  const std::string filled = Localization().FillParameters(
      term, [&](std::string_view parameter) { return category.GetValue(parameter, layerName); });
  if (text) text->SetText(filled);
  if (scenixText) scenixText->SetText(filled);
}

void LayerInfo::OnEnabled() {
  if (targetLayerModel) Listen(targetLayerModel->onLayerChanged, &LayerInfo::Refresh);
  Refresh();
}

void LayerInfo::OnDisabled() { Clear(); }

void LayerInfo::Clear() {
  for (const Ref<SceneObject>& item : instanciatedGO) {
    // An item may already be gone by other means, so each reference is tested first.
    if (item) item->Destroy();
  }
  // `Refresh` reads the emptiness of this list to decide whether the parent is shown.
  instanciatedGO.clear();
}

// Rebuilds the whole list instead of updating lines, so edits made through `SetValue` show up with
// the next call. Without a model the old lines are still removed, but the parent keeps its active
// state.
void LayerInfo::Refresh() {
  Clear();
  if (!targetLayerModel) return;
  const std::string name = targetLayerModel->LayerName();
  // Works on a copy, so that code run while items are created may change `categories` without
  // invalidating the loop.
  for (const Category& category : std::vector(categories)) {
    // A category whose values on this layer are all missing or blank gets no line. Of two
    // categories with one filled, one item is made; with none filled, the list stays empty and the
    // parent can be hidden below.
    if (category.GetKeysForLayer(name).empty()) continue;
    const Ref<LayerInfoUiItem>& model = category.prefabOverride ? category.prefabOverride : prefabItem;
    if (!model) {
      LogError("{} has no item template for the category {}", Name(), category.name);
      continue;
    }
    const Ref<LayerInfoUiItem> made = Instantiate(model, parent);
    // The owning object is stored rather than the component, because `Clear` has to destroy the
    // whole item.
    instanciatedGO.emplace_back(&made->Owner());
    made->Bind(name, category, nullptr);
  }
  if (disableParentIfEmpty && parent) parent->SetActive(!instanciatedGO.empty());
}

// The level strip.

void LayerLevels::Describe(TypeBuilder<LayerLevels>& type) {
  type.Fields(FIELD(layerModel), FIELD(itemPrefab), FIELD(parent), FIELD(items), FIELD(layoutElement),
              FIELD(scrollSnap), FIELD(speed));
  type.Operations(OPERATION(BeginDrag), OPERATION(EndDrag));
}

// Reads -1 as the last page: with three kept layers it gives 2. Without kept layers the result is
// -1. The caller must have checked `layerModel`.
int LayerLevels::Page() {
  const int value = layerModel->Value();
  return value < 0 ? layerModel->Count() - 1 : value;
}

void LayerLevels::OnEnabled() {
  if (!layerModel) return;
  if (!itemPrefab) return LogError("{} has no item template for its levels", Name());
  // Each enable shows the kept layers as they are now.
  for (const Ref<LayerLevelsUi>& item : items) {
    if (item) item->Owner().Destroy();
  }
  items.clear();
  const std::vector<std::string> names = layerModel->FilteredLayerName();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const Ref<LayerLevelsUi> item = Instantiate(itemPrefab, parent);
    // The position in the filtered names is the kept index, which is what the page compares with
    // the model's value.
    item->Init(names[i], i, layerModel);
    items.push_back(item);
  }
  if (scrollSnap) scrollSnap->ChangePageImmediately(Page());
  Listen(layerModel->onLayerChanged, &LayerLevels::OnLayerChanged);
  OnLayerChanged();
  // Subscribed last, so that a page change raised while the strip is being set up is not written
  // back to the model.
  if (scrollSnap) Listen(scrollSnap->onPageChange, &LayerLevels::OnPageChanged);
}

// Disabling ends the running routines, so a half-finished animation would leave the strip at an
// odd height; it is closed in one step instead.
void LayerLevels::OnDisabled() {
  SetHeight(kClosedHeight);
  state_ = false;
}

void LayerLevels::OnLayerChanged() {
  if (scrollSnap && layerModel) scrollSnap->ChangePage(Page());
}

// The counterpart of `OnLayerChanged`. The two do not chase each other: after a swipe to page 2
// the model announces, the strip is asked for page 2, and a second `SetValue(2)` returns early
// because nothing differs.
void LayerLevels::OnPageChanged(int page) {
  if (layerModel) layerModel->SetValue(page);
}

void LayerLevels::SetHeight(float height) {
  if (!layoutElement) return;
  // The present sizes are read first, so that only the preferred height changes and the others
  // keep their values.
  LayoutSizes sizes = layoutElement->AskedSizes(1);
  sizes.preferred = height;
  layoutElement->SetSizes(1, sizes);
}

void LayerLevels::BeginDrag() {
  // A new drag within the delay cancels the pending close, and a strip that is still open then
  // needs nothing more.
  pendingClose_.Stop();
  if (state_) return;
  if (scrollSnap) scrollSnap->itemsVisibleAtOnce = 3;
  state_ = true;
  // A closing animation may still be running; both would write the height on the same frames.
  animation_.Stop();
  animation_ = Start(Animate(kClosedHeight, kOpenHeight));
}

void LayerLevels::EndDrag() {
  // Restarts the delay, so it counts from the latest release.
  pendingClose_.Stop();
  pendingClose_ = Start(CloseLater());
}

Routine LayerLevels::CloseLater() {
  co_await Seconds(2);
  if (scrollSnap) scrollSnap->itemsVisibleAtOnce = 1;
  // Cleared as the closing begins, not when it ends, so a drag during the closing animation opens
  // the strip again.
  state_ = false;
  animation_.Stop();
  animation_ = Start(Animate(kOpenHeight, kClosedHeight));
}

// Progress grows by elapsed time multiplied by `speed`, which must be above zero for the loop to
// end. Opening from 56 to 156 with steps of 0.4 sets 56, 96 and 136; the next step reaches 1.2 and
// leaves the loop, so the last line is needed to land on exactly 156.
Routine LayerLevels::Animate(float from, float to) {
  for (float t = 0; t < 1; t += Clock().Delta() * speed) {
    SetHeight(Lerp(from, to, Clamp01(t)));
    co_await NextFrame();
  }
  SetHeight(to);
}

void LayerLevelsUi::Describe(TypeBuilder<LayerLevelsUi>& type) {
  type.Fields(FIELD(label), FIELD(toggle));
  type.Operations(OPERATION(Init));
}

void LayerLevelsUi::Init(const std::string& term, int index, const Ref<veltora::LayerModel>& model) {
  term_ = term;
  index_ = index;
  // Leaves the earlier model before it is replaced, since afterwards the handler could no longer
  // be removed from it.
  if (layerModel_) layerModel_->onLayerChanged.Remove(this, &LayerLevelsUi::RefreshToggle);
  layerModel_ = model;
  if (layerModel_) layerModel_->onLayerChanged.Add(this, &LayerLevelsUi::RefreshToggle);
  Translate();
  RefreshToggle();
}

void LayerLevelsUi::OnEnabled() {
  // The language may have changed while the strip was closed.
  Listen(Localization().onLanguageChanged, &LayerLevelsUi::Translate);
  // Enabling can come before `Init` has supplied a term and a model; both are then skipped, and
  // `Init` does this work.
  if (!term_.empty()) Translate();
  if (layerModel_) {
    // `Init` may have subscribed already, so removing first keeps a single handler.
    layerModel_->onLayerChanged.Remove(this, &LayerLevelsUi::RefreshToggle);
    layerModel_->onLayerChanged.Add(this, &LayerLevelsUi::RefreshToggle);
    RefreshToggle();
  }
}

void LayerLevelsUi::OnDisabled() {
  if (layerModel_) layerModel_->onLayerChanged.Remove(this, &LayerLevelsUi::RefreshToggle);
}

void LayerLevelsUi::Translate() {
  // The qualifier is required: inside the class the plain name finds this member, which takes no
  // argument.
  if (label) label->SetText(veltora::Translate(term_));
}

void LayerLevelsUi::RefreshToggle() {
  if (!toggle || !layerModel_) return;
  const int value = layerModel_->Value();
  // Reads -1 as the last page, as the strip does: with four kept layers, the item with index 3 is
  // the one switched on.
  toggle->SetIsOn((value < 0 ? layerModel_->Count() - 1 : value) == index_);
}

}  // namespace veltora
