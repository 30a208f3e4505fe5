#pragma once

#include "engine/ui/events/pointer_events.h"

namespace veltora {

class Selectable;

/// `controls`, those that show, in the order in which a person reads them, which Tab follows: block by block down the
/// hierarchy, the blocks below each object taken top to bottom and, where they stand side by side, start to end, each
/// where its controls and what it draws round them stand, and a list that clips its rows where it shows them. So a bar
/// along the top comes first, though it is drawn last, over what scrolls below it.
std::vector<Ref<Selectable>> InReadingOrder(const std::vector<Ref<Selectable>>& controls);

/// The one object that the keyboard acts on. Tab moves it through the controls that a pointer could reach too, in
/// reading order; a control behind a dialog is skipped, and takes no keys. When the control that the keyboard
/// chose is hidden or destroyed as another control comes, this one takes the keyboard; when it goes otherwise, or is
/// disabled, the keyboard goes on to the next control of its group, or the group's first:
/// the nearest object above it that holds another one, up to the canvas or canvas group round it. From one that is
/// only disabled it goes on only to a control that Enter does not press, and otherwise stays.
class InterfaceSelection {
 public:
  const Ref<SceneObject>& Selected() const { return selected_; }
  /// None clears the selection. A selection that is given back to a control that the keyboard had chosen is shown
  /// as one made by keyboard.
  void Select(const Ref<SceneObject>& object, bool byKeyboard = false) {
    ++choices_;
    Change(object, byKeyboard);
  }
  /// Counts the selections that someone made, by pointer, key or call, and not those that the keyboard moved on to by
  /// itself from a control that went away: whoever waits to give the keyboard somewhere sees whether it was chosen
  /// meanwhile.
  unsigned Choices() const { return choices_; }
  /// Gives the keyboard back to the control that had it, as a dialog that closes does to the one that opened it. One
  /// that is hidden for now, as a bar's button that comes back once the view over it has closed, gets it as soon as
  /// it can take it, unless something else has been chosen meanwhile.
  void GiveBack(const Ref<SceneObject>& object, bool byKeyboard);
  /// The control that the keyboard chose last, when it was hidden or destroyed with no neighbour to take the keyboard
  /// and nothing has been chosen since: what a dialog that comes up then was opened from.
  const Ref<SceneObject>& LastLost() const { return lastLost_; }
  /// Selects the nearest object at or above `pressed` that can be selected, or none.
  void SelectByPress(const Ref<SceneObject>& pressed);
  void SelectNext(bool backwards = false);
  /// Gives the keyboard to the first control at or below `object` that Tab would stop on, and shows it; false when
  /// there is none.
  bool SelectFirstWithin(const SceneObject& object);
  /// Someone who steers by keyboard has to see the selection; after a click it would only look stuck.
  bool WasMadeByKeyboard() const { return byKeyboard_; }

  /// Hands this frame's keystrokes out; the frame loop calls it.
  void Advance();
  /// Whether the selected control took this frame's stroke of `key`, so that whoever would also answer it, as a
  /// dialog does Enter and Escape, leaves it alone.
  bool WasTaken(Key key) const { return std::ranges::find(taken_, key) != taken_.end(); }
  /// Whether the selected control took a stroke of `key` since it last went down, so that a key held in a field
  /// stays the field's between its repeats.
  bool IsHeldTaken(Key key) const { return std::ranges::find(heldTaken_, key) != heldTaken_.end(); }

 private:
  /// Where the selection stands in the hierarchy: the object and those above it up to the canvas or canvas group round
  /// it, each with its index among its siblings, so that its neighbours are still found once it has gone.
  struct Place {
    std::vector<Ref<SceneObject>> chain;
    std::vector<int> indexes;
  };

  void Change(Ref<SceneObject> object, bool byKeyboard);
  void Handle(const Keystroke& stroke);
  bool IsLost() const;
  void Remember();
  /// Gives the keyboard to the neighbour of a control that can take it no longer; false when there is none.
  bool MoveOffLost();
  /// Gives the keyboard to the first control that came as the one that had it went, within the canvas or canvas group
  /// round it; false when none came.
  bool MoveInItsPlace();
  /// Selects the first of `controls` that Tab would stop on, as by keyboard; false when there is none.
  bool SelectFirstOf(const std::vector<Ref<Selectable>>& controls);

  Ref<SceneObject> selected_;
  Place place_;
  /// The controls that showed round the selection when it was last remembered.
  std::vector<Ref<Selectable>> shownAround_;
  Ref<SceneObject> givenBack_, lastLost_;
  bool givenBackByKeyboard_ = false;
  unsigned choices_ = 0;
  bool byKeyboard_ = false;
  std::vector<Key> taken_, heldTaken_;
};

inline InterfaceSelection& Selection() { return Slot<InterfaceSelection>(); }

}  // namespace veltora
