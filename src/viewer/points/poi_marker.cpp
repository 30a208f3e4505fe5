/*
 * Fades a canvas in and out as a point of the scene comes into and out of view, and generates such
 * overlays for the parts of an object. PointOfInterestOverlay repeats its tests every late frame
 * but calls Show or Hide only when the outcome changes. InfoPoiHelperBehaviour builds the copies
 * once, then at each enabling ties their activity to a state variable; clicks on them write the
 * term of an open overlay to a value variable.
 */
#include "viewer/points/poi_marker.h"

#include "engine/core/type_builder.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/instantiate.h"
#include "engine/text/localization/localization.h"
#include "engine/text/pattern.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/canvas_group.h"
#include "kit/services/helpers.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void PointOfInterestOverlay::Describe(TypeBuilder<PointOfInterestOverlay>& type) {
  type.Fields(FIELD(targetTransform), FIELD(useWorldOffset), FIELD(offset), FIELD(screenPixelVisibilityOffset),
              FIELD(fadeTime), FIELD(raycastTargetVisibility), FIELD(raycastMask), FIELD(checkDistance),
              FIELD(checkRange), FIELD(targetCanvasOverlay), FIELD(checkIfInParentCanvas),
              FIELD(moveTargetCanvasRectTransform), FIELD(disableTargetGameobject), FIELD(onChange));
}

void PointOfInterestOverlay::OnEnabled() {
  // The canvas is switched off at the first enabling only; after that OnDisabled hides whatever
  // was showing.
  if (isInit) return;
  isInit = true;
  UiAlphaFade::SwitchCanvas(targetCanvasOverlay, false);
}

void PointOfInterestOverlay::OnDisabled() {
  if (mVisibility) Hide();
}

void PointOfInterestOverlay::OnLateFrame() {
  // Tests that fail frame after frame hide just once, so the fade is not restarted and the event
  // not raised again.
  const auto hide = [this] {
    if (mVisibility) Hide();
  };
  if (!targetTransform || !targetTransform->IsActiveInHierarchy() || !targetCanvasOverlay) return hide();
  const Ref<Camera> camera = CameraSeeingLayer(cachedCamera, targetTransform->layer);
  if (!camera) return hide();
  // A world offset is added along the world's axes, while a local one turns and scales with the
  // target: (0, 1, 0) on a target scaled by 2 lies 2 units up its own y axis.
  const Vec3 point =
      useWorldOffset ? targetTransform->Position() + offset : Vec3(targetTransform->LocalToWorld() * Vec4(offset, 1));
  if (checkDistance && !checkRange.InRange(glm::length(point - camera->Owner().Position()))) return hide();
  if (raycastTargetVisibility && IsHiddenFrom(*camera, point, raycastMask)) return hide();
  const ScreenPoint screen =
      ProjectToScreen(camera.Get(), point, screenPixelVisibilityOffset, Vec2(Slot<Screen>().Size()));
  if (!screen.onScreen) return hide();
  const Ref<SceneObject> parent = targetCanvasOverlay->Owner().Parent();
  // A canvas without a parent fails this test.
  if (checkIfInParentCanvas && (!parent || !RectangleContainsScreenPoint(*parent, screen.position, nullptr))) {
    return hide();
  }
  if (moveTargetCanvasRectTransform && parent) {
    // When the point has no place in the parent's plane, the canvas keeps its last position.
    if (const std::optional<Vec2> local = ScreenPointToLocal(*parent, screen.position, nullptr)) {
      targetCanvasOverlay->Owner().SetLocalPosition(Vec3(*local, 0));
    }
  }
  // Comes after the move, so the fade-in starts at the right place.
  if (!mVisibility) Show();
}

void PointOfInterestOverlay::Show() {
  // Set before the event, so that a handler that disables this component gets through the check in
  // OnDisabled to Hide.
  mVisibility = true;
  onChange.Raise(true);
  // A handler that hid it again, as by switching it off, has the last word: its fade-out is not replaced by this one.
  if (!mVisibility) return;
  UiAlphaFade::FadeCanvas(targetCanvasOverlay, 1, fadeTime);
}

void PointOfInterestOverlay::Hide() {
  // The flag drops at once, but the event with false is raised only when the fade has ended.
  mVisibility = false;
  // The fade may outlast this component, so its callback holds a reference that it can test rather
  // than a bare pointer.
  const Ref<PointOfInterestOverlay> self(this);
  const auto hidden = [self] {
    if (!self) return;
    if (self->disableTargetGameobject && self->targetCanvasOverlay) self->targetCanvasOverlay->Owner().SetActive(false);
    self->onChange.Raise(false);
  };
  // A canvas that is off, or gone, runs no fade, whose end would never come: it is hidden at once.
  if (!targetCanvasOverlay || !targetCanvasOverlay->Owner().IsActiveInHierarchy()) {
    if (targetCanvasOverlay) targetCanvasOverlay->SetAlpha(0);
    return hidden();
  }
  UiAlphaFade::FadeGroup(targetCanvasOverlay, 0, fadeTime, hidden);
}

// The generator.

void InfoPoiHelperBehaviour::stringModifier::stringModifierReplaceItem::Describe(
    TypeBuilder<stringModifierReplaceItem>& type) {
  type.Fields(FIELD(mOld), FIELD(mNew));
}

std::string InfoPoiHelperBehaviour::stringModifier::stringModifierReplaceItem::Process(const std::string& text) const {
  // With nothing to look for, the text passes unchanged.
  return mOld.empty() ? text : ReplaceAll(text, mOld, mNew);
}

void InfoPoiHelperBehaviour::stringModifier::Describe(TypeBuilder<stringModifier>& type) {
  type.Fields(FIELD(prefix), FIELD(suffix), FIELD(replaceBy));
}

