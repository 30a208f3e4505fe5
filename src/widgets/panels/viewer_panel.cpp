#include "widgets/panels/viewer_panel.h"

#include "engine/animation/animator.h"
#include "engine/core/maths.h"
#include "engine/core/type_builder.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "widgets/panels/size_animations.h"

namespace veltora {
namespace {

constexpr float kZeroTime = 8 * std::numeric_limits<float>::denorm_min();

Routine FadeColor(Ref<Graphic> graphic, Color to, float fadeTime) {
  const Color from = graphic->GetColor();
  for (float elapsed = 0; elapsed < fadeTime && graphic; elapsed += Clock().UnscaledDelta()) {
    graphic->SetColor(Lerp(from, to, elapsed / fadeTime));
    co_await NextFrame();
  }
  if (graphic) graphic->SetColor(to);
}

}  // namespace

void ShowHideViewerPanel::Describe(TypeBuilder<ShowHideViewerPanel>& type) {
  type.Fields(FIELD(toggleGroup), FIELD(iconShowHide), FIELD(spriteShow), FIELD(spriteHide), FIELD(enumVV),
              FIELD(rectTransformSizeAnimations), FIELD(rectTransformSizeAnimationEnum),
              FIELD(extraRectTransformSizeAnimationEnum), FIELD(btnBack));
  type.Operations(OPERATION_AS("RegisterItem",
                               [](ShowHideViewerPanel& self, const Ref<ShowHideViewerPanelItem>& item) {
                                 if (item) self.RegisterItem(*item);
                               }),
                  OPERATION(SetEnum), OPERATION(ForcePanelState), OPERATION(ChangePanelState),
                  OPERATION(SetMenuPanelState));
}

void ShowHideViewerPanel::RegisterItem(ShowHideViewerPanelItem& item) { items_.emplace_back(&item); }

void ShowHideViewerPanel::ItemValueChanged(ShowHideViewerPanelItem& item, bool state) {
  if (state && currentItem_.Get() != &item) {
    if (currentItem_) currentItem_->ForceNewState(false);
    currentItem_ = &item;
  } else if (!state && currentItem_.Get() == &item) {
    currentItem_ = nullptr;
  }
  SetEnum(currentItem_ ? currentItem_->data.value : "");
}

void ShowHideViewerPanel::SetEnum(std::string value) {
  enumVV->SetValue(enumVV->Value() == value ? std::string() : std::move(value));
  EnumVV_onChanged();
}

void ShowHideViewerPanel::EnumVV_onChanged() {
  const bool showing = std::ranges::any_of(
      items_, [](const Ref<ShowHideViewerPanelItem>& item) { return item && item->State() && item->showPanel; });
  const bool chosen = !enumVV->Value().empty();
  SetSelectionAnimations(showing ? !chosen : true);
  if (btnBack) btnBack->SetActive(showing && chosen);
}

void ShowHideViewerPanel::SetSelectionAnimations(bool open) {
  if (rectTransformSizeAnimationEnum) rectTransformSizeAnimationEnum->Toggle(open);
  for (const Ref<RectTransformSizeAnimation>& extra : extraRectTransformSizeAnimationEnum) {
    if (extra) extra->Toggle(open);
  }
}

void ShowHideViewerPanel::ForcePanelState(bool state) {
  if (!state && currentItem_) {
    currentItem_->ForceNewState(false);
    currentItem_ = nullptr;
  }
  SetEnum(currentItem_ ? currentItem_->data.value : "");
}

void ShowHideViewerPanel::ChangePanelState() {
  state_ = !state_;
  if (iconShowHide) iconShowHide->SetSprite(state_ ? spriteShow : spriteHide);
  for (const Ref<RectTransformSizeAnimation>& animation : rectTransformSizeAnimations) {
    if (animation) animation->Toggle(state_);
  }
}

void ShowHideViewerPanel::SetMenuPanelState(bool s) { SetSelectionAnimations(s); }

void ShowHideViewerPanelItem::GraphicColorItem::Describe(TypeBuilder<GraphicColorItem>& type) {
  type.Name("ShowHideViewerPanelItem.GraphicColorItem");
  type.Fields(FIELD(graphic), FIELD(On), FIELD(Off));
}

void ShowHideViewerPanelItem::Describe(TypeBuilder<ShowHideViewerPanelItem>& type) {
  type.Fields(FIELD(showPanel), FIELD(data), FIELD(fadeTime), FIELD(graphicList));
  type.Operations(OPERATION(SimulateClick), OPERATION(ForceNewState));
}

void ShowHideViewerPanelItem::OnCreated() {
  if (const Ref<Button> button = Get<Button>()) button->onClick.Add(this, [this] { SimulateClick(); });
  showHideViewerPanel_ = FindFirst<ShowHideViewerPanel>();
  if (showHideViewerPanel_) showHideViewerPanel_->RegisterItem(*this);
  currentState_ = false;
  UpdateGraphics();
}

void ShowHideViewerPanelItem::OnEnabled() {
  // A fade that the disable cut short would leave its graphic between the two colours.
  for (GraphicColorItem& entry : graphicList) {
    if (!entry.graphic || !entry.m_ColorTweenCoroutine.WasStarted() || entry.m_ColorTweenCoroutine.IsRunning())
      continue;
    entry.m_ColorTweenCoroutine = {};
    entry.graphic->SetColor(currentState_ ? entry.On.Value() : entry.Off.Value());
  }
}

void ShowHideViewerPanelItem::SimulateClick() {
  currentState_ = !currentState_;
  if (showHideViewerPanel_) showHideViewerPanel_->ItemValueChanged(*this, currentState_);
  UpdateGraphics();
}

void ShowHideViewerPanelItem::ForceNewState(bool state) {
  currentState_ = state;
  UpdateGraphics();
}

void ShowHideViewerPanelItem::UpdateGraphics() {
  for (GraphicColorItem& entry : graphicList) {
    if (!entry.graphic) continue;
    const Color target = currentState_ ? entry.On.Value() : entry.Off.Value();
    if (std::abs(fadeTime) < kZeroTime || !IsActiveAndEnabled()) {
      entry.graphic->SetColor(target);
      continue;
    }
    entry.m_ColorTweenCoroutine.Stop();
    if (entry.graphic->GetColor() != target)
      entry.m_ColorTweenCoroutine = Start(FadeColor(entry.graphic, target, fadeTime));
  }
}

void ToggleAnimator::Describe(TypeBuilder<ToggleAnimator>& type) {
  type.Fields(FIELD(animator));
  type.Operations(OPERATION(Change));
}

void ToggleAnimator::OnEnabled() {
  if (const Ref<Toggle> toggle = Get<Toggle>()) Listen(toggle->onValueChanged, &ToggleAnimator::Change);
}

void ToggleAnimator::Change(bool value) {
  if (animator) animator->SetBool("State", value);
}

}  // namespace veltora
