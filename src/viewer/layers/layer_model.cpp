/*
 * Turns a chosen position in a filtered list into object states: a kept index is mapped through
 * `layerNamesRemap_` to a raw index, and each item tests that bit of its own mask. `Value` and
 * `SetValue` run the one-time `Init` first, so the remap exists before an index is used. With a
 * shared variable, `SetValue` only writes it and the change handler applies the layer; without one
 * it applies the layer directly. Both paths end in `ProcessLayerChange`, which switches the
 * targets before it raises `onLayerChanged`.
 */
#include "viewer/layers/layer_model.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/selectable.h"
#include "viewer/layers/layer_picker.h"

namespace veltora {
namespace {

// The modulo keeps the shift below 64, since shifting by the full width is undefined; raw layers 0
// and 64 therefore share bit 0.
bool HasBit(std::uint64_t mask, int rawIndex) { return (mask >> (static_cast<unsigned>(rawIndex) % 64)) & 1; }

}  // namespace

void LayerModel::LayerModelItem::Describe(TypeBuilder<LayerModelItem>& type) {
  type.Fields(FIELD(target), FIELD(group), FIELD(setUiInteractable), FIELD(visibilityMask));
}

void LayerModel::LayerModelItem::Process(int rawIndex) const {
  if (!target) return;
  const bool visible = HasBit(visibilityMask, rawIndex);
  if (setUiInteractable) {
    // An object without such a control falls through to the active state, so the flag alone does
    // not leave it unswitched.
    if (const Ref<Selectable> control = target->Get<Selectable>()) {
      control->SetInteractable(visible);
      return;
    }
  }
  target->SetActive(visible);
}

void LayerModel::Describe(TypeBuilder<LayerModel>& type) {
  type.Fields(FIELD(autoSearchControllerOnEnable), FIELD(defaultLayer), FIELD(useVariableValueAtStart),
              FIELD(restoreDefaultOnDisable), FIELD(layerNames), FIELD(layerActiveStateMask), FIELD(useTranslation),
              FIELD(isLooping), FIELD(layers), FIELD(layerVariable));
  type.Properties(PROPERTY(Value));
  type.Operations(OPERATION(Next), OPERATION(Previous), OPERATION(Init), OPERATION(ShowDebug),
                  OPERATION(StartSearchController));
}

void LayerModel::Init() {
  if (isInit_) return;
  layerNamesRemap_.clear();
  // With four names and the mask 0b1011 the remap becomes {0, 1, 3}, so kept index 2 means raw
  // layer 3.
  for (int raw = 0; raw < static_cast<int>(layerNames.size()); ++raw) {
    if (HasBit(layerActiveStateMask, raw)) layerNamesRemap_.push_back(raw);
  }
  const int count = static_cast<int>(layerNamesRemap_.size());
  // The default and the shared value come from authors and other models: keep them inside the kept range.
  const int start =
      std::clamp(useVariableValueAtStart && layerVariable ? layerVariable->Value() : defaultLayer, -1, count - 1);
  currentLayer_ = savedLayer_ = start;
  if (count > 0) {
    const int applied = Resolved(start);
    if (layerVariable) {
      layerVariable->SetValue(applied);  // Applies and announces through the change handler once subscribed.
    } else {
      RawProcessLayerChange(layerNamesRemap_[applied]);
    }
  }
  isInit_ = true;
}

int LayerModel::Resolved(int index) {
  const int count = static_cast<int>(layerNamesRemap_.size());
  if (count == 0) return -1;
  return index < 0 ? count - 1 : std::min(index, count - 1);
}

int LayerModel::Value() {
  Init();
  const int value = layerVariable ? layerVariable->Value() : currentLayer_;
  return std::clamp(value, -1, Count() - 1);
}

void LayerModel::SetValue(int value) {
  Init();
  // Without kept layers both bounds are -1, so any value becomes -1 and nothing is applied.
  const int clamped = std::clamp(value, -1, Count() - 1);
  if (layerVariable) {
    if (layerVariable->Value() == clamped) return;
    currentLayer_ = clamped;
    layerVariable->SetValue(clamped);
  } else {
    if (clamped == currentLayer_) return;
    currentLayer_ = clamped;
    ProcessLayerChange();
  }
}

int LayerModel::Count() {
  Init();
  return static_cast<int>(layerNamesRemap_.size());
}

std::string LayerModel::LayerName() {
  const int kept = Resolved(Value());
  return kept < 0 ? std::string() : layerNames.at(layerNamesRemap_[kept]);
}

std::vector<std::string> LayerModel::FilteredLayerName() {
  Init();
  std::vector<std::string> names;
  names.reserve(layerNamesRemap_.size());
  for (const int raw : layerNamesRemap_) names.push_back(layerNames.at(raw));
  return names;
}

void LayerModel::Next() {
  Init();
  int current = Resolved(currentLayer_);
  // From the last layer, -1 makes the next step 0; without looping, the step past the end is
  // clamped back by `SetValue`.
  if (isLooping && current >= Count() - 1) current = -1;
  SetValue(current + 1);
}

void LayerModel::Previous() {
  Init();
  const int current = Resolved(currentLayer_);
  SetValue(isLooping && current <= 0 ? Count() - 1 : std::max(current - 1, 0));
}

bool LayerModel::HasNext() {
  Init();
  if (isLooping) return true;
  return currentLayer_ != -1 && currentLayer_ != Count() - 1;
}

bool LayerModel::HasPrevious() {
  Init();
  return isLooping || currentLayer_ != 0;
}

void LayerModel::ShowDebug(int rawIndex) { RawProcessLayerChange(rawIndex); }

void LayerModel::OnEnabled() {
  // Subscribed first, so that the writes made by `Init` and `SetValue` below reach the handler.
  Listen(layerVariable, &LayerModel::OnLayerVariableChanged);
  Init();
  SetValue(savedLayer_);
  if (autoSearchControllerOnEnable) StartSearchController();
  // `SetValue` returns early when the index is unchanged, yet targets and listeners still need the
  // layer after an enable.
  ProcessLayerChange();
}

void LayerModel::StartSearchController() {
  if (!search_.IsRunning()) search_ = Start(SearchController());
}

Routine LayerModel::SearchController() {
  while (true) {
    if (layerController_) {
      // Binding may disable this model, and with it this routine: nothing may follow it.
      layerController_->SetLayerModel(this);
      co_return;
    }
    layerController_ = FindFirst<LayerController>();
    co_await NextFrame();
  }
}

void LayerModel::OnDisabled() {
  // Saved before the default is restored, so that the next enable returns to the layer shown until
  // now.
  savedLayer_ = currentLayer_;
  if (!restoreDefaultOnDisable) return;
  if (!layerVariable) {
    SetValue(defaultLayer);
    return;
  }
  // Listening has ended by now, so the layer that the shared variable is given is applied here.
  const int restored = std::clamp(defaultLayer, -1, Count() - 1);
  if (layerVariable->Value() == restored) return;
  currentLayer_ = restored;
  layerVariable->SetValue(restored);
  ProcessLayerChange();
}

void LayerModel::OnLayerVariableChanged() {
  // Clamped by `Value`, because another sharer may write any number; the variable itself is left
  // as written.
  currentLayer_ = Value();
  ProcessLayerChange();
}

void LayerModel::ProcessLayerChange() {
  const int kept = Resolved(Value());
  if (kept < 0) return;
  RawProcessLayerChange(layerNamesRemap_[kept]);
  onLayerChanged.Raise();
}

void LayerModel::RawProcessLayerChange(int rawIndex) {
  // Iterates over a copy, so that code run by switching an object may change `layers` without
  // invalidating the loop.
  for (const LayerModelItem& item : std::vector(layers)) item.Process(rawIndex);
}

}  // namespace veltora
