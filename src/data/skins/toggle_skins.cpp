/*
 * Gives graphics, materials, layouts and images the look that belongs to a toggle's state. A
 * toggle change or ShowCurrentState leads to OnChanged, which stops the running fades and calls
 * the Apply of the concrete skin. Apply walks its items and, except for sprites, hands each change
 * to StartFade, which shows it at once or runs it as a routine. The handles in fades_ are shared
 * by all items of a skin, so a new change ends every older fade.
 */
#include "data/skins/toggle_skins.h"

#include "kit/services/helpers.h"

namespace veltora {
namespace {

/// By then the bindings beside the skin have settled the toggle.
constexpr int kSettlingFrames = 5;

Routine Fade(float duration, std::function<void(float)> show) {
  for (float elapsed = 0; elapsed < duration; elapsed += Clock().UnscaledDelta()) {
    show(elapsed / duration);
    co_await NextFrame();
  }
  show(1);
}

}  // namespace

void ToggleSkin::Describe(TypeBuilder<ToggleSkin>& type) {
  type.Fields(FIELD(fadeTime));
  type.Operations(OVERLOAD(OnChanged, bool));
}

void ToggleSkin::OnChanged(bool on, float fade) {
  // An older fade left running would keep writing to the same targets as the new one. The list is
  // emptied first, so Apply fills a fresh one.
  for (RoutineHandle& running : std::exchange(fades_, {})) running.Stop();
  // A negative fade becomes 0, the value StartFade tests for an immediate change.
  Apply(on, IsActiveAndEnabled() ? std::max(fade, 0.0f) : 0);
}

void ToggleSkin::ShowCurrentState() {
  Init();
  if (HasToggle()) OnChanged(IsToggleOn(), 0);
}

void ToggleSkin::StartFade(float duration, std::function<void(float)> show) {
  if (duration == 0) return show(1);
  fades_.push_back(Start(Fade(duration, std::move(show))));
}

void ToggleSkin::CrossFadeColor(Color from, Color to, float duration, const std::function<void(Color)>& show) {
  // The last step passes the target itself, not an interpolated value, so no rounding error stays
  // in the final colour.
  if (from != to) StartFade(duration, [=](float done) { show(done < 1 ? Lerp(from, to, done) : to); });
}

void ToggleSkinUiGraphics::GraphicColorItem::Describe(TypeBuilder<GraphicColorItem>& type) {
  type.Fields(FIELD(graphic), FIELD(On), FIELD(Off));
}

void ToggleSkinUiGraphics::Describe(TypeBuilder<ToggleSkinUiGraphics>& type) {
  type.Base<ToggleSkin>();
  type.Fields(FIELD(graphicList));
}

void ToggleSkinUiGraphics::OnEnabled() {
  for (const GraphicColorItem& item : graphicList) {
    for (const ColorReference* color : {&item.On, &item.Off}) Listen(*color, &ToggleSkinUiGraphics::ShowCurrentState);
  }
  Start(Helpers::InvokeWaitEndFrame([this] { ShowCurrentState(); }, kSettlingFrames));
}

void ToggleSkinUiGraphics::Apply(bool on, float fade) {
  for (const GraphicColorItem& item : graphicList) {
    if (!item.graphic) continue;
    // The fade starts from the colour now shown, so a toggle flipped midway turns back without a
    // jump. The graphic is tested again at each step, as it may be gone before the fade ends.
    CrossFadeColor(item.graphic->GetColor(), item.For(on), fade, [graphic = item.graphic](Color color) {
      if (graphic) graphic->SetColor(color);
    });
  }
}

void ToggleMaterialColor::GraphicColorItem::Describe(TypeBuilder<GraphicColorItem>& type) {
  type.Fields(FIELD(material), FIELD(On), FIELD(Off));
}

void ToggleMaterialColor::Describe(TypeBuilder<ToggleMaterialColor>& type) {
  type.Base<ToggleSkin>();
  type.Fields(FIELD(graphicList));
}

void ToggleMaterialColor::OnEnabled() {
  for (const GraphicColorItem& item : graphicList) {
    for (const ColorReference* color : {&item.On, &item.Off}) Listen(*color, &ToggleMaterialColor::ShowCurrentState);
  }
  ShowCurrentState();
}

// The map is kept, so after the next enable the first recorded colours still count as the
// originals.
void ToggleMaterialColor::OnDisabled() {
  for (const auto& [material, color] : defaultColors_) {
    if (material) material->SetMainColor(color);
  }
}

void ToggleMaterialColor::Apply(bool on, float fade) {
  for (const GraphicColorItem& item : graphicList) {
    if (!item.material) continue;
    // Must come before the fade, which may change the colour at once. try_emplace keeps the first
    // entry, so a later call in mid-fade does not record a blended colour as the original.
    defaultColors_.try_emplace(item.material, item.material->MainColor());
    CrossFadeColor(item.material->MainColor(), item.For(on), fade, [material = item.material](Color color) {
      if (material) material->SetMainColor(color);
    });
  }
}

void ToggleSkinUiLayout::LayoutElementItem::Describe(TypeBuilder<LayoutElementItem>& type) {
  type.Fields(FIELD(layout), FIELD(On), FIELD(Off));
}

void ToggleSkinUiLayout::Describe(TypeBuilder<ToggleSkinUiLayout>& type) {
  type.Base<ToggleSkin>();
  type.Fields(FIELD(layoutList));
}

void ToggleSkinUiLayout::Apply(bool on, float fade) {
  for (const LayoutElementItem& item : layoutList) {
    if (!item.layout || (!item.On && !item.Off)) continue;
    // With both assets set the state decides; with one, this selects the one that exists, so the
    // dereference below never meets a null.
    const bool usesOn = item.On && (on || !item.Off);
    const UiLayoutElementDataItem from(*item.layout);
    const UiLayoutElementDataItem to = (usesOn ? item.On : item.Off)->Value();
    if (from == to) continue;
    // An item with a single asset looks the same in both states and is applied without a fade.
    StartFade(item.On && item.Off ? fade : 0, [layout = item.layout, from, to](float done) {
      if (layout) UiLayoutElementDataItem::LerpLayout(*layout, from, to, done);
    });
  }
}

void ToggleSkinUiSprite::GraphicColorItem::Describe(TypeBuilder<GraphicColorItem>& type) {
  type.Fields(FIELD(img), FIELD(On), FIELD(Off));
}

void ToggleSkinUiSprite::Describe(TypeBuilder<ToggleSkinUiSprite>& type) {
  type.Base<ToggleSkin>();
  type.Fields(FIELD(graphicList));
}

// Only the image is tested; an unset On or Off is passed to SetSprite as it is.
void ToggleSkinUiSprite::Apply(bool on, float /*fade*/) {
  for (const GraphicColorItem& item : graphicList) {
    if (item.img) item.img->SetSprite(on ? item.On : item.Off);
  }
}

}  // namespace veltora
