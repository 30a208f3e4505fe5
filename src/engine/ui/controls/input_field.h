#pragma once

#include "engine/core/event_hook.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/text_editor.h"
#include "engine/ui/controls/text_marks.h"

namespace veltora {

class LabelBase;

/// A text that the user edits. An edit lasts from a press or a Tab into the field until Enter, Escape (which brings the
/// earlier text back) or the loss of the selection. Tags in the text are shown as they are typed.
class InputFieldBase : public Selectable, public DragHandler, public KeyHandler, public SubmitHandler {
 public:
  enum class ContentType { Standard, Integer, Decimal, Email, Password };

  Ref<LabelBase> textLabel;  ///< It slides inside its parent, which clips it, to keep the caret in view.
  Ref<Graphic> placeholder;  ///< Shown while the text is empty.
  ContentType contentType = ContentType::Standard;
  bool multiLine = false;  ///< Enter then starts a new line, and Control+Enter submits.
  bool readOnly = false;
  int characterLimit = 0;  ///< For typing and pasting; 0 for none.
  Color selectionColor{0.2f, 0.5f, 1, 0.3f};
  EventHook<std::string> onValueChanged;  ///< On every change, by code too.
  EventHook<std::string> onEndEdit;
  EventHook<std::string> onSubmit;  ///< On Enter, after `onEndEdit`.

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  /// Judges typed and pasted characters in place of the content type. Of several, the last one added decides.
  void AddValidator(const Object& owner, TextEditor::Filter validator);

  bool IsEditing() const { return editing_; }
  /// Selects the field and all its text.
  void BeginEdit();
  void EndEdit();

  static void Describe(TypeBuilder<InputFieldBase>& type);

 private:
  struct Validator {
    Ref<const Object> owner;
    TextEditor::Filter filter;
  };

  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void OnFieldsChanged() override { editor_.Reset(Decoded(text_)); }
  void OnSelect() override;
  void OnDeselect() override { EndEdit(); }
  void OnSubmit() override { BeginEdit(); }
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  bool WantsDrag(const PointerEvent& event) const override;
  bool OnKeystroke(const Keystroke& stroke) override;
  bool ShowsSelection() const override { return editing_; }

  std::u32string Decoded(std::string_view text) const;
  void StartEditing();
  bool Navigate(const Keystroke& stroke);
  void Shortcut(Key key, bool shift);
  void Modify(const Keystroke& stroke);
  void Insert(std::string_view text);
  void Paste();
  void Copy() const;
  char32_t Validate(const std::u32string& text, int index, char32_t added) const;
  TextEditor::Unit UnitOf(const Keystroke& stroke) const;
  void PublishEdit();
  std::optional<int> CaretUnder(const PointerEvent& event);
  /// Gives the label the text as it is shown: masked, and with what an input method is composing.
  void ShowText();
  std::u32string Composition() const;

  std::string text_;
  std::string textBeforeEdit_;
  TextEditor editor_;
  TextMarks marks_;
  std::vector<Validator> validators_;
  bool editing_ = false;
  double lastActivity_ = 0;
};

class InputField final : public InputFieldBase {};
/// The same for a rich label.
class RichInputField final : public InputFieldBase {};

}  // namespace veltora