std::string InfoPoiHelperBehaviour::stringModifier::Process(const std::string& text) const {
  std::string result = text;
  // Replacements run in list order, each on the result of the one before; prefix and suffix are
  // added last and so are never replaced. "shaft_key" with "_" to " " and then "key" to "pin",
  // under the prefix "POI ", gives "POI shaft pin".
  for (const stringModifierReplaceItem& replacement : replaceBy) result = replacement.Process(result);
  return prefix + result + suffix;
}

void InfoPoiHelperBehaviour::InfoPoiHelperBehaviourItem::Describe(TypeBuilder<InfoPoiHelperBehaviourItem>& type) {
  type.Fields(FIELD(target), FIELD(useRecursive), FIELD(prefabModel), FIELD(mState), FIELD(mValue),
              FIELD(filterByLocalization), FIELD(regexFilter), FIELD(inverseRegFilter), FIELD(valueModifier),
              FIELD(nameModifier), FIELD(textModifier));
}

namespace {

/// Each child comes after its own descendants.
void CollectParts(const SceneObject& root, bool recursive, std::vector<Ref<SceneObject>>& parts) {
  for (const Ref<SceneObject>& child : root.Children()) {
    if (recursive) CollectParts(*child, true, parts);
    parts.push_back(child);
  }
}

}  // namespace

void InfoPoiHelperBehaviour::InfoPoiHelperBehaviourItem::Init(const std::function<void(bool)>& listener) {
  std::optional<Pattern> pattern;
  // An empty filter lets all terms pass; one that does not parse leaves the whole item without
  // overlays.
  if (!regexFilter.empty()) {
    try {
      pattern.emplace(regexFilter);
    } catch (const std::exception& error) {
      LogError("The filter {} of the points of interest on {} is no regular expression: {}", regexFilter, target->name,
               error.what());
      return;
    }
  }
  if (!prefabModel) {
    LogError("The points of interest on {} have no overlay to copy", target->name);
    return;
  }
  std::vector<Ref<SceneObject>> parts;
  // The parts are gathered before the first copy is made, because copies become children of the
  // parts and would otherwise be walked as parts too.
  CollectParts(*target, useRecursive, parts);
  for (const Ref<SceneObject>& part : parts) {
    // The term is what the filters test and what a click writes to the value variable; the copy's
    // name and text come from the part's name through modifiers of their own.
    const std::string term = valueModifier.Process(part->name);
    if (term.empty()) continue;
    if (filterByLocalization && !Localization().HasTranslation(term)) continue;
    // Normally a term that does not match is skipped; with inverseRegFilter, one that does match
    // is.
    if (pattern && pattern->IsMatch(term) == inverseRegFilter) continue;
    const Ref<SceneObject> copy = Instantiate(Ref<SceneObject>(&prefabModel->Owner()), part, [&](SceneObject& object) {
      object.SetLocalPosition(Vec3(0));
      object.name = nameModifier.Process(part->name);
      if (const Ref<PointOfInterestOverlay2> overlay = object.Get<PointOfInterestOverlay2>()) {
        overlay->poiText = textModifier.Process(part->name);
      }
    });
    const Ref<PointOfInterestOverlay2> overlay = copy->Get<PointOfInterestOverlay2>();
    overlay->onPoiToggleClick.Add(overlay.Get(), listener);
    mDict.emplace_back(overlay, term);
  }
}

void InfoPoiHelperBehaviour::InfoPoiHelperBehaviourItem::ApplyState() const {
  if (!mState) return;
  for (const auto& [overlay, term] : mDict) {
    if (overlay) overlay->Owner().SetActive(mState->Value());
  }
}

// The argument is not used: all the toggles are looked at again, and the first open one in the
// order of mDict gives the value. If two are open, the earlier wins, whichever was clicked.
void InfoPoiHelperBehaviour::InfoPoiHelperBehaviourItem::OnPoiToogleChange(bool) const {
  if (!mValue) return;
  for (const auto& [overlay, term] : mDict) {
    if (overlay && overlay->PoiObjectState()) return mValue->SetValue(term);
  }
  mValue->SetValue("");
}

void InfoPoiHelperBehaviour::Describe(TypeBuilder<InfoPoiHelperBehaviour>& type) { type.Fields(FIELD(mItems)); }

void InfoPoiHelperBehaviour::OnEnabled() {
  if (!isInit) {
    isInit = true;
    // One flag for each item as listed at the first enabling; Register leaves out the items that
    // never had a target.
    skipped_.assign(mItems.size(), false);
    for (std::size_t i = 0; i < mItems.size(); ++i) {
      if (!mItems[i].target) {
        LogError("La target est nulle... ({})", ObjectPath());
        skipped_[i] = true;
        continue;
      }
      // The listener keeps a testable reference and an index, not the item's address, which would
      // dangle if the list were reallocated or the component destroyed.
      const Ref<InfoPoiHelperBehaviour> self(this);
      mItems[i].Init([self, i](bool on) {
        if (self && i < self->mItems.size()) self->mItems[i].OnPoiToogleChange(on);
      });
    }
  }
  // Runs at every enabling, unlike the building above, and leaves Register to a later moment.
  Start(Helpers::InvokeWaitEndFrame([this] { Register(); }, 2));
}

void InfoPoiHelperBehaviour::Register() {
  for (std::size_t i = 0; i < mItems.size() && i < skipped_.size(); ++i) {
    if (skipped_[i]) continue;
    Listen(mItems[i].mState, [this, i] { mItems.at(i).ApplyState(); });
    // Listening reports only later changes, so the present value is applied here.
    mItems[i].ApplyState();
  }
}

}  // namespace veltora
