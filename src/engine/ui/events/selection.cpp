#include "engine/ui/events/selection.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/scene/scenes.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/masks.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/delivery.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/graphics/graphic.h"
#include "engine/ui/layout/layout.h"

namespace veltora {
namespace {

bool CanBeSelected(const Ref<SceneObject>& object) {
  return std::ranges::any_of(HandlersOn<SelectHandler>(object),
                             [](const auto& handler) { return handler->CanBeSelected(); });
}

/// Whether Tab may stop on it.
bool TakesPart(const Selectable& control) {
  if (!control.tabStop || !control.IsActiveAndEnabled() || !control.IsInteractable()) return false;
  // A control faded out to nothing, such as a label of a point turned away, is not there for the eye: the keyboard
  // would vanish onto it.
  return InheritedOpacity(control.Owner()) > 0 && IsWithinReach(control.Owner());
}

/// Whether Enter reaches these handlers, as it does a button's; a choice leaves Enter to its dialog, and so do the
/// sounds and animations on it.
bool TakeEnter(const std::vector<Ref<SubmitHandler>>& handlers) {
  return std::ranges::none_of(handlers,
                              [](const Ref<SubmitHandler>& handler) { return handler && !handler->SubmitsOnEnter(); });
}

/// Whether it could have the keyboard now, whether or not Tab would stop there.
bool CanTakeTheKeyboard(const Ref<SceneObject>& object) {
  const Ref<Selectable> control = object ? object->Get<Selectable>() : nullptr;
  return control && control->IsActiveAndEnabled() && control->IsInteractable();
}

bool PressedByEnter(const Selectable& control) {
  const std::vector<Ref<SubmitHandler>> handlers = HandlersOn<SubmitHandler>(Ref<SceneObject>(&control.Owner()));
  return !handlers.empty() && TakeEnter(handlers);
}

/// The keyboard stays within these, as within a dialog.
bool HoldsTheKeyboard(const SceneObject& object) { return object.Get<Canvas>() || object.Get<CanvasGroup>(); }

/// The sibling indexes that lead from `ancestor` down to `object`.
std::vector<int> PathFrom(const SceneObject& ancestor, const SceneObject& object) {
  std::vector<int> path;
  for (const SceneObject* at = &object; at && at != &ancestor; at = at->ParentOrNull()) {
    path.push_back(at->SiblingIndex());
  }
  std::ranges::reverse(path);
  return path;
}

/// Sorts blocks as a person reads them: top to bottom, and those that stand side by side, start to end. A block that
/// stands beside a row for more than half its height joins it, and the row then reaches as low as the block does: so
/// a rail beside a tall panel is read before it, and whatever stands beside the two, as the columns of a page are.
void SortAsRead(std::vector<std::pair<const SceneObject*, Rect>>& blocks) {
  const auto top = [](const auto& block) { return block.second.Max().y; };  // Screen points rise upwards.
  std::ranges::stable_sort(blocks, std::ranges::greater{}, top);
  for (auto row = blocks.begin(); row != blocks.end();) {
    float bottom = row->second.y;
    auto end = row + 1;
    for (; end != blocks.end() && top(*end) - std::max(bottom, end->second.y) > end->second.height / 2; ++end) {
      bottom = std::min(bottom, end->second.y);
    }
    std::stable_sort(row, end, [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    row = end;
  }
}

/// `box` pressed into `frame`: the part of it inside, or the edge of `frame` nearest to it.
Rect ClampedInto(const Rect& box, const Rect& frame) {
  const Vec2 low = glm::min(frame.Min(), frame.Max()), high = glm::max(frame.Min(), frame.Max());
  return Rect::FromCorners(glm::clamp(box.Min(), low, high), glm::clamp(box.Max(), low, high));
}

bool IsDrawn(const SceneObject& object) {
  const Ref<Graphic> graphic = object.Get<Graphic>();
  return graphic && graphic->IsActiveAndEnabled() && graphic->GetColor().a > 0;
}

/// What `object` draws round its controls: its own graphic and those of its children that hold none, as a card's
/// face, heading and picture; none when it draws nothing.
std::optional<Rect> DrawnBesideItsControls(const SceneObject& object) {
  std::optional<Rect> drawn = IsDrawn(object) ? ScreenBoxOf(object) : std::nullopt;
  for (const Ref<SceneObject>& child : object.Children()) {
    if (!child || !child->IsActiveInHierarchy() || !IsDrawn(*child) || !child->GetAllInChildren<Selectable>().empty()) {
      continue;
    }
    if (const std::optional<Rect> box = ScreenBoxOf(*child)) drawn = drawn ? drawn->Union(*box) : *box;
  }
  return drawn;
}

}  // namespace

std::vector<Ref<Selectable>> InReadingOrder(const std::vector<Ref<Selectable>>& controls) {
  // Where they will be drawn, those of a panel that has only just opened too.
  UpdateLayout();
  // The hierarchy of the controls that show, each object with the box round the controls below it.
  struct Block {
    Rect box;
    std::vector<Ref<Selectable>> own;
    std::vector<const SceneObject*> children;
  };
  std::unordered_map<const SceneObject*, Block> blocks;
  std::unordered_map<const SceneObject*, std::optional<Rect>> drawnBoxes;
  std::vector<const SceneObject*> roots;
  for (const Ref<Selectable>& control : controls) {
    std::optional<Rect> box = control ? ScreenBoxOf(control->Owner()) : std::nullopt;
    if (!box || !control->Owner().IsActiveInHierarchy()) continue;
    for (const SceneObject *at = &control->Owner(), *child = nullptr; at; child = at, at = at->ParentOrNull()) {
      // A card is read where it is drawn, though a picture above its controls fills its top.
      if (at != &control->Owner()) {
        const auto [drawn, met] = drawnBoxes.try_emplace(at);
        if (met) drawn->second = DrawnBesideItsControls(*at);
        if (drawn->second) box = box->Union(*drawn->second);
      }
      // A list that clips its rows is read where it shows, however far they have scrolled out of it: under the bar
      // above it, or past the top of the screen.
      if (at->Get<RectMask>() || at->Get<Mask>()) {
        if (const std::optional<Rect> shown = ScreenBoxOf(*at)) box = ClampedInto(*box, *shown);
      }
      const auto [block, added] = blocks.try_emplace(at, Block{*box, {}, {}});
      if (!added) block->second.box = block->second.box.Union(*box);
      if (child && std::ranges::find(block->second.children, child) == block->second.children.end()) {
        block->second.children.push_back(child);
      }
      if (!at->ParentOrNull() && std::ranges::find(roots, at) == roots.end()) roots.push_back(at);
    }
    blocks.at(&control->Owner()).own.push_back(control);
  }
  std::vector<Ref<Selectable>> ordered;
  std::function<void(const std::vector<const SceneObject*>&)> take = [&](const auto& objects) {
    std::vector<std::pair<const SceneObject*, Rect>> sorted;
    for (const SceneObject* object : objects) sorted.emplace_back(object, blocks.at(object).box);
    SortAsRead(sorted);
    for (const auto& [object, box] : sorted) {
      const Block& block = blocks.at(object);
      std::ranges::copy(block.own, std::back_inserter(ordered));
      take(block.children);
    }
  };
  take(roots);
  return ordered;
}

void InterfaceSelection::Change(Ref<SceneObject> object, bool byKeyboard) {
  byKeyboard_ = byKeyboard;
  givenBack_ = nullptr;
  lastLost_ = nullptr;
  if (object != selected_) {
    Deliver(std::exchange(selected_, object), &DeselectHandler::OnDeselect);
    // A handler may have chosen something else meanwhile.
    if (selected_ == object) Deliver(object, &SelectHandler::OnSelect);
  }
  Remember();
}

bool InterfaceSelection::IsLost() const {
  if (place_.chain.empty()) return false;
  if (!selected_ || !selected_->IsActiveInHierarchy()) return true;
  const Ref<Selectable> control = selected_->Get<Selectable>();
  return control && (!control->IsActiveAndEnabled() || !control->IsInteractable());
}

void InterfaceSelection::Remember() {
  place_ = {};
  for (SceneObject* at = selected_.Get(); at; at = at->ParentOrNull()) {
    place_.chain.emplace_back(at);
    place_.indexes.push_back(at->SiblingIndex());
    if (at != selected_.Get() && HoldsTheKeyboard(*at)) break;
  }
  shownAround_ =
      place_.chain.empty() ? std::vector<Ref<Selectable>>{} : place_.chain.back()->GetAllInChildren<Selectable>();
}

bool InterfaceSelection::MoveInItsPlace() {
  // What comes next, as the button that orders what the last step has configured where that step's Next stood, came
  // with it.
  if (place_.chain.empty()) return false;
  const Ref<SceneObject>& around = place_.chain.back();
  if (!around || !around->IsActiveInHierarchy()) return false;
  std::vector<Ref<Selectable>> come = InReadingOrder(around->GetAllInChildren<Selectable>());
  std::erase_if(come, [&](const Ref<Selectable>& control) {
    return !TakesPart(*control) || std::ranges::find(shownAround_, control) != shownAround_.end();
  });
  if (come.empty()) return false;
  ScrollIntoView(come.front()->Owner());
  Change(come.front()->Owner(), true);
  return true;
}

bool InterfaceSelection::MoveOffLost() {
  // A button that a press has disabled, as a form's Send while it sends, is still there: an Enter pressed again at
  // once must not press the button beside it, such as the Cancel of the same row, which the person never chose. Its
  // group's choices and fields may take the keyboard; where there are none it stays, unseen until the button can be
  // pressed again, and Tab goes on from there.
  const bool stillShown = selected_ && selected_->IsActiveInHierarchy();
  if (!stillShown && MoveInItsPlace()) return true;
  for (std::size_t up = 1; up < place_.chain.size(); ++up) {
    const Ref<SceneObject>& group = place_.chain[up];
    if (!group || !group->IsActiveInHierarchy()) continue;
    std::vector<Ref<Selectable>> controls = group->GetAllInChildren<Selectable>();
    std::erase_if(controls, [](const Ref<Selectable>& control) { return !TakesPart(*control); });
    if (controls.empty()) continue;
    if (stillShown) {
      std::erase_if(controls, [](const Ref<Selectable>& control) { return PressedByEnter(*control); });
      if (controls.empty()) return false;
    }
    // The lost control's place, down to the last object of the way there that still stands: the one after a
    // destroyed object has taken its place.
    std::size_t gone = 0;
    for (std::size_t below = 0; below < up; ++below) {
      if (!place_.chain[below]) gone = below;
    }
    std::vector<int> lost;
    for (std::size_t at = up; at-- > gone;) lost.push_back(place_.indexes[at]);
    const auto after = std::ranges::find_if(
        controls, [&](const Ref<Selectable>& control) { return PathFrom(*group, control->Owner()) >= lost; });
    const Ref<Selectable>& chosen = after != controls.end() ? *after : controls.front();
    ScrollIntoView(chosen->Owner());
    Change(chosen->Owner(), true);
    return true;
  }
  return false;
}

void InterfaceSelection::GiveBack(const Ref<SceneObject>& object, bool byKeyboard) {
  ++choices_;
  if (CanTakeTheKeyboard(object)) return Change(object, byKeyboard);
  givenBack_ = object;
  givenBackByKeyboard_ = byKeyboard;
}

void InterfaceSelection::SelectByPress(const Ref<SceneObject>& pressed) {
  ++choices_;
  Ref<SceneObject> object = pressed;
  while (object && !CanBeSelected(object)) object = object->Parent();
  Change(object, false);
}

void InterfaceSelection::SelectNext(bool backwards) {
  std::vector<Ref<Selectable>> controls;
  for (const Ref<SceneObject>& root : Scenes().AllRoots()) {
    std::ranges::copy(root->GetAllInChildren<Selectable>(), std::back_inserter(controls));
  }
  controls = InReadingOrder(controls);
  if (backwards) std::ranges::reverse(controls);
  const auto current =
      std::ranges::find_if(controls, [&](const auto& control) { return selected_ == &control->Owner(); });
  if (current != controls.end()) std::ranges::rotate(controls, current + 1);

  SelectFirstOf(controls);
}

bool InterfaceSelection::SelectFirstWithin(const SceneObject& object) {
  return SelectFirstOf(InReadingOrder(object.GetAllInChildren<Selectable>()));
}

bool InterfaceSelection::SelectFirstOf(const std::vector<Ref<Selectable>>& controls) {
  ++choices_;
  for (const Ref<Selectable>& control : controls) {
    if (!TakesPart(*control)) continue;
    ScrollIntoView(control->Owner());
    Change(control->Owner(), true);
    return true;
  }
  return false;
}

void InterfaceSelection::Advance() {
  if ((!selected_ || IsLost()) && CanTakeTheKeyboard(givenBack_)) {
    ScrollIntoView(*givenBack_);
    Change(givenBack_, givenBackByKeyboard_);
  } else if (!IsLost()) {
    // Its place among its neighbours may have changed since it was chosen.
    if (selected_ && byKeyboard_) Remember();
  } else if (!byKeyboard_ || !MoveOffLost()) {
    // One that is only disabled may come back; one that is gone is no longer selected.
    if (!selected_ || !selected_->IsActiveInHierarchy()) {
      if (selected_ && byKeyboard_) lastLost_ = selected_;
      selected_ = nullptr;
      place_ = {};
    }
  }
  taken_.clear();
  std::erase_if(heldTaken_, [](Key key) { return !Input().IsHeld(key) || Input().WentDown(key); });
  for (const Keystroke& stroke : Input().Keystrokes()) Handle(stroke);
  for (Key key : taken_) {
    if (!IsHeldTaken(key)) heldTaken_.push_back(key);
  }
}

void InterfaceSelection::Handle(const Keystroke& stroke) {
  const Ref<SceneObject> receiver = selected_ && !IsCovered(*selected_) ? selected_ : nullptr;
  bool used = false;
  for (const Ref<KeyHandler>& handler : HandlersOn<KeyHandler>(receiver)) {
    if (handler) Guarded(handler.GetObject(), [&] { used |= handler->OnKeystroke(stroke); });
  }
  if (used) return taken_.push_back(stroke.key);
  if (stroke.key == Key::Tab && !stroke.control) return SelectNext(stroke.shift);
  if (!Input().WentDown(stroke.key)) return;
  if (stroke.key == Key::Escape && !HandlersOn<CancelHandler>(receiver).empty()) {
    taken_.push_back(stroke.key);
    Deliver(receiver, &CancelHandler::OnCancel);
  }
  const bool enter = stroke.key == Key::Enter || stroke.key == Key::KeypadEnter;
  if (!enter && stroke.key != Key::Space) return;
  const std::vector<Ref<SubmitHandler>> handlers = HandlersOn<SubmitHandler>(receiver);
  if (handlers.empty() || (enter && !TakeEnter(handlers))) return;
  taken_.push_back(stroke.key);
  Deliver(receiver, &SubmitHandler::OnSubmit);
}

}  // namespace veltora
