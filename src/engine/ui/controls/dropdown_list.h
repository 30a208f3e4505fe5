#pragma once

#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class DropdownBase;
class Rectangle;
class Toggle;

/// An open dropdown: an invisible sheet over the whole canvas, with the list on it. A click beside the list closes it.
/// Arrow keys and the first letters of an option move the mark; Enter chooses.
class DropdownList final : public Component, public ClickHandler, public KeyHandler, public SelectHandler {
 public:
  /// Throws when the dropdown has no canvas or no template with a toggle.
  static Ref<DropdownList> Open(DropdownBase& dropdown);
  /// Gives the dropdown back the keyboard, if the list had it, shown as the keyboard's where a key closed it.
  void Close(bool byKey = false);

 private:
  void OnClick(const PointerEvent& event) override;
  bool OnKeystroke(const Keystroke& stroke) override;
  void OnSelect() override {}
  void OnLateFrame() override;

  void AddItems(Toggle& pattern, Rectangle& list);
  void KeepOnCanvas(Rectangle& list);
  void Mark(int index);
  void Search(const std::string& typed);
  void Choose(int index, bool byKey = false);

  Ref<DropdownBase> dropdown_;
  std::vector<Ref<Toggle>> items_;
  int marked_ = 0;
  std::string search_;
  double searchTime_ = 0;
};

}  // namespace veltora
