#pragma once

#include "engine/core/event_hook.h"
#include "engine/ui/controls/selectable.h"

namespace veltora {

class DropdownList;
class Image;
class LabelBase;
class Rectangle;
class Sprite;

struct DropdownOption {
  std::string text;
  Ref<Sprite> image;

  static void Describe(TypeBuilder<DropdownOption>& type);
};

/// A choice from a list that opens over the rest of the canvas.
class DropdownBase : public Selectable, public ClickHandler, public SubmitHandler {
 public:
  Ref<LabelBase> captionText;
  Ref<Image> captionImage;
  /// An inactive child at the place where the list opens. It holds one toggle, which is repeated for each option.
  Ref<Rectangle> listTemplate;
  Ref<LabelBase> itemText;  ///< Inside that toggle; by default its first label.
  Ref<Image> itemImage;
  EventHook<int> onValueChanged;  ///< On every change, by code too.

  /// The index of the chosen option; 0 when there is none.
  int Value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);

  const std::vector<DropdownOption>& Options() const { return options_; }
  /// Changing the options raises no event. Clearing them sets the value to 0.
  void SetOptions(std::vector<DropdownOption> options);
  void ClearOptions() { SetOptions({}); }

  bool IsOpen() const;
  void Show();
  void Hide();

  static void Describe(TypeBuilder<DropdownBase>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnClick(const PointerEvent& event) override;
  void OnSubmit() override { Show(); }

  std::vector<DropdownOption> options_;
  int value_ = 0;
  Ref<DropdownList> list_;
};

class Dropdown final : public DropdownBase {};
/// The same for rich labels.
class RichDropdown final : public DropdownBase {};

/// Shows an option on a label and an image, either of which may be none.
void ShowOption(const DropdownOption& option, const Ref<LabelBase>& label, const Ref<Image>& image);

}  // namespace veltora
