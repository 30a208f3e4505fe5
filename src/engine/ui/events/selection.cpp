#include "engine/ui/events/selection.h"

#include <algorithm>

#include "engine/scene/scenes.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/delivery.h"
#include "engine/ui/events/reach.h"

namespace veltora {
namespace {

bool CanBeSelected(const Ref<SceneObject>& object) {
  return std::ranges::any_of(HandlersOn<SelectHandler>(object),
                             [](const auto& handler) { return handler->CanBeSelected(); });
}

}  // namespace

void InterfaceSelection::Change(Ref<SceneObject> object, bool byKeyboard) {
  byKeyboard_ = byKeyboard;
  if (object == selected_) return;
  Deliver(std::exchange(selected_, object), &DeselectHandler::OnDeselect);
  // A handler may have chosen something else meanwhile.
  if (selected_ == object) Deliver(object, &SelectHandler::OnSelect);
}

void InterfaceSelection::SelectByPress(const Ref<SceneObject>& pressed) {
  Ref<SceneObject> object = pressed;
  while (object && !CanBeSelected(object)) object = object->Parent();
  Change(object, false);
}

void InterfaceSelection::SelectNext(bool backwards) {
  std::vector<Ref<Selectable>> controls;
  for (const Ref<SceneObject>& root : Scenes().AllRoots()) {
    std::ranges::copy(root->GetAllInChildren<Selectable>(), std::back_inserter(controls));
  }
  if (backwards) std::ranges::reverse(controls);
  const auto current =
      std::ranges::find_if(controls, [&](const auto& control) { return selected_ == &control->Owner(); });
  if (current != controls.end()) std::ranges::rotate(controls, current + 1);

  for (const Ref<Selectable>& control : controls) {
    const bool takesPart = control->tabStop && control->IsActiveAndEnabled() && control->IsInteractable();
    // A control faded out to nothing, such as a label of a point turned away, is not there for the eye: the
    // keyboard would vanish onto it.
    if (!takesPart || InheritedOpacity(control->Owner()) <= 0 || !IsWithinReach(control->Owner())) continue;
    ScrollIntoView(control->Owner());
    return Change(control->Owner(), true);
  }
}

void InterfaceSelection::Advance() {
  if (selected_ && !selected_->IsActiveInHierarchy()) selected_ = nullptr;
  taken_.clear();
  for (const Keystroke& stroke : Input().Keystrokes()) Handle(stroke);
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
  // Enter that the control does not take is not taken by its sounds or animations either.
  const std::vector<Ref<SubmitHandler>> handlers = HandlersOn<SubmitHandler>(receiver);
  const auto declines = [](const Ref<SubmitHandler>& handler) { return handler && !handler->SubmitsOnEnter(); };
  if (handlers.empty() || (enter && std::ranges::any_of(handlers, declines))) return;
  taken_.push_back(stroke.key);
  Deliver(receiver, &SubmitHandler::OnSubmit);
}

}  // namespace veltora
